/*
 * Routes each HTTP transfer's wait through platform::ui::RunWhileBusy.
 */
#include "app/busy_waiter.h"

#include "platform/http/http_session.h"
#include "platform/ui/busy_wait.h"

void InstallBusyWaiter()
{
    platform::http::SetTransferWaiter(&platform::ui::RunWhileBusy);
}
