#include "search/search_command.h"

#include "app/main_window.h"
#include "common/byte_buffer.h"
#include "common/gbk_literal.h"
#include "common/hosts.h"
#include "common/show_message.h"
#include "common/text.h"
#include "platform/memory/hand_back.h"
#include "regex/regex_object.h"
#include "search/field_patterns.h"
#include "search/http_fetch.h"
#include "search/page_decoder.h"
#include "search/replace_pairs.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

// The site marks the keyword inside a title with a red font tag; the list shows the bare title.
Text CleanTitle(Text const& title)
{
    static Text const redFont = Gbk(R"re(<font color="red">)re");
    static Text const fontEnd = Gbk("</font>");
    return ReplacePairs(title, std::nullopt, 0, false, redFont, Text(), fontEnd, Text());
}

struct ExportLabels {
    Text title = Gbk("片名 ");
    Text type = Gbk("文件类型:");
    Text size = Gbk("文件大小:");
    Text magnet = Gbk("磁力链接 ");
    Text thunder = Gbk("迅雷链接 ");
    Text twoBlanks = Gbk("  ");
    Text lineEnd = Gbk("\r\n");
    Text recordEnd = Gbk("\r\n\r\n");
};

ExportLabels const& Labels()
{
    static ExportLabels const labels;
    return labels;
}

// One text of an export record: a label, a field and what follows it, appended in turn, which
// leaves the same bytes as appending them joined without making the joined text.
void AppendRecordText(Text const& label, Text const& field, Text const& end)
{
    编辑框_临时存放::AppendText(label);
    编辑框_临时存放::AppendText(field);
    编辑框_临时存放::AppendText(end);
}

Text PageUrl(Text const& keyword, std::int32_t page)
{
    // The keyword goes in as its GBK bytes exactly as typed; the HTTP client escapes what may
    // not travel raw.
    return Gbk("http://") + SiteHost() + Gbk("/search/") + keyword + Gbk("/") + Text::Number(page) + Gbk("-1.html");
}

} // namespace

void SearchCommand()
{
    Text const keyword = 编辑框_搜索内容::Content();
    if (keyword.Empty()) {
        (void)ShowMessage(Gbk("请输入要搜索的内容"), MessageFlags::OkInformation, Gbk("提示"));
        编辑框_搜索内容::Focus();
        return;
    }

    PageCounter = 0;
    按钮_搜索::SetCaption(Gbk("正在搜索>>>"));
    超级列表框1::RemoveAllRows();
    // A count of 0 would read as "nothing found" when the site never answered at all; only a
    // request that went out for every page and met silence every time says so instead.
    bool siteSilent = true;
    while (PageCounter < 2) {
        ++PageCounter;
        siteSilent = ResultPageProcessor() == SiteReply::Silent && siteSilent;
    }
    // Intended: the button starts as "种子搜索>>" and reads "种子搜索", without the arrows, after
    // every search. The program has always done so; it is not a slip to mend.
    按钮_搜索::SetCaption(Gbk("种子搜索"));

    int const rows = 超级列表框1::RowCount();
    for (int i = 1; i <= rows; ++i) {
        超级列表框1::SetCellText(i - 1, ResultColumn::Number, Text::Number(i));
    }
    状态条1::SetPaneText(StatusPane::ResultCount,
                         siteSilent ? Gbk("网站连接失败") : Gbk("共获取") + Text::Number(rows) + Gbk("条种子信息"));
    // The pages' texts, matches and conversions are gone; what the allocator kept of them goes
    // back while the program waits for the user.
    platform::memory::HandBackFreeMemory();
}

SiteReply ResultPageProcessor()
{
    Text const url = PageUrl(编辑框_搜索内容::Content(), PageCounter);
    FetchResult fetched = HttpFetch(url);
    ProcessResultPage(std::move(fetched.body));
    return fetched.reply;
}

void ProcessResultPage(ByteBuffer body)
{
    // The objects live exactly as long as one page's processing; each runs its pattern once over
    // the page and every field is then read from the kept matches by ordinal.
    std::array<RegexObject, FieldCount> fields;
    auto const field = [&fields](Field f) -> RegexObject const& { return fields[FieldIndex(f)]; };

    PageText = PageDecoder(std::move(body).ToText(), true);
    auto const& patterns = FieldPatterns();
    for (std::size_t f = 0; f < FieldCount; ++f) {
        (void)fields[f].Create(patterns[f], PageText);
    }

    // Pairing is by ordinal alone: the i-th title takes the i-th match of every other pattern.
    auto const& labels = Labels();
    std::int32_t const titles = field(Field::Title).MatchCount();
    for (std::int32_t i = 1; i <= titles; ++i) {
        int const row = 超级列表框1::AppendRow();

        Text const title = CleanTitle(field(Field::Title).SubmatchText(i, 1));
        超级列表框1::SetCellText(row, ResultColumn::Title, title);
        AppendRecordText(labels.title, title, labels.twoBlanks);

        Text const type = field(Field::Type).SubmatchText(i, 1);
        超级列表框1::SetCellText(row, ResultColumn::Type, type);
        AppendRecordText(labels.type, type, labels.twoBlanks);

        Text const size = field(Field::Size).SubmatchText(i, 1);
        超级列表框1::SetCellText(row, ResultColumn::Size, size);
        AppendRecordText(labels.size, size, labels.lineEnd);

        Text const magnet = field(Field::Magnet).SubmatchText(i, 1);
        超级列表框1::SetCellText(row, ResultColumn::Magnet, magnet);
        AppendRecordText(labels.magnet, magnet, labels.lineEnd);

        超级列表框1::SetCellText(row, ResultColumn::Heat, field(Field::Heat).SubmatchText(i, 1));

        Text const thunder = field(Field::Thunder).SubmatchText(i, 1);
        超级列表框1::SetCellText(row, ResultColumn::Thunder, thunder);
        AppendRecordText(labels.thunder, thunder, labels.recordEnd);
    }

    for (auto& object : fields) {
        object.Destroy();
    }
}
