#pragma once

#include "platform/http/http_session.h"

#include <string>

namespace platform::http {

// The URL a request is handed to libcurl as: scheme, host, port when given, and the target
// encoded as it goes on the wire (see EncodeRequestTarget). libcurl percent-decodes the host of a
// URL it parses, so a "%" in the host (which arrives decoded already) goes in as "%25", control
// bytes and DEL escaped likewise, and the host connected to is exactly `request.host`.
[[nodiscard]] std::string TransferUrl(Request const& request);

} // namespace platform::http
