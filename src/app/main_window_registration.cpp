#include "app/main_window_registration.h"

#include "platform/ui/run_while_busy.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The registrations alive, oldest first; the last one is in force.
std::vector<MainWindowRegistration const*>& Alive()
{
    static std::vector<MainWindowRegistration const*> alive;
    return alive;
}

} // namespace

MainWindowRegistration::MainWindowRegistration(MainWindowControls& window, std::function<void()> waitEnded)
    : window_(window),
      waitEnded_(std::move(waitEnded))
{
    Alive().push_back(this);
    Install();
}

MainWindowRegistration::~MainWindowRegistration()
{
    auto& alive = Alive();
    alive.erase(std::find(alive.begin(), alive.end(), this));
    // The newest one alive is in force again, whether or not it was before.
    if (alive.empty()) {
        InstallMainWindow(nullptr);
        platform::ui::SetBusyEndedHandler(nullptr);
    } else {
        alive.back()->Install();
    }
}

void MainWindowRegistration::Install() const
{
    InstallMainWindow(&window_);
    platform::ui::SetBusyEndedHandler(waitEnded_);
}
