#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::codepage {

// ICU's "windows-936" converter, which carries the system's code page 936 table: the user-defined
// areas map to the private-use characters U+E000..U+E765 and the byte FF to U+F8F5. Asked one
// character at a time; nothing it cannot map is substituted, so a gap shows as no value.
class Windows936 {
public:
    Windows936();
    ~Windows936();
    Windows936(Windows936 const&) = delete;
    Windows936& operator=(Windows936 const&) = delete;

    [[nodiscard]] bool Opened() const noexcept;
    // The UTF-16 unit that `bytes` (one character's bytes) stands for.
    [[nodiscard]] std::optional<char16_t> Decode(std::string_view bytes);
    // The bytes that stand for `unit` (a character of the BMP, not a surrogate).
    [[nodiscard]] std::optional<std::string> Encode(char16_t unit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::codepage
