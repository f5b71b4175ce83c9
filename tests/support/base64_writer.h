#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Base64 and Thunder links written as pages write them, so tests and fuzz targets build their
// inputs from the bytes they stand for. Header only: the fuzz build has no test libraries.
namespace testsupport {

enum class Base64Alphabet { Standard, UrlSafe };

// `bytes` in base64, each padding character written as `padding` ("=", "%3D", or "" for none).
[[nodiscard]] inline std::string WriteBase64(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::Standard,
                                             std::string_view padding = "=")
{
    std::string_view const digits = alphabet == Base64Alphabet::UrlSafe
                                        ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                        : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto const byte = [&](std::size_t i) {
        return i < bytes.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) : 0u;
    };
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t const group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        std::size_t const written = bytes.size() - i >= 3 ? 4 : bytes.size() - i + 1;
        for (std::size_t k = 0; k < 4; ++k) {
            if (k < written) {
                text.push_back(digits[(group >> (18 - 6 * k)) & 63]);
            } else {
                text.append(padding);
            }
        }
    }
    return text;
}

// The Thunder link to `inside` as pages write it: "thunder://", then "AA" + inside + "ZZ" in base64.
[[nodiscard]] inline std::string WriteThunderLink(std::string_view inside)
{
    return "thunder://" + WriteBase64("AA" + std::string(inside) + "ZZ");
}

} // namespace testsupport
