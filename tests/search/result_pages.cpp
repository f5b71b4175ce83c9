/*
 * Builds HTML result pages for the search tests. NumberedEntries makes entries whose fields all
 * carry the entry's name or index. ResultPage writes those entries one field per line inside a
 * fixed UTF-8 page frame. GeneratedResultPage builds a large page from a fixed-seed linear
 * congruential generator, so the same count always yields the same bytes. In that page, the
 * result's index picks which results are irregular.
 */
#include "result_pages.h"

std::vector<ResultEntry> NumberedEntries(std::string const& name, int count)
{
    std::vector<ResultEntry> entries;
    // Numbering starts at 1, so entry i has size "i.5 GB" and heat 100+i. For example, name "q"
    // with i = 12 gives title "q12 ...", size "12.5 GB" and heat "112".
    for (int i = 1; i <= count; ++i) {
        std::string const n = name + std::to_string(i);
        // Every title keeps the red font tag around kw, so each entry exercises the program's tag
        // removal.
        entries.push_back({
            .title = n + R"( <font color="red">kw</font> 高清)",
            .type = "视频",
            .size = std::to_string(i) + ".5 GB",
            .heat = std::to_string(100 + i),
            .magnet = "magnet:?xt=urn:btih:" + n + "&dn=" + n,
            .thunder = "thunder://" + n,
        });
    }
    return entries;
}

std::string ResultPage(std::vector<ResultEntry> const& entries, std::string const& beforeList)
{
    // beforeList sits between the list's opening div and the first item, so a test can add markup
    // that the parser meets before any entry.
    std::string page = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>搜索结果</title></head>\n"
                       "<body>\n<div class=\"list\">\n" +
                       beforeList;
    for (auto const& e : entries) {
        // Every entry links to the same detail page; only the fields differ. An empty magnet or
        // thunder field still writes its anchor, with an empty href.
        page += "<div class=\"item\">\n"
                "<h3><a href=\"/detail/1.html\" target=\"_blank\">" +
                e.title +
                "</a></h3>\n"
                "<span class=\"cpill fileType1\">" +
                e.type +
                "</span>\n"
                "文件大小：<b>" +
                e.size +
                "</b>\n"
                "下载热度：<b>" +
                e.heat +
                "</b>\n"
                "<a href=\"" +
                e.magnet +
                "\" class=\"download\">磁力链接</a>\n"
                "<a href=\"" +
                e.thunder +
                "\" class=\"download\">迅雷链接</a>\n"
                "</div>\n";
    }
    // Closes the list and the document after the last entry, also when entries is empty.
    return page + "</div>\n</body>\n</html>\n";
}

