#pragma once

#include <functional>
#include <memory>

class HandlerGate;
class QObject;

// How the main window answers what would end it: a close request (its close button, Esc, the
// window manager, the application's quit) and the session's log-off query. Both ask the close
// question through the window's gate; while a handler runs, the request is held there and the
// question is asked once the handler has returned.
//
// A Yes to a log-off covers only the end of that log-off: the application's quit that follows it
// closes the window unasked. Any other close request, and every close after a log-off that did
// not go through (another program cancelled it), asks again.
class WindowClosing {
public:
    // `canBeClosed` asks the question, true letting the window close (none: it always may);
    // `closeWindow` sends the window a close request, which comes back to AnswerCloseRequest.
    WindowClosing(HandlerGate& gate, std::function<bool()> canBeClosed, std::function<void()> closeWindow);
    ~WindowClosing();
    WindowClosing(WindowClosing const&) = delete;
    WindowClosing& operator=(WindowClosing const&) = delete;

    // A close request has reached the window; true accepts it. While a handler runs the answer is
    // a refusal and the request is held.
    [[nodiscard]] bool AnswerCloseRequest();

    // The session's log-off query. `mayInteract` asks the session for leave to show the question;
    // without it the log-off goes ahead unasked. True lets the log-off go ahead. While a handler
    // runs the answer is a refusal and the query is held.
    [[nodiscard]] bool AnswerLogOffQuery(std::function<bool()> const& mayInteract);

    // The gate's replay of a held log-off query: that log-off was refused, so a Yes now closes
    // the window itself.
    void AnswerHeldLogOffQuery();

private:
    [[nodiscard]] bool Ask();
    // Closes the window without asking: the question was answered already.
    void CloseAsAnswered();

    HandlerGate& gate_;
    std::function<bool()> canBeClosed_;
    std::function<void()> closeWindow_;
    // The answer to the latest log-off query let the log-off go ahead.
    bool logOffApproved_ = false;
    bool closeAnswered_ = false;
    std::unique_ptr<QObject> quitWatch_;
};
