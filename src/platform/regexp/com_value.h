#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::regexp {

class Dispatch;

// A counted reference to a component object; copying it shares the object, an empty one refers
// to nothing.
using ComRef = std::shared_ptr<Dispatch>;

// The automation null value, distinct from the empty value: no string can be made of it.
struct ComNull {
    friend bool operator==(ComNull, ComNull) = default;
};

// An automation string. Its units are shared by every copy, and it may be a stretch of a larger
// string (a match inside its subject), so a page handed to the component, and every value read
// from its matches, crosses without being copied.
class ComString {
public:
    ComString() = default;
    ComString(std::u16string units); // NOLINT(google-explicit-constructor): strings convert as in a call
    ComString(char16_t const* units) : ComString(std::u16string(units)) {} // NOLINT(google-explicit-constructor)
    // All of `whole`, shared with whoever else holds it.
    explicit ComString(std::shared_ptr<std::u16string const> whole);

    [[nodiscard]] std::u16string_view View() const noexcept
    {
        return whole_ ? std::u16string_view(*whole_).substr(offset_, length_) : std::u16string_view();
    }
    // The stretch [start, start + length) of this string, sharing its units.
    [[nodiscard]] ComString Sub(std::size_t start, std::size_t length) const;

    friend bool operator==(ComString const& a, ComString const& b) noexcept { return a.View() == b.View(); }

private:
    std::shared_ptr<std::u16string const> whole_;
    std::size_t offset_ = 0;
    std::size_t length_ = 0;
};

// A value as it crosses a late-bound call: empty, null, boolean, number, string or object.
using ComValue = std::variant<std::monostate, ComNull, bool, double, ComString, ComRef>;

// The automation conversion rules, reduced to what the component and its callers use.
// A boolean becomes "-1" or "0"; a number its shortest decimal form; empty becomes "".
// Null and objects give nothing.
[[nodiscard]] std::optional<ComString> ToString(ComValue const& value);
// A boolean becomes -1 or 0, empty 0, a string its decimal value when it holds only one.
[[nodiscard]] std::optional<double> ToNumber(ComValue const& value);
// Non-zero numbers are true; strings "True"/"False" in any case or a number.
[[nodiscard]] std::optional<bool> ToBool(ComValue const& value);
// The object a value holds; empty for every other value.
[[nodiscard]] ComRef ToObject(ComValue const& value);
// The same, taking the reference over from a value no longer needed.
[[nodiscard]] ComRef ToObject(ComValue&& value);
// A collection index: a number rounded to the nearest integer (halves to even, as the
// automation conversion does), refused when it falls outside 0..count-1.
[[nodiscard]] std::optional<std::size_t> ToIndex(ComValue const& value, std::size_t count);

} // namespace platform::regexp
