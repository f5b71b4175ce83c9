#include "app/main_window_registration.h"

#include "app/main_window.h"
#include "platform/ui/run_while_busy.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::CreateTestWindow;

// Two windows made one after the other: whichever ends first, the operations reach the newest
// one alive, and none once both have ended.
TEST(MainWindowRegistration, TheOperationsReachTheNewestWindowAlive)
{
    for (bool const newerEndsFirst : {true, false}) {
        SCOPED_TRACE(newerEndsFirst);
        auto older = CreateTestWindow();
        auto newer = CreateTestWindow();
        ASSERT_TRUE(older && newer);
        EXPECT_EQ(超级列表框1::AppendRow(), 0);
        EXPECT_EQ(newer->RowCount(), 1);
        EXPECT_EQ(older->RowCount(), 0);

        auto& ending = newerEndsFirst ? newer : older;
        auto& staying = newerEndsFirst ? older : newer;
        int const rowsBefore = staying->RowCount();
        ending.reset();
        EXPECT_EQ(超级列表框1::AppendRow(), rowsBefore);
        EXPECT_EQ(staying->RowCount(), rowsBefore + 1);

        staying.reset();
        EXPECT_EQ(超级列表框1::AppendRow(), -1);
    }
}

class WaitEndedHeard : public ::testing::Test {
protected:
    std::unique_ptr<MainWindowRegistration> Register(MainWindowControls& window, std::string name)
    {
        return std::make_unique<MainWindowRegistration>(window,
                                                        [this, name = std::move(name)] { heard_.push_back(name); });
    }
    // Which registrations heard the end of one wait.
    std::vector<std::string> AfterAWait()
    {
        heard_.clear();
        platform::ui::RunWhileBusy([] {});
        return heard_;
    }

private:
    std::vector<std::string> heard_;
};

TEST_F(WaitEndedHeard, OnlyByTheNewestRegistrationAliveAndByNoneThatEnded)
{
    using Heard = std::vector<std::string>;
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto first = Register(*window, "first");
    auto second = Register(*window, "second");
    EXPECT_EQ(AfterAWait(), Heard{"second"});
    // One that is not in force ends: the newer one stays in force.
    first.reset();
    EXPECT_EQ(AfterAWait(), Heard{"second"});
    auto third = Register(*window, "third");
    EXPECT_EQ(AfterAWait(), Heard{"third"});
    // The one in force ends: the newest one alive has it again.
    third.reset();
    EXPECT_EQ(AfterAWait(), Heard{"second"});
    // The last to end takes its handler and the window with it. The window itself ends first
    // here, so that `second` is the only registration left; nothing is asked of the window after.
    window.reset();
    EXPECT_EQ(AfterAWait(), Heard{"second"});
    second.reset();
    EXPECT_EQ(AfterAWait(), Heard{});
    EXPECT_EQ(超级列表框1::AppendRow(), -1);
}

} // namespace
