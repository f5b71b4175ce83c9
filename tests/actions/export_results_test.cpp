/*
 * Tests for ExportResults, run on the real main window from WindowFixture with a temporary home
 * whose Desktop folder is made for each test. Each test fills the export buffer 编辑框_临时存放 with
 * records shaped like a search's, then exports through the button, the list's menu or a direct
 * call. It then checks the bytes of data.txt, the one question the scripted presenter shows, and
 * what reached the recording xdg-open. A missing or read-only folder, a link into a missing
 * folder, or a write cut short must leave files as they were and show nothing.
 */
#include "actions/export_results.h"

#include "app/main_window.h"
#include "common/gbk_literal.h"
#include "platform/ui/push_button.h"
#include "support/temporary_home.h"
#include "support/unprivileged_rerun.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

namespace {

namespace fs = std::filesystem;
using testsupport::OpenCall;

std::string ReadFile(fs::path const& path)
{
    // Binary mode keeps the CRLF pairs the records carry, so every comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(fs::path const& path, std::string const& content)
{
    // The stream truncates, so an older, longer file is replaced whole.
    std::ofstream(path, std::ios::binary) << content;
}

// The records one search leaves in the export buffer for `count` results, GBK with CRLF.
Text SearchRecords(std::string const& name, int count)
{
    Text records;
    // Numbering starts at 1 and joins the name, so SearchRecords("a", 1) gives one record titled
    // a1 whose links end in a1, and records from different names never match.
    for (int i = 1; i <= count; ++i) {
        std::string const n = name + std::to_string(i);
        // Each record ends with an empty CRLF line; Gbk gives the bytes in the encoding the export
        // writes unchanged.
        records += Gbk("标题：" + n + "\r\n文件大小：1.5 GB\r\n文件类型：视频\r\n磁力链接：magnet:?xt=urn:btih:" + n +
                       "\r\n迅雷链接：thunder://" + n + "\r\n\r\n");
    }
    return records;
}

class Export : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Made after the base set-up; tests that need it absent remove it themselves.
        fs::create_directory(desktop);
    }

    void ClickExportButton()
    {
        QTest::mouseClick(window->Widgets().exportButton, Qt::LeftButton);
        Settle();
    }

