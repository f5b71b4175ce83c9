#pragma once

#include "common/text.h"

#include <QLabel>

namespace platform::ui {

// A borderless one-line label in red on the window's own background; "&" is drawn as itself.
class StaticLabel : public QLabel {
public:
    explicit StaticLabel(QWidget* parent);

    [[nodiscard]] Text Caption() const;
    void SetCaption(Text const& caption);
    // Makes the label the one screen readers name `control` by (a labelled-by relation), or, with
    // nullptr, the label of nothing. The caption is still drawn as it is and takes no key.
    void LabelFor(QWidget* control);

private:
    void ShowCaption(bool withBuddy);

    Text caption_;
};

} // namespace platform::ui