namespace {

// Percent-encodes every byte of `utf8` above 0x7F and the characters a link must not carry raw.
std::string PercentEncoded(std::string const& utf8)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char const c : utf8) {
        // Escapes only bytes of 0x80 and above and the listed ASCII characters. For example, a
        // space becomes %20 and the byte E4 becomes %E4.
        if (c >= 0x80 || c == ' ' || c == '%' || c == '"' || c == '<' || c == '>' || c == '&' || c == '#') {
            out += '%';
            // Writes the high nibble first, then the low nibble, in upper-case hex digits.
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A small deterministic generator (the numbers of a linear congruential sequence).
class Sequence {
public:
    unsigned Next(unsigned bound)
    {
        // A 64-bit multiply-and-add step. Unsigned overflow wraps modulo 2^64, which this sequence
        // relies on.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits of the state and reduces them into [0, bound). bound must not be
        // zero.
        return static_cast<unsigned>(state_ >> 33) % bound;
    }

private:
    // A fixed seed, so every Sequence yields the same numbers in the same order.
    unsigned long long state_ = 20261212;
};

} // namespace

std::string GeneratedResultPage(int results)
{
    static char const* const words[] = {"高清", "国语中字", "原声大碟", "电子书", "合集", "演唱会", "第二季", "无损"};
    static char const* const latin[] = {"1080p.BluRay", "WEB-DL", "2160p.HDR", "FLAC", "x264-CHD", "DDP5.1"};
    static char const* const types[] = {"视频", "音乐", "图片", "文档", "压缩包", "软件"};
    static char const* const units[] = {"GB", "MB", "KB"};
    // A new generator on every call, so the page depends only on results.
    Sequence random;
    // Every number is drawn into a name of its own first: the order in which the operands of one
    // expression are evaluated is the compiler's choice, and the page must not depend on it.
    auto size = [&random] {
        // The three draws are made in a fixed order, unit first, so the same sizes come out in the
        // same order.
        unsigned const unit = random.Next(3);
        unsigned const tenths = random.Next(10);
        unsigned const whole = random.Next(999);
        return std::to_string(whole) + "." + std::to_string(tenths) + " " + units[unit];
    };
    std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>kw - %E7%A7%8D%E5%AD%90%E6%90%9C%E7%B4%A2</title>\n</head>\n<body>\n"
                       "<div class=\"summary\">关键词 <strong>kw</strong> 第 1/5 页</div>\n<div class=\"list\">\n";
    // Reserves a rough size per result up front, so the growing page is not reallocated over and
    // over.
    page.reserve(static_cast<std::size_t>(results) * 760 + 256);
    for (int i = 1; i <= results; ++i) {
        std::string const word = words[random.Next(8)];
        unsigned const nameForm = random.Next(6);
        // The trailing index makes every name distinct, even when the drawn word and form repeat.
        std::string const name = word + "." + latin[nameForm] + "." + std::to_string(i);
        // The index times a fixed constant, written in decimal, gives each result a distinct
        // detail link and magnet hash.
        std::string const hash = std::to_string(1000000007ULL * static_cast<unsigned long long>(i));
        std::string tag = "<font color=\"red\">";
        std::string end = "</font>";
        // Only every 97th result writes the tag in upper case.
        if (i % 97 == 0) {
            tag = "<FONT COLOR=\"RED\">";
            end = "</FONT>";
        }
        unsigned const titleForm = random.Next(6);
        std::string title = PercentEncoded(word) + tag + "kw" + end + "." + latin[titleForm];
        // Only indices that are multiples of 211 get the bad escape.
        if (i % 211 == 0) {
            title += " 100%zz"; // an escape with bad digits: the byte DE, which is no UTF-8
        }
        if (i % 307 == 0) {
            title += PercentEncoded(" \xF0\x9F\x8E\xAC"); // a character GBK lacks
        }
        // From here the draws run in a fixed order: type, note size, file size, day, month, year,
        // heat, result size. Reordering them changes every later result.
        unsigned const type = random.Next(6);
        std::string const noteSize = size();
        std::string const fileSize = size();
        unsigned const day = random.Next(10);
        unsigned const month = 1 + random.Next(9);
        unsigned const year = 10 + random.Next(16);
        unsigned const heat = random.Next(99999);
        std::string const resultSize = size();
        // Month is 1..9 and written after "-0", day is 0..9 and written after "-1", and year is
        // 10..25, so dates read 20yy-0m-1d.
        page += "<div class=\"item\">\n<h3><a href=\"/detail/" + hash + ".html\" target=\"_blank\">" + title +
                "</a></h3>\n<div class=\"info\">\n<span class=\"cpill fileType" + std::to_string(type + 1) + "\">" +
                types[type] + "</span>\n文件大小：<b>" + resultSize + "</b>\n下载热度：<b>" + std::to_string(heat) +
                "</b>\n创建时间：<em>20" + std::to_string(year) + "-0" + std::to_string(month) + "-1" +
                std::to_string(day) + "</em>\n</div>\n<ul class=\"files\">\n<li>" + PercentEncoded(name) + ".mkv <em>" +
                fileSize + "</em></li>\n<li>" + PercentEncoded("说明") + ".txt <em>" + noteSize +
                "</em></li>\n</ul>\n<div class=\"links\">\n";
        // Only every 499th result lacks its magnet anchor; every result keeps its thunder anchor.
        if (i % 499 != 0) {
            page += "<a href=\"magnet:?xt=urn:btih:" + hash + "&dn=" + PercentEncoded(name) +
                    "\" class=\"download\">磁力链接</a>\n";
        }
        page += "<a href=\"thunder://QUFtYWduZXQ6P3h0PXVybjpidGloOg" + hash +
                "=\" class=\"download\">迅雷链接</a>\n"
                "</div>\n</div>\n";
    }
    return page + "</div>\n<div class=\"footer\">示例站点，仅供演示，内容均为虚构。</div>\n</body>\n</html>\n";
}
