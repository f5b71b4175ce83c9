/*
 * Moves Text to and from the system clipboard through Qt, converting with ui::ToQString and
 * ui::ToText. Without a GUI application, setting returns false and reading gives the empty text.
 */
#include "clipboard.h"

#include "platform/ui/gbk_qstring.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace platform::clipboard {
namespace {

// QGuiApplication::clipboard() needs a GUI application; a plain QCoreApplication has none.
QClipboard* SystemClipboard()
{
    // qobject_cast gives null both when there is no application instance and when it is only a
    // QCoreApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

} // namespace

bool SetText(Text const& text)
{
    QClipboard* const clipboard = SystemClipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // QClipboard::Clipboard names the main clipboard, not the selection.
    clipboard->setText(ui::ToQString(text), QClipboard::Clipboard);
    return true;
}

Text GetText()
{
    QClipboard* const clipboard = SystemClipboard();
    if (clipboard == nullptr) {
        return Text();
    }
    return ui::ToText(clipboard->text(QClipboard::Clipboard));
}

} // namespace platform::clipboard
