#include "app/window_closing.h"

#include "app/handler_gate.h"

#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

// Watches the application for the quit that ends a session: the session manager's "die" reaches
// Qt as a quit, which then closes every window.
class QuitWatch final : public QObject {
public:
    explicit QuitWatch(std::function<void()> onQuit) : onQuit_(std::move(onQuit))
    {
        if (QCoreApplication* const application = QCoreApplication::instance()) {
            application->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            onQuit_();
        }
        return false;
    }

private:
    std::function<void()> onQuit_;
};

} // namespace

WindowClosing::WindowClosing(HandlerGate& gate, std::function<bool()> canBeClosed, std::function<void()> closeWindow)
    : gate_(gate),
      canBeClosed_(std::move(canBeClosed)),
      closeWindow_(std::move(closeWindow)),
      quitWatch_(std::make_unique<QuitWatch>([this] {
          // The log-off whose question was answered Yes ends the application now.
          if (std::exchange(logOffApproved_, false)) {
              CloseAsAnswered();
          }
      }))
{
}

WindowClosing::~WindowClosing() = default;

bool WindowClosing::Ask()
{
    bool yes = true;
    gate_.Run([&] { yes = canBeClosed_ ? canBeClosed_() : true; });
    return yes;
}

void WindowClosing::CloseAsAnswered()
{
    closeAnswered_ = true;
    closeWindow_();
    closeAnswered_ = false;
}

bool WindowClosing::AnswerCloseRequest()
{
    if (closeAnswered_) {
        return true;
    }
    if (gate_.HandlerRunning()) {
        gate_.HoldCloseRequest();
        return false;
    }
    // A close request of its own: whatever log-off was answered before is over.
    logOffApproved_ = false;
    return Ask();
}

bool WindowClosing::AnswerLogOffQuery(std::function<bool()> const& mayInteract)
{
    if (gate_.HandlerRunning()) {
        gate_.HoldLogOffQuery();
        logOffApproved_ = false;
        return false;
    }
    logOffApproved_ = !mayInteract() || Ask();
    return logOffApproved_;
}

void WindowClosing::AnswerHeldLogOffQuery()
{
    if (Ask()) {
        CloseAsAnswered();
    }
}
