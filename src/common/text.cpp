#include "text.h"

#include <cstring>

namespace {

std::string_view UpToZero(std::string_view bytes) noexcept
{
    return bytes.substr(0, bytes.find('\0'));
}

// A new zero-terminated copy of `first` followed by `second`, in one allocation.
std::shared_ptr<char const> Joined(std::string_view first, std::string_view second = {})
{
    std::shared_ptr<char[]> bytes = std::make_shared_for_overwrite<char[]>(first.size() + second.size() + 1);
    // An empty view may have no data at all, which memcpy must not be given.
    if (!first.empty()) {
        std::memcpy(bytes.get(), first.data(), first.size());
    }
    if (!second.empty()) {
        std::memcpy(bytes.get() + first.size(), second.data(), second.size());
    }
    bytes[first.size() + second.size()] = '\0';
    return std::shared_ptr<char const>(bytes, bytes.get());
}

} // namespace

Text::Text(std::string_view bytes)
{
    std::string_view const kept = UpToZero(bytes);
    if (!kept.empty()) {
        bytes_ = Joined(kept);
        size_ = kept.size();
    }
}

Text::Text(char const* zeroTerminated) : Text(std::string_view(zeroTerminated != nullptr ? zeroTerminated : "")) {}

Text::Text(std::string&& bytes)
{
    bytes.resize(UpToZero(bytes).size());
    if (bytes.empty()) {
        return;
    }
    size_ = bytes.size();
    // The string moves into the shared owner; its buffer (zero-terminated, like every
    // std::string's) is what the text points at.
    auto owner = std::make_shared<std::string const>(std::move(bytes));
    bytes_ = std::shared_ptr<char const>(owner, owner->c_str());
}

Text Text::Number(std::int64_t value)
{
    return Text(std::to_string(value));
}

unsigned char Text::At(std::size_t position) const noexcept
{
    if (position < 1 || position > size_) {
        return 0;
    }
    return static_cast<unsigned char>(bytes_.get()[position - 1]);
}

Text& Text::operator+=(Text const& tail)
{
    if (!tail.Empty()) {
        bytes_ = Joined(Bytes(), tail.Bytes());
        size_ += tail.size_;
    }
    return *this;
}

std::strong_ordering operator<=>(Text const& a, Text const& b) noexcept
{
    int const order = a.Bytes().compare(b.Bytes());
    return order < 0   ? std::strong_ordering::less
           : order > 0 ? std::strong_ordering::greater
                       : std::strong_ordering::equal;
}
