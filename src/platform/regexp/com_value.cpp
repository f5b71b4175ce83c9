/*
 * Holds the values that cross a late-bound call and converts them by automation rules. A ComString
 * shares one immutable UTF-16 buffer among its copies and views a stretch of it by offset and
 * length. ToBool and ToIndex build on ToNumber, which reads strings through Narrow and Trim; a
 * conversion gives nothing when no form of the asked kind exists.
 */
#include "platform/regexp/com_value.h"

#include "common/ascii_case.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace platform::regexp {
namespace {

// Automation strings that matter here are ASCII (numbers, True/False).
[[nodiscard]] std::optional<std::string> Narrow(std::u16string_view units)
{
    std::string narrow;
    narrow.reserve(units.size());
    for (char16_t const unit : units) {
        // One unit above ASCII refuses the whole string, so such text never reads as a number or a
        // word.
        if (unit > 0x7F) {
            return std::nullopt;
        }
        narrow.push_back(static_cast<char>(unit));
    }
    return narrow;
}

[[nodiscard]] std::string_view Trim(std::string_view text)
{
    auto const first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // Only blanks and tabs are trimmed; text of nothing else gives an empty view.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

[[nodiscard]] std::optional<double> ParseNumber(std::u16string_view units)
{
    auto const narrow = Narrow(units);
    if (!narrow) {
        return std::nullopt;
    }
    std::string_view const text = Trim(*narrow);
    double number = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole trimmed text must be the number: "1.5x", "" and, since from_chars takes no plus
    // sign, "+1" are refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace

ComString::ComString(std::u16string units)
    : whole_(std::make_shared<std::u16string const>(std::move(units))),
      length_(whole_->size())
{
}

ComString::ComString(std::shared_ptr<std::u16string const> whole)
    : whole_(std::move(whole)),
      length_(whole_ ? whole_->size() : 0)
{
}

ComString ComString::Sub(std::size_t start, std::size_t length) const
{
    ComString part = *this;
    // Both bounds clamp to this stretch: over a length of 10, Sub(7, 5) starts 7 in with length 3,
    // and Sub(12, 1) is empty at the end.
    part.offset_ = offset_ + std::min(start, length_);
    part.length_ = std::min(length, length_ - std::min(start, length_));
    return part;
}

std::optional<ComString> ToString(ComValue const& value)
{
    if (std::holds_alternative<std::monostate>(value)) {
        return ComString();
    }
    if (auto const* text = std::get_if<ComString>(&value)) {
        return *text;
    }
    if (auto const* flag = std::get_if<bool>(&value)) {
        return ComString(*flag ? u"-1" : u"0");
    }
    if (auto const* number = std::get_if<double>(&value)) {
        char buffer[64];
        // With no format given, to_chars writes the shortest text that reads back to the same
        // double, 0.5 as "0.5".
        auto const result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        return ComString(std::u16string(buffer, result.ptr));
    }
    return std::nullopt;
}

std::optional<double> ToNumber(ComValue const& value)
{
    if (std::holds_alternative<std::monostate>(value)) {
        return 0.0;
    }
    if (auto const* number = std::get_if<double>(&value)) {
        return *number;
    }
    if (auto const* flag = std::get_if<bool>(&value)) {
        return *flag ? -1.0 : 0.0;
    }
    if (auto const* text = std::get_if<ComString>(&value)) {
        return ParseNumber(text->View());
    }
    return std::nullopt;
}

std::optional<bool> ToBool(ComValue const& value)
{
    if (auto const* flag = std::get_if<bool>(&value)) {
        return *flag;
    }
    if (auto const* text = std::get_if<ComString>(&value)) {
        if (auto const narrow = Narrow(text->View())) {
            std::string_view const word = Trim(*narrow);
            // The words are tried first, so " TRUE " is true while "1" falls through to ToNumber.
            if (EqualsIgnoringAsciiCase(word, "true")) {
                return true;
            }
            if (EqualsIgnoringAsciiCase(word, "false")) {
                return false;
            }
        }
    }
    auto const number = ToNumber(value);
    // Null, objects and non-numeric strings give nothing, and so does NaN.
    if (!number || std::isnan(*number)) {
        return std::nullopt;
    }
    return *number != 0.0;
}

ComRef ToObject(ComValue const& value)
{
    if (auto const* object = std::get_if<ComRef>(&value)) {
        return *object;
    }
    return nullptr;
}

ComRef ToObject(ComValue&& value)
{
    if (auto* object = std::get_if<ComRef>(&value)) {
        return std::move(*object);
    }
    return nullptr;
}

std::optional<std::size_t> ToIndex(ComValue const& value, std::size_t count)
{
    auto const number = ToNumber(value);
    if (!number || !std::isfinite(*number)) {
        return std::nullopt;
    }
    // Under the default rounding mode halves go to even: 2.5 gives 2, 3.5 gives 4, and -0.4 gives
    // -0, which is not below 0 and so is index 0.
    double const rounded = std::nearbyint(*number);
    if (rounded < 0 || rounded >= static_cast<double>(count)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(rounded);
}

} // namespace platform::regexp
