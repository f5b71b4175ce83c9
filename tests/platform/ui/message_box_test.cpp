/*
 * Drives the platform message box through its real modal loop and checks the buttons, icon,
 * default button and modality each flags value gives, and what each way of answering returns. It
 * also checks titles, text format, owner, off-thread calls and language. Present starts a 5 ms
 * poll before the blocking call; the box's own event loop serves the poll, which finds the visible
 * modal box and hands it to a callback that answers it. Helpers sort the box's buttons and map a
 * pressed button to the expected answer.
 */
#include "platform/ui/message_box.h"

#include "common/gbk_literal.h"
#include "common/show_message.h"
#include "support/gui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

using B = QMessageBox::StandardButton;

// Shows a box and, once it is up, hands it to `act`, which must answer it (or leave it to
// `afterwards`). Returns the answer and whether a box was seen at all.
struct Outcome {
    MessageAnswer answer;
    // False when the poll never found a visible modal box before the call returned.
    bool shown;
};

// PresentMessageBox blocks until the box is answered, so the checks run from a timer that the
// box's modal loop keeps serving.
Outcome Present(Text const& text, std::int32_t flags, Text const& title, std::function<void(QMessageBox&)> const& act)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box not yet visible is left for a later tick, and the `shown` guard keeps `act` to one
        // run.
        if (box == nullptr || !box->isVisible() || shown) {
            return;
        }
        shown = true;
        // Stopped before `act`, which may click a button and let events run, so the poll cannot
        // fire again inside it.
        poll.stop();
        act(*box);
    });
    poll.start();
    MessageAnswer const answer = platform::ui::PresentMessageBox(text, flags, title);
    return {answer, shown};
}

// Keys reach the focused button first and go up to the box from there, as typed keys do.
void Type(QMessageBox& box, Qt::Key key)
{
    QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
    QTest::keyClick(target, key);
}

// Sorted so the comparison does not depend on the order the box lays its buttons out in; the test
// sorts its expected list the same way.
std::vector<B> StandardButtons(QMessageBox const& box)
{
    std::vector<B> buttons;
    for (QAbstractButton* button : box.buttons()) {
        buttons.push_back(box.standardButton(button));
    }
    std::sort(buttons.begin(), buttons.end());
    return buttons;
}

// Any button not listed, Ok among them, maps to Ok.
MessageAnswer AnswerOf(B button)
{
    switch (button) {
    case B::Cancel: return MessageAnswer::Cancel;
    case B::Abort: return MessageAnswer::Abort;
    case B::Retry: return MessageAnswer::Retry;
    case B::Ignore: return MessageAnswer::Ignore;
    case B::Yes: return MessageAnswer::Yes;
    case B::No: return MessageAnswer::No;
    default: return MessageAnswer::Ok;
    }
}

// The first button listed must be the box's default, and it is the one Enter must answer with.
struct BoxCase {
    std::int32_t flags;
    std::vector<B> buttons; // the first is the default
    QMessageBox::Icon icon;
};

// The 0x40 | 0x2000 row expects the extra bit to leave a single Ok and an Information icon.
std::vector<BoxCase> const BoxCases = {
    {0x00, {B::Ok}, QMessageBox::NoIcon},
    {0x11, {B::Ok, B::Cancel}, QMessageBox::Critical},
    {0x22, {B::Abort, B::Retry, B::Ignore}, QMessageBox::Question},
    {0x33, {B::Yes, B::No, B::Cancel}, QMessageBox::Warning},
    {0x24, {B::Yes, B::No}, QMessageBox::Question},
    {0x45, {B::Retry, B::Cancel}, QMessageBox::Information},
    {0x40 | 0x2000, {B::Ok}, QMessageBox::Information},
    {0x54, {B::Yes, B::No}, QMessageBox::NoIcon},
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { (void)testsupport::EnsureTestApplication(); }
};

