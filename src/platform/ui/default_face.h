#pragma once

#include <QString>

namespace platform::ui {

// The font face the system (fontconfig) picks for text in `language`, an RFC 3066 tag such as
// "zh-cn": the face a font that names none gets for that language's character set. Empty when
// fontconfig names none.
[[nodiscard]] QString DefaultFaceForLanguage(char const* language);

} // namespace platform::ui
