#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A string of GBK (code page 936) bytes that ends at its first zero byte.
//
// Every way into a Text cuts the bytes at the first zero, so a Text never holds one; the null text
// and the empty text are the same value. Positions are 1-based byte positions, comparison is byte
// by byte, unsigned and case-sensitive (std::char_traits<char> compares as unsigned char).
//
// A Text never changes its bytes in place, so copies share them: handing a whole page to six
// pattern objects, or a cell's text to the list, copies no byte.
class Text {
public:
    Text() = default;
    // The bytes up to the first zero byte, or all of them when there is none.
    explicit Text(std::string_view bytes);
    explicit Text(char const* zeroTerminated);
    // Takes the bytes over without copying them, cut at the first zero byte.
    explicit Text(std::string&& bytes);

    // Plain decimal: "1", "20", "-1".
    [[nodiscard]] static Text Number(std::int64_t value);

    [[nodiscard]] std::string_view Bytes() const noexcept { return {CStr(), size_}; }
    // Zero-terminated, for C interfaces.
    [[nodiscard]] char const* CStr() const noexcept { return bytes_ ? bytes_.get() : ""; }
    [[nodiscard]] std::size_t Size() const noexcept { return size_; }
    [[nodiscard]] bool Empty() const noexcept { return size_ == 0; }
    // The byte at 1-based position `position`; 0 outside 1..Size().
    [[nodiscard]] unsigned char At(std::size_t position) const noexcept;
    // Whether both are copies of one text, sharing its bytes (which equal texts need not).
    [[nodiscard]] bool SharesBytesWith(Text const& other) const noexcept
    {
        return bytes_ == other.bytes_ && size_ == other.size_;
    }

    Text& operator+=(Text const& tail);
    friend Text operator+(Text head, Text const& tail) { return head += tail; }

    friend bool operator==(Text const& a, Text const& b) noexcept { return a.Bytes() == b.Bytes(); }
    friend std::strong_ordering operator<=>(Text const& a, Text const& b) noexcept;

private:
    // Zero-terminated; empty texts hold nothing.
    std::shared_ptr<char const> bytes_;
    std::size_t size_ = 0;
};
