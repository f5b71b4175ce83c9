#include "platform/ui/control_font.h"

#include "platform/ui/default_face.h"

#include <QApplication>

namespace platform::ui {
namespace {

// The desktop's own font for Latin text would draw the captions' ASCII parts wider than the
// controls were laid out for; the Chinese face draws them as the layout expects.
QFont InChineseFace(QFont font)
{
    QString const face = DefaultFaceForLanguage("zh-cn");
    if (!face.isEmpty()) {
        font.setFamilies({face});
    }
    return font;
}

} // namespace

QFont ControlFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return InChineseFace(font);
}

QFont DefaultGuiFont()
{
    return InChineseFace(QApplication::font());
}

} // namespace platform::ui
