/*
 * Tests the startup version check against a loopback server set as the update host. It reads
 * `/pumice.txt` from that host and compares the answer with the program version "1". When they
 * differ, it shows up to three notices, ends the program with code 0 and opens the host's page
 * through a recording xdg-open. The fixture answers message boxes from a scripted queue and
 * records end codes instead of ending the process. TearDown puts the hooks and update host back
 * and empties both version globals so each test starts clean.
 */
#include "app/check_version.h"

#include "app/main_window.h"
#include "common/end_program.h"
#include "common/gbk_literal.h"
#include "common/hosts.h"
#include "common/show_message.h"
#include "support/gui_window.h"
#include "support/loopback_server.h"
#include "support/xdg_open_recorder.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

namespace {

using testsupport::LoopbackServer;
using testsupport::OpenCall;
using testsupport::Scenario;
using testsupport::XdgOpenRecorder;

// One recorded message box; the defaulted equality lets a whole run be compared against a list of
// expected notices.
struct Shown {
    Text text;
    int flags;
    Text title;
    friend bool operator==(Shown const&, Shown const&) = default;
};

// The version check against a loopback update host, with scripted answers, a recorded end and a
// recording xdg-open. Nothing here ends the test process.
class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        TestHooks::SetUpdateHost(Text(server.HostAndPort()));
        // Each box is recorded and answered from the front of `answers`; once the script is used
        // up it answers Ok.
        SetMessagePresenter([this](Text const& text, std::int32_t flags, Text const& title) {
            shown.push_back({text, flags, title});
            if (answers.empty()) {
                return MessageAnswer::Ok;
            }
            MessageAnswer const answer = answers.front();
            answers.pop_front();
            return answer;
        });
        // Records the end code instead of ending, and notes whether any top-level widget was
        // visible at that moment. The `qApp` check lets tests without a QApplication use the same
        // handler.
        SetEndProgramHandler([this](std::int32_t code) {
            endedWith.push_back(code);
            if (qApp != nullptr) {
                for (QWidget const* widget : QApplication::topLevelWidgets()) {
                    shownBeforeEnd = shownBeforeEnd || widget->isVisible();
                }
            }
        });
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        SetEndProgramHandler(nullptr);
        TestHooks::SetUpdateHost(configuredUpdateHost);
        ProgramVersion = Text();
        ServerVersion = Text();
    }

    // Captured when the fixture is built, before SetUp points the update host at the loopback
    // server.
    Text const configuredUpdateHost = UpdateHost(); // the build's, given back after each test
    LoopbackServer server;
    XdgOpenRecorder opener;
    std::deque<MessageAnswer> answers;
    std::vector<Shown> shown;
    std::vector<std::int32_t> endedWith;
    bool shownBeforeEnd = false;
};

Shown const FirstNotice{Gbk("系统发现最新版本，请下载最新的版本。"), 36 | 0x2000, Gbk("信息：")};
Shown const SecondNotice{Gbk("当前不是最新版本，请下载最新的版本。"), 36 | 0x2000, Gbk("信息：")};
Shown const LastNotice{Gbk("很抱歉，当前版本已失效停用，请下载最新版本使用。"), 64 | 0x2000, Gbk("信息：")};

