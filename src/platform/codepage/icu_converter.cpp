/*
 * Wraps one ICU converter for the windows-936 table behind a pimpl, for reading single mappings.
 * Decode turns a byte or byte pair into one UTF-16 unit, and Encode turns one unit into one or two
 * bytes. If opening or set-up fails, the converter is dropped, and from then on both calls give no
 * value. Each call also gives no value on any ICU error or any result of an unexpected length.
 */
#include "icu_converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace platform::codepage {
namespace {

// Lets the unique_ptr free the converter with ucnv_close.
struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

} // namespace

struct Windows936::Impl {
    ConverterPtr converter;
};

Windows936::Windows936() : impl_(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    impl_->converter.reset(ucnv_open("windows-936", &status));
    if (U_FAILURE(status)) {
        // Drops whatever ucnv_open returned, so Opened() reports false.
        impl_->converter.reset();
        return;
    }
    // Stop at anything unmapped instead of substituting, so a gap is told from a mapping; the
    // program's own stand-in ("?") is put in by its callers. Fallback mappings stay off: only the
    // table's round-trip mappings count.
    ucnv_setToUCallBack(impl_->converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(impl_->converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFallback(impl_->converter.get(), false);
    // One status runs through the three set-up calls. An ICU call does nothing once the status
    // holds a failure, so this one check covers them all.
    if (U_FAILURE(status)) {
        impl_->converter.reset();
    }
}

Windows936::~Windows936() = default;

bool Windows936::Opened() const noexcept
{
    return impl_->converter != nullptr;
}

std::optional<char16_t> Windows936::Decode(std::string_view bytes)
{
    if (!Opened()) {
        return std::nullopt;
    }
    UChar units[4];
    UErrorCode status = U_ZERO_ERROR;
    int32_t const length =
        ucnv_toUChars(impl_->converter.get(), units, 4, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // Only a single unit counts as a mapping; a result of two units, such as a surrogate pair, is
    // treated as none.
    if (U_FAILURE(status) || length != 1) {
        return std::nullopt;
    }
    return static_cast<char16_t>(units[0]);
}

std::optional<std::string> Windows936::Encode(char16_t unit)
{
    if (!Opened()) {
        return std::nullopt;
    }
    UChar const source = unit;
    char bytes[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t const length = ucnv_fromUChars(impl_->converter.get(), bytes, sizeof bytes, &source, 1, &status);
    // A GBK code is one or two bytes; any other length counts as no mapping.
    if (U_FAILURE(status) || length < 1 || length > 2) {
        return std::nullopt;
    }
    return std::string(bytes, static_cast<std::size_t>(length));
}

} // namespace platform::codepage
