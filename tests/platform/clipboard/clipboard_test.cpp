/*
 * Tests that platform::clipboard::SetText puts GBK text on the Qt clipboard as the Unicode string
 * other programs paste, and that GetText reads the clipboard back as GBK. The first test needs no
 * QGuiApplication to exist, so it must run before any fixture creates one; each fixture test
 * builds its own application.
 */
#include "platform/clipboard/clipboard.h"

#include "common/gbk_literal.h"

#include <gtest/gtest.h>

#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace {

// Runs first: before any application object exists there is no clipboard.
TEST(Clipboard, WithoutAnApplicationReportsFailure)
{
    EXPECT_FALSE(platform::clipboard::SetText(Text("magnet:?x")));
    EXPECT_EQ(platform::clipboard::GetText(), Text());
}

class ClipboardWithApplication : public ::testing::Test {
protected:
    int argc = 1;
    char name[16] = "clipboard_test";
    char* argv[2] = {name, nullptr};
    // The members are initialized in declaration order, so argc and argv exist before the
    // application that is built from them. Qt keeps references to both for as long as the
    // application lives.
    QGuiApplication app{argc, argv};
};

TEST_F(ClipboardWithApplication, HoldsTheTextOtherProgramsPaste)
{
    std::string const longLink = "thunder://" + std::string(8000, 'A') + "==";
    struct Case {
        Text gbk;
        QString pasted;
    };
    Case const cases[] = {
        {Gbk("magnet:?xt=urn:btih:abc&dn=中文名字【高清】.mkv"),
         QString::fromUtf8("magnet:?xt=urn:btih:abc&dn=中文名字【高清】.mkv")},
        {Text(longLink), QString::fromLatin1(longLink)},
        {Text("a\r\nb"), QStringLiteral("a\r\nb")},
        {Text(), QString()},
    };
    for (auto const& [gbk, pasted] : cases) {
        // Something else first, so that an unchanged clipboard cannot pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("previous"));
        EXPECT_TRUE(platform::clipboard::SetText(gbk));
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), pasted);
        // The round trip gives back the same bytes, the empty text included.
        EXPECT_EQ(platform::clipboard::GetText(), gbk);
    }
}

TEST_F(ClipboardWithApplication, ReadsOtherProgramsTextAsGbk)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8("迅雷 ✓"));
    // A character GBK cannot hold comes back as a single question mark.
    EXPECT_EQ(platform::clipboard::GetText(), Gbk("迅雷 ?"));
}

} // namespace
