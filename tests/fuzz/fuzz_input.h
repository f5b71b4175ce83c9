#pragma once

// How the fuzz targets read their input: a few leading bytes of flags and numbers, then text
// fields separated by zero bytes (the program's texts end at a zero byte, so no field needs one).
// Seed files are written the same way: `printf '\x05abc\0def' > seed`.

#include <cstddef>
#include <cstdint>
#include <string_view>

class FuzzInput {
public:
    FuzzInput(std::uint8_t const* data, std::size_t size) : rest_(reinterpret_cast<char const*>(data), size) {}

    // The next byte, 0 once the input is used up.
    [[nodiscard]] std::uint8_t Byte()
    {
        if (rest_.empty()) {
            return 0;
        }
        auto const byte = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }

    // The bytes up to the next zero byte (which is passed over) or to the end.
    [[nodiscard]] std::string_view Field()
    {
        std::size_t const end = rest_.find('\0');
        std::string_view const field = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return field;
    }

private:
    std::string_view rest_;
};
