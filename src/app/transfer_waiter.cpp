/*
 * Hands RunWhileBusy to the HTTP session as its transfer waiter.
 */
#include "app/transfer_waiter.h"

#include "platform/http/http_session.h"
#include "platform/ui/run_while_busy.h"

void InstallTransferWaiter()
{
    platform::http::SetTransferWaiter(&platform::ui::RunWhileBusy);
}
