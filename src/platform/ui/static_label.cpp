#include "platform/ui/static_label.h"

#include "platform/ui/gbk_qstring.h"

#include <QColor>
#include <QPalette>

namespace platform::ui {

StaticLabel::StaticLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(red);
    // Otherwise the role follows the parent's background and the text is drawn in another colour.
    setForegroundRole(QPalette::WindowText);
}

Text StaticLabel::Caption() const
{
    return caption_;
}

void StaticLabel::SetCaption(Text const& caption)
{
    caption_ = caption;
    ShowCaption(buddy() != nullptr);
}

void StaticLabel::LabelFor(QWidget* control)
{
    // The text fits the buddy it is shown with; it is set while the label has none, so no key
    // is taken for it on the way.
    setBuddy(nullptr);
    ShowCaption(control != nullptr);
    setBuddy(control);
}

void StaticLabel::ShowCaption(bool withBuddy)
{
    QString shown = ToQString(caption_);
    // A label with a buddy reads "&" as the mark of a mnemonic: it would hide it, underline the
    // next character and take Alt with that key for the buddy. Doubled, "&" is drawn as itself,
    // takes no key, and screen readers still read it once.
    if (withBuddy) {
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    }
    setText(shown);
}

} // namespace platform::ui