    [[nodiscard]] std::vector<std::string> DesktopNames() const
    {
        std::vector<std::string> names;
        for (auto const& entry : fs::directory_iterator(desktop)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    void ExpectOneQuestion()
    {
        ASSERT_EQ(presenter.Shown().size(), 1u);
        EXPECT_EQ(presenter.Shown()[0].text, Gbk("写出成功！是否立即查看？"));
        EXPECT_EQ(presenter.Shown()[0].flags, 36 | 0x2000);
        EXPECT_EQ(presenter.Shown()[0].title, Gbk("提示"));
        // Cleared so that the next call counts only the next export's question.
        presenter.Clear();
    }

    // Declared before desktop and file, which are built from its folder: members are initialised
    // in declaration order.
    TemporaryHome home;
    fs::path desktop = home.Folder() / "Desktop";
    fs::path file = desktop / "data.txt";
};

TEST_F(Export, BeforeAnySearchWritesAnEmptyFileAndStillAsks)
{
    // The buffer is still empty: the export writes an empty file, asks its question and opens
    // nothing.
    ClickExportButton();
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(ReadFile(file), "");
    ExpectOneQuestion();
    EXPECT_TRUE(OpenedWithSentinel().empty());
}

TEST_F(Export, WritesEverySearchsRecordsByteForByte)
{
    // An older, longer export is cut to the new content.
    WriteFile(file, std::string(2000, 'o'));
    Text const first = SearchRecords("甲", 3);
    Text const second = SearchRecords("乙", 2);

    编辑框_临时存放::AppendText(first);
    ClickExportButton();
    EXPECT_EQ(ReadFile(file), std::string(first.Bytes()));
    ExpectOneQuestion();

    编辑框_临时存放::AppendText(second);
    std::string const both = std::string(first.Bytes()) + std::string(second.Bytes());
    // A second export of the same buffer gives the same file, so an export rewrites the file
    // rather than appending to it.
    for (int time = 0; time < 2; ++time) {
        ClickExportButton();
        EXPECT_EQ(ReadFile(file), both);
        ExpectOneQuestion();
    }
    // The export only reads the buffer.
    EXPECT_EQ(编辑框_临时存放::Content(), Text(both));
    // No other file is left beside data.txt.
    EXPECT_EQ(DesktopNames(), std::vector<std::string>{"data.txt"});
    EXPECT_TRUE(OpenedWithSentinel().empty());
}

TEST_F(Export, YesOpensTheFileAndNoOpensNothing)
{
    编辑框_临时存放::AppendText(SearchRecords("a", 1));
    presenter.Answer(MessageAnswer::No);
    ClickExportButton();
    presenter.Answer(MessageAnswer::Yes);
    ClickExportButton();
    // Both exports asked, but only the one answered Yes opened the file, by its full path.
    EXPECT_EQ(presenter.Shown().size(), 2u);
    EXPECT_EQ(OpenedWithSentinel(), std::vector<OpenCall>{{file.string()}});
}

TEST_F(Export, GoesToTheDesktopTheUserNamed)
{
    std::string const named = "\xe6\xa1\x8c\xe9\x9d\xa2"; // 桌面
    fs::create_directories(home.Folder() / ".config");
    // The desktop is named relative to $HOME, here the temporary home; the default Desktop folder
    // stays, but gets no data.txt.
    WriteFile(home.Folder() / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/" + named + "\"\n");
    fs::create_directory(home.Folder() / named);
    编辑框_临时存放::AppendText(SearchRecords("b", 1));
    presenter.Answer(MessageAnswer::Yes);
    ClickExportButton();
    fs::path const there = home.Folder() / named / "data.txt";
    EXPECT_EQ(ReadFile(there), std::string(SearchRecords("b", 1).Bytes()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(OpenedWithSentinel(), std::vector<OpenCall>{{there.string()}});
}

TEST_F(Export, TheMenusExportItemExports)
{
    编辑框_临时存放::AppendText(SearchRecords("c", 2));
    // Item 5 of the link menu is the export item; the menu appears even over the empty list.
    ASSERT_TRUE(RightClickAndPick(QPoint(20, 40), 5).appeared);
    EXPECT_EQ(ReadFile(file), std::string(SearchRecords("c", 2).Bytes()));
    ExpectOneQuestion();
}

TEST_F(Export, WithoutTheDesktopFolderNothingIsWrittenOrShown)
{
    fs::remove(desktop);
    编辑框_临时存放::AppendText(SearchRecords("d", 1));
    ClickExportButton();
    // The export does not create the folder.
    EXPECT_FALSE(fs::exists(desktop));
    EXPECT_TRUE(presenter.Shown().empty());
    EXPECT_TRUE(OpenedWithSentinel().empty());
}

TEST_F(Export, ALinkThatPointsNowhereIsWrittenWhereItPointsOrLeftAlone)
{
    // data.txt on the desktop is a symbolic link to a file not made yet: the export creates that
    // file when its folder exists and asks; otherwise it writes nothing, asks nothing and the link
    // stays as it was.
    Text const records = SearchRecords("f", 1);
    编辑框_临时存放::AppendText(records);
    for (bool const folderExists : {true, false}) {
        SCOPED_TRACE(folderExists ? "the link's folder exists" : "the link's folder is missing");
        // Clears what the previous pass left, so each pass starts with just the link.
        fs::remove_all(home.Folder() / "exports");
        fs::remove(file);
        if (folderExists) {
            fs::create_directory(home.Folder() / "exports");
        }
        fs::path const target = home.Folder() / "exports" / "data.txt";
        // data.txt becomes a link to target, which does not exist yet.
        fs::create_symlink(target, file);
        ClickExportButton();
        // The link itself is never replaced by a regular file.
        EXPECT_EQ(fs::read_symlink(file), target);
        if (folderExists) {
            EXPECT_EQ(ReadFile(target), std::string(records.Bytes()));
            ExpectOneQuestion();
        } else {
            EXPECT_FALSE(fs::exists(home.Folder() / "exports"));
            EXPECT_TRUE(presenter.Shown().empty());
        }
    }
    EXPECT_EQ(DesktopNames(), std::vector<std::string>{"data.txt"});
}

TEST_F(Export, AFolderTheUserMayNotWriteIsLeftAlone)
{
    if (testsupport::RanAsUnprivilegedUser()) {
        return;
    }
    WriteFile(file, "kept");
    ASSERT_EQ(chmod(desktop.c_str(), 0555), 0);
    编辑框_临时存放::AppendText(SearchRecords("e", 1));
    ClickExportButton();
    // Write permission is restored before the checks, so the temporary home can still remove the
    // folder's entries.
    ASSERT_EQ(chmod(desktop.c_str(), 0755), 0);
    EXPECT_EQ(ReadFile(file), "kept");
    EXPECT_TRUE(presenter.Shown().empty());
}

TEST_F(Export, AWriteThatFailsPartWayKeepsTheOldFileAndShowsNothing)
{
    std::string const old = std::string(SearchRecords("old", 1).Bytes());
    WriteFile(file, old);
    编辑框_临时存放::AppendText(SearchRecords("big", 2000));
    // The file-size limit and the ignored signal are set only in the child, so the parent and its
    // later tests keep their own limits.
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past the limit write() fails with EFBIG instead of the signal ending the process.
        (void)signal(SIGXFSZ, SIG_IGN);
        // 2000 records are far larger than 8192 bytes, so the write fails part-way.
        rlimit const limit{8192, 8192};
        (void)setrlimit(RLIMIT_FSIZE, &limit);
        ExportResults();
        // _exit skips the child's destructors, so the window and the temporary home are torn down
        // only in the parent; the exit status tells whether a question was shown.
        _exit(presenter.Shown().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a question was asked after a failed write";
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(DesktopNames(), std::vector<std::string>{"data.txt"});
}

} // namespace
