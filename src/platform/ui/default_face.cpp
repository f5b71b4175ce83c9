/*
 * Asks fontconfig for its default face for a language and returns the family name of the best
 * match as a QString.
 */
#include "platform/ui/default_face.h"

#include <memory>

#include <fontconfig/fontconfig.h>

namespace platform::ui {
namespace {

// Lets unique_ptr free each fontconfig pattern on every return path.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

} // namespace

QString DefaultFaceForLanguage(char const* language)
{
    // What `fc-match :lang=<language>` answers: the language alone, completed by the system's
    // configuration and defaults, matched against the installed fonts.
    // https://www.freedesktop.org/software/fontconfig/fontconfig-devel/fcfontmatch.html
    PatternPtr const wanted(FcPatternCreate());
    if (!wanted) {
        return {};
    }
    (void)FcPatternAddString(wanted.get(), FC_LANG, reinterpret_cast<FcChar8 const*>(language));
    // When the configuration's substitution fails there is nothing to match against, so no face is
    // named.
    if (FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern) == FcFalse) {
        return {};
    }
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    PatternPtr const match(FcFontMatch(nullptr, wanted.get(), &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) {
        return {};
    }
    // The family string points into the matched pattern, so it is copied into the QString before
    // that pattern is freed on return.
    return QString::fromUtf8(reinterpret_cast<char const*>(family));
}

} // namespace platform::ui
