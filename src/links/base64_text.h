#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes a base64 text stands for. Both alphabets are read, the standard one ("+", "/") and
// the URL-safe one ("-", "_"), and the "=" padding may be there or left out; bits left over after
// the last whole byte are dropped. Refused (no value): a character outside both alphabets, "="
// anywhere but at the end, padding of the wrong amount, and a length no base64 text has.
[[nodiscard]] std::optional<std::string> DecodeBase64(std::string_view text);
