#include "app/transfer_waiter.h"

#include "platform/http/http_session.h"
#include "platform/ui/run_while_busy.h"
#include "support/gui_fixture.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace {

using platform::ui::IsBusy;

bool WaitCursorShown()
{
    QCursor const* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

TEST(TransferWaiter, CarriesEveryHttpTransfer)
{
    (void)testsupport::EnsureTestApplication();
    auto server = std::make_unique<testsupport::LoopbackServer>();
    ASSERT_TRUE(server->Listening());
    server->SetDefault(testsupport::Scenario::Silent());
    std::uint16_t const port = server->Port();

    // The silent server never answers, so the request is still out when the timer fires: only a
    // waiter that keeps the GUI thread's loop running lets it fire at all. It then ends the
    // transfer by closing the server; the bounds stop a broken waiter from hanging the test.
    platform::http::SessionBounds const saved = platform::http::CurrentSessionBounds();
    platform::http::SessionBounds bounds = saved;
    bounds.noData = std::chrono::seconds(10);
    bounds.whole = std::chrono::seconds(20);
    platform::http::SetSessionBounds(bounds);
    InstallTransferWaiter();

    bool busyDuringGet = false;
    bool waitCursorDuringGet = false;
    QTimer::singleShot(0, [&] {
        busyDuringGet = IsBusy();
        waitCursorDuringGet = WaitCursorShown();
        server.reset();
    });
    auto const response = platform::http::Get({"http", "127.0.0.1", port, {}, {}, "/slow"});

    platform::http::SetTransferWaiter(nullptr);
    platform::http::SetSessionBounds(saved);
    EXPECT_TRUE(busyDuringGet);
    EXPECT_TRUE(waitCursorDuringGet);
    EXPECT_EQ(server, nullptr);
    EXPECT_TRUE(response.body.empty());
    EXPECT_FALSE(IsBusy());
}

} // namespace
