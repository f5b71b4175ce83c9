#pragma once

#include <string>
#include <vector>

// Result pages in the index site's layout, for the search tests: every field on a line of its
// own, as the site writes them.
struct ResultEntry {
    std::string title; // the title's HTML, font tags and all
    std::string type;
    std::string size;
    std::string heat;
    std::string magnet;
    std::string thunder;
};

// `count` entries named "<name>1", "<name>2", ... with fields that tell them apart.
[[nodiscard]] std::vector<ResultEntry> NumberedEntries(std::string const& name, int count);

// A whole UTF-8 page around the entries; `beforeList` goes in ahead of the first entry.
[[nodiscard]] std::string ResultPage(std::vector<ResultEntry> const& entries, std::string const& beforeList = {});

// A large page in the demo site's layout, the same bytes for the same count: every title with
// the red font tag and percent-encoded Chinese, magnet names percent-encoded, one field a line,
// a file list per result, and a few results that a real site gets wrong (a missing magnet line,
// an upper-case tag, an invalid escape, a character GBK lacks), so that their shifts and
// stand-ins are part of it.
[[nodiscard]] std::string GeneratedResultPage(int results);