TEST_F(VersionCheck, OnlyExactlyOnePasses)
{
    struct Case {
        std::optional<Scenario> answer; // nullopt: no server at that address
        bool passes;
        Text serverVersion;
    };
    // Only a body of exactly "1" passes, and the read stops at the first NUL, so "1\0trailing"
    // also yields "1". A leading space, a trailing CRLF, a byte-order mark, an empty body, a 404
    // page or an unreachable host all fail.
    Case const cases[] = {
        {Scenario::Fixed("1"), true, Text("1")},
        {Scenario::Fixed(std::string("1\0trailing", 10)), true, Text("1")},
        {Scenario::Fixed("2"), false, Text("2")},
        {Scenario::Fixed(" 1"), false, Text(" 1")},
        {Scenario::Fixed("1\r\n"), false, Text("1\r\n")},
        {Scenario::Fixed("\xef\xbb\xbf"
                         "1"),
         false,
         Text("\xef\xbb\xbf"
              "1")},
        {Scenario::Fixed(""), false, Text()},
        {Scenario::NotFound("<html>Not Found</html>"), false, Text("<html>Not Found</html>")},
        {std::nullopt, false, Text()},
    };
    // The scoped server is destroyed at the end of the block, leaving an address where nothing
    // listens for the no-server case.
    std::string deadHost;
    {
        LoopbackServer gone;
        deadHost = gone.HostAndPort();
    }
    // The opener does not wait for xdg-open, so its records are counted over the whole table: a
    // passing case that opened anything would show up as one record too many.
    std::vector<OpenCall> expectedOpens;
    for (auto const& [answer, passes, serverVersion] : cases) {
        shown.clear();
        endedWith.clear();
        // A single Yes stops each failing case at the first notice.
        answers = {MessageAnswer::Yes};
        std::string host = deadHost;
        if (answer) {
            // The route is replaced for each case on the same server, so the recorded requests
            // build up across the table.
            server.Route("/pumice.txt", *answer);
            host = server.HostAndPort();
        }
        TestHooks::SetUpdateHost(Text(host));

        CheckVersion();

        SCOPED_TRACE(serverVersion.Bytes());
        EXPECT_EQ(ProgramVersion, Text("1"));
        EXPECT_EQ(ServerVersion, serverVersion);
        if (passes) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(endedWith.empty());
        } else {
            EXPECT_EQ(shown, std::vector<Shown>{FirstNotice});
            EXPECT_EQ(endedWith, std::vector<std::int32_t>{0});
            // Each failing case adds one expected open, of whichever host it used, including the
            // dead one.
            expectedOpens.push_back({"http://" + host});
            EXPECT_EQ(opener.WaitForCalls(expectedOpens.size()), expectedOpens);
        }
    }
    // Across every case, the only target the server saw was `/pumice.txt`.
    std::vector<testsupport::RecordedRequest> const requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    for (auto const& request : requests) {
        EXPECT_EQ(request.target, "/pumice.txt");
    }
}

TEST_F(VersionCheck, EveryAnswerEndsAtTheDownloadPage)
{
    struct Case {
        std::deque<MessageAnswer> answers;
        std::vector<Shown> notices;
    };
    // No, Ok or Cancel to the first two notices leads on to the next one. The third notice ends
    // the check whatever is answered, and every path ends with code 0 and one open.
    Case const cases[] = {
        {{MessageAnswer::Yes}, {FirstNotice}},
        {{MessageAnswer::No, MessageAnswer::Yes}, {FirstNotice, SecondNotice}},
        {{MessageAnswer::No, MessageAnswer::No, MessageAnswer::Ok}, {FirstNotice, SecondNotice, LastNotice}},
        // A box that could not be shown answers Ok, a refusal like No.
        {{MessageAnswer::Ok, MessageAnswer::Cancel, MessageAnswer::Ok}, {FirstNotice, SecondNotice, LastNotice}},
    };
    server.Route("/pumice.txt", Scenario::Fixed("2"));
    std::vector<OpenCall> expectedOpens;
    for (auto const& [given, notices] : cases) {
        shown.clear();
        endedWith.clear();
        answers = given;

        CheckVersion();

        EXPECT_EQ(shown, notices);
        // Shows that each scripted answer was consumed: an answer left over would mean one box too
        // few.
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(endedWith, std::vector<std::int32_t>{0});
        expectedOpens.push_back({"http://" + server.HostAndPort()});
        EXPECT_EQ(opener.WaitForCalls(expectedOpens.size()), expectedOpens);
    }
}

TEST_F(VersionCheck, AsTheCreatedEventKeepsTheWindowHiddenOnTheWayOut)
{
    server.Route("/pumice.txt", Scenario::Fixed("2"));
    answers = {MessageAnswer::No, MessageAnswer::No, MessageAnswer::Ok};
    // The check runs as the window's created event; three answers take it through all three
    // notices to the end.
    std::unique_ptr<MainWindowView> const window = testsupport::CreateTestWindow(CheckVersion);
    ASSERT_TRUE(window);
    EXPECT_EQ(shown, (std::vector<Shown>{FirstNotice, SecondNotice, LastNotice}));
    EXPECT_EQ(endedWith, std::vector<std::int32_t>{0});
    // False means no top-level widget was visible when the end code was recorded, so the window
    // never flashed up.
    EXPECT_FALSE(shownBeforeEnd);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opener.WaitForCalls(1), std::vector<OpenCall>{{"http://" + server.HostAndPort()}});
}

TEST_F(VersionCheck, AsTheCreatedEventLetsTheWindowShowWhenItPasses)
{
    server.Route("/pumice.txt", Scenario::Fixed("1"));
    // With the matching version the created event returns normally, so the window is shown.
    std::unique_ptr<MainWindowView> const window = testsupport::CreateTestWindow(CheckVersion);
    ASSERT_TRUE(window);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(endedWith.empty());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
