// The main window on a real Wayland compositor, in this process: the close question and a
// maximise request, which have no input path from outside there. Run under weston by
// tests/e2e/on_weston.py with QT_QPA_PLATFORM=wayland.
#include "app/main_window_view.h"
#include "common/gbk_literal.h"
#include "platform/ui/gbk_qstring.h"
#include "platform/ui/message_box.h"
#include "support/gui_fixture.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

namespace {

using testsupport::CreateTestWindow;
using testsupport::WaitUntil;

struct SeenBox {
    QString text;
    QString title;
    QWindow* transientParent = nullptr;
    Qt::WindowFlags flags;
};

// Closes `window` as its title bar's close button does and answers the question that comes up
// with `answer`; what the box was like on screen, and whether the window took the close.
struct CloseOutcome {
    std::vector<SeenBox> boxes;
    bool closed = false;
};

CloseOutcome CloseAndAnswer(MainWindowView& window, QMessageBox::StandardButton answer)
{
    CloseOutcome outcome;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr ||
            !box->windowHandle()->isExposed()) {
            return;
        }
        poll.stop();
        outcome.boxes.push_back(
            {box->text(), box->windowTitle(), box->windowHandle()->transientParent(), box->windowHandle()->flags()});
        box->button(answer)->click();
    });
    poll.start();
    outcome.closed = window.windowHandle()->close();
    return outcome;
}

class OnWayland : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testsupport::EnsureTestApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"))
            << "these tests are for the Wayland platform";
        platform::ui::InstallMessageBoxPresenter();
        window_ = CreateTestWindow();
        ASSERT_TRUE(window_);
        ASSERT_TRUE(WaitUntil([this] { return window_->windowHandle()->isExposed(); }));
    }

    std::unique_ptr<MainWindowView> window_;
};

TEST_F(OnWayland, CloseQuestionIsTransientForTheWindowAndCannotBeMinimised)
{
    CloseOutcome const kept = CloseAndAnswer(*window_, QMessageBox::No);
    EXPECT_FALSE(kept.closed);
    EXPECT_TRUE(window_->isVisible());
    CloseOutcome const ended = CloseAndAnswer(*window_, QMessageBox::Yes);
    EXPECT_TRUE(ended.closed);
    EXPECT_FALSE(window_->isVisible());

    for (CloseOutcome const* outcome : {&kept, &ended}) {
        ASSERT_EQ(outcome->boxes.size(), 1U);
        SeenBox const& box = outcome->boxes[0];
        EXPECT_EQ(box.text, platform::ui::ToQString(Gbk("是否退出？")));
        EXPECT_EQ(box.title, platform::ui::ToQString(Gbk("Tolvane v2.0")));
        EXPECT_EQ(box.transientParent, window_->windowHandle());
        EXPECT_FALSE(box.flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(box.flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
}

TEST_F(OnWayland, MaximiseRequestIsUndone)
{
    // The flags and the equal minimum and maximum size tell decorations that honour them to
    // offer no maximise button.
    EXPECT_FALSE(window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window_->windowHandle()->minimumSize(), window_->windowHandle()->maximumSize());
    QSize const size = window_->size();

    // Every state the window went through, as the widget heard of them.
    struct StateLog : QObject {
        std::vector<Qt::WindowStates> states;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            if (event->type() == QEvent::WindowStateChange) {
                states.push_back(static_cast<QWidget*>(parent())->windowState());
            }
            return false;
        }
    };
    auto* const log = new StateLog;
    log->setParent(window_.get());
    window_->installEventFilter(log);

    // What Qt's own title bar does when its maximise button is clicked.
    window_->windowHandle()->setWindowStates(Qt::WindowMaximized);
    ASSERT_TRUE(WaitUntil([&] {
        return !log->states.empty() && log->states.front().testFlag(Qt::WindowMaximized) &&
               window_->windowState() == Qt::WindowNoState &&
               window_->windowHandle()->windowStates() == Qt::WindowNoState && window_->size() == size;
    })) << "the window should go back to the normal state and its own size, not "
        << window_->size().width() << " x " << window_->size().height();
    EXPECT_TRUE(window_->isVisible());
}

} // namespace