TEST_F(MessageBoxTest, FlagsChooseButtonsIconAndDefaultAndEveryButtonGivesItsAnswer)
{
    // One box per row and button, so every button is pressed once; the 0x33 row, for example,
    // shows three boxes, answered Yes, No and Cancel.
    for (auto const& [flags, buttons, icon] : BoxCases) {
        for (B const pressed : buttons) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " pressing " << pressed);
            auto const outcome = Present(Gbk("正文"), flags, Gbk("标题"), [&](QMessageBox& box) {
                std::vector<B> expected = buttons;
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(StandardButtons(box), expected);
                EXPECT_EQ(box.icon(), icon);
                // The default is compared by pointer with the box's own button for the row's first
                // entry.
                EXPECT_EQ(box.defaultButton(), box.button(buttons.front()));
                EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
                box.button(pressed)->click();
            });
            EXPECT_TRUE(outcome.shown);
            EXPECT_EQ(outcome.answer, AnswerOf(pressed));
        }
    }
}

TEST_F(MessageBoxTest, EnterAnswersWithTheFirstButton)
{
    for (auto const& [flags, buttons, icon] : BoxCases) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        // Return goes through the focused button, yet each row must answer with its first button;
        // the 0x45 row, for example, must answer Retry.
        auto const outcome = Present(Text("x"), flags, Text("t"), [](QMessageBox& box) { Type(box, Qt::Key_Return); });
        EXPECT_TRUE(outcome.shown);
        EXPECT_EQ(outcome.answer, AnswerOf(buttons.front()));
    }
}

TEST_F(MessageBoxTest, EscAndCloseAnswerOnlyBoxesWithCancelOrALoneOk)
{
    enum class Way { Esc, Close };
    struct Case {
        std::int32_t flags;
        Way way;
        std::optional<MessageAnswer> answer; // none: the box stays and waits for a button
    };
    // Boxes with Cancel, or with a lone Ok, answer Esc and close at once; the Yes/No box and the
    // 0x02 box, expected to have Ignore, must ignore both.
    std::vector<Case> const cases = {
        {0x40, Way::Esc, MessageAnswer::Ok},     {0x40, Way::Close, MessageAnswer::Ok},
        {0x01, Way::Esc, MessageAnswer::Cancel}, {0x01, Way::Close, MessageAnswer::Cancel},
        {0x03, Way::Esc, MessageAnswer::Cancel}, {0x03, Way::Close, MessageAnswer::Cancel},
        {0x05, Way::Esc, MessageAnswer::Cancel}, {0x05, Way::Close, MessageAnswer::Cancel},
        {0x24, Way::Esc, std::nullopt},          {0x24, Way::Close, std::nullopt},
        {0x02, Way::Esc, std::nullopt},          {0x02, Way::Close, std::nullopt},
    };
    for (auto const& [flags, way, answer] : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << flags << (way == Way::Esc ? " Esc" : " close"));
        bool stayed = false;
        // Read only for rows with no answer, where the clicked button's answer overwrites it.
        MessageAnswer pressed = MessageAnswer::Ok;
        auto const outcome = Present(Text("x"), flags, Text("t"), [&](QMessageBox& box) {
            if (way == Way::Esc) {
                Type(box, Qt::Key_Escape);
            } else {
                (void)box.close();
            }
            // Visibility is read before the click, since the click ends the box.
            if (!answer) {
                stayed = box.isVisible();
                // Still waiting: Ignore or No answers now, which Esc or close must not have given.
                QAbstractButton* const last = box.button(flags == 0x24 ? B::No : B::Ignore);
                pressed = AnswerOf(box.standardButton(last));
                last->click();
            }
        });
        ASSERT_TRUE(outcome.shown);
        if (answer) {
            EXPECT_EQ(outcome.answer, *answer);
        } else {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(outcome.answer, pressed);
        }
    }
}

// The presenter routes ShowMessage to the platform box; the zero-delay timer fires once the box's
// modal loop is running.
TEST_F(MessageBoxTest, ShowMessageGivesTheDefaultTitleAndShowsTheTextAsPlainText)
{
    platform::ui::InstallMessageBoxPresenter();
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        box->button(B::Yes)->click();
    });
    MessageAnswer const answer = ShowMessage(Gbk("<b>是否退出？</b>"), 36);
    // Clears the presenter so it does not outlast this test.
    SetMessagePresenter(nullptr);

    EXPECT_EQ(answer, MessageAnswer::Yes);
    EXPECT_EQ(title, QString::fromUtf8("信息："));
    EXPECT_EQ(text, QString::fromUtf8("<b>是否退出？</b>"));
    // The markup must reach the box unchanged and be shown as plain text, not rendered.
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(MessageBoxTest, GivenTitleIsShownAsItIs)
{
    QString title;
    (void)Present(Text("x"), 64, Gbk("Tolvane v2.0 提示"), [&](QMessageBox& box) {
        title = box.windowTitle();
        box.button(B::Ok)->click();
    });
    EXPECT_EQ(title, QString::fromUtf8("Tolvane v2.0 提示"));
}

