#pragma once

#include "app/main_window.h"

#include <functional>

// Makes `window` the program's main window, the one the control operations reach, and
// `waitEnded` the handler of every fetch's ended wait (platform::ui::SetBusyEndedHandler), for as
// long as the registration lives. Registrations stack: the newest one alive is in force, so a
// newer window takes both over, and when it ends the newest window still alive has them again;
// with none alive, neither is installed. A window owns its registration, made once the window
// can answer the operations.
class MainWindowRegistration {
public:
    MainWindowRegistration(MainWindowControls& window, std::function<void()> waitEnded);
    ~MainWindowRegistration();
    MainWindowRegistration(MainWindowRegistration const&) = delete;
    MainWindowRegistration& operator=(MainWindowRegistration const&) = delete;

private:
    void Install() const;

    MainWindowControls& window_;
    std::function<void()> waitEnded_;
};