TEST_F(MessageBoxTest, OffWaylandTheBoxHasNoOwnerThoughTheWindowIsSet)
{
    // The X11 boxes stay ownerless, each with a taskbar entry of its own; here on a platform other
    // than Wayland, with a window on screen named as the boxes' owner.
    ASSERT_FALSE(QGuiApplication::platformName().startsWith(QStringLiteral("wayland")));
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Set before the box is made and cleared afterwards, so later boxes have no owner set.
    platform::ui::SetMessageBoxOwner(&window);
    auto const outcome = Present(Text("x"), 0, Text("t"), [&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        ASSERT_NE(box.windowHandle(), nullptr);
        EXPECT_EQ(box.windowHandle()->transientParent(), nullptr);
        box.button(B::Ok)->click();
    });
    platform::ui::SetMessageBoxOwner(nullptr);
    EXPECT_TRUE(outcome.shown);
}

TEST_F(MessageBoxTest, UnknownButtonSetsShowNothingAndAnswerOk)
{
    // Each value is combined with 0x40 and must give Ok with no modal box; `act` closes any box
    // that does appear, so a failure is reported rather than left waiting.
    for (std::int32_t const buttons : {0x6, 0x7, 0xF}) {
        auto const outcome = Present(Text("x"), buttons | 0x40, Text("t"), [](QMessageBox& box) { box.close(); });
        EXPECT_FALSE(outcome.shown) << buttons;
        EXPECT_EQ(outcome.answer, MessageAnswer::Ok) << buttons;
    }
}

TEST_F(MessageBoxTest, OffTheGuiThreadNothingIsShownAndTheAnswerIsOk)
{
    // Preset to No so that an Ok can only come from the call on the other thread; join keeps the
    // capture alive.
    MessageAnswer answer = MessageAnswer::No;
    std::thread([&] { answer = platform::ui::PresentMessageBox(Text("x"), 36, Text("t")); }).join();
    EXPECT_EQ(answer, MessageAnswer::Ok);
}

// A fresh box, so the button text follows the translations installed at that moment.
QString YesText()
{
    QMessageBox box;
    return box.addButton(QMessageBox::Yes)->text();
}

TEST_F(MessageBoxTest, StandardButtonTextsFollowTheLanguage)
{
    ASSERT_TRUE(platform::ui::InstallPlatformTranslations(QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_EQ(YesText(), QString::fromUtf8("是(&Y)"));
    // A language without a catalogue removes the one before: the texts are English again.
    EXPECT_FALSE(platform::ui::InstallPlatformTranslations(QLocale::c()));
    EXPECT_EQ(YesText(), QStringLiteral("&Yes"));
}

// Run by its own ctest entry with LANG and LC_ALL set to zh_CN.UTF-8.
TEST(SystemLanguage, ChineseSystemGivesChineseButtons)
{
    // Skipped unless the environment sets the locale, since this test takes the language from the
    // system.
    if (qEnvironmentVariable("LC_ALL") != QStringLiteral("zh_CN.UTF-8")) {
        GTEST_SKIP() << "needs LC_ALL=zh_CN.UTF-8";
    }
    (void)testsupport::EnsureTestApplication();
    // With no locale given, the call must find the catalogue for the system language set by
    // LC_ALL.
    EXPECT_TRUE(platform::ui::InstallPlatformTranslations());
    EXPECT_EQ(YesText(), QString::fromUtf8("是(&Y)"));
    QString answerText;
    auto const outcome = Present(Text("?"), 36, Text("t"), [&](QMessageBox& box) {
        answerText = box.button(B::No)->text();
        box.button(B::No)->click();
    });
    // The No button's text, read before the click, follows the same catalogue.
    EXPECT_EQ(answerText, QString::fromUtf8("否(&N)"));
    EXPECT_EQ(outcome.answer, MessageAnswer::No);
    (void)platform::ui::InstallPlatformTranslations(QLocale::c());
}

} // namespace
