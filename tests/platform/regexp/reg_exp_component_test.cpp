#include "platform/regexp/compiled_regex.h"
#include "platform/regexp/create_object.h"
#include "platform/regexp/dispatch.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

using namespace platform::regexp;

namespace {

struct Options {
    bool ignoreCase = false;
    bool multiline = false;
    bool global = true;
};

struct Found {
    std::u16string value;
    double firstIndex = -1;
    friend bool operator==(Found const&, Found const&) = default;
};

// Printable form for failure messages.
std::string Narrow(std::u16string const& units)
{
    std::string out;
    for (char16_t const unit : units) {
        if (unit >= 0x20 && unit < 0x7F) {
            out.push_back(static_cast<char>(unit));
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned>(unit));
        }
    }
    return out;
}

void PrintTo(Found const& found, std::ostream* os)
{
    *os << '"' << Narrow(found.value) << "\"@" << found.firstIndex;
}

ComRef NewRegExp(std::u16string const& pattern, Options options = {})
{
    ComRef regExp = CreateObject("VBScript.RegExp");
    EXPECT_TRUE(regExp);
    EXPECT_TRUE(regExp->SetProperty("IgnoreCase", ComValue(options.ignoreCase)));
    EXPECT_TRUE(regExp->SetProperty("Multiline", ComValue(options.multiline)));
    EXPECT_TRUE(regExp->SetProperty("Global", ComValue(options.global)));
    EXPECT_TRUE(regExp->SetProperty("Pattern", ComValue(pattern)));
    return regExp;
}

std::optional<ComValue> Get(ComRef const& object, std::string_view name, std::optional<ComValue> arg = {})
{
    if (arg) {
        std::array<ComValue, 1> const args{*arg};
        return object->GetProperty(name, args);
    }
    return object->GetProperty(name, {});
}

std::u16string String(std::optional<ComValue> const& value)
{
    EXPECT_TRUE(value && std::holds_alternative<ComString>(*value));
    return value && std::holds_alternative<ComString>(*value) ? std::u16string(std::get<ComString>(*value).View())
                                                              : u"<none>";
}

double Number(std::optional<ComValue> const& value)
{
    EXPECT_TRUE(value && std::holds_alternative<double>(*value));
    return value && std::holds_alternative<double>(*value) ? std::get<double>(*value) : -100;
}

ComRef Execute(ComRef const& regExp, std::u16string const& subject)
{
    std::array<ComValue, 1> const args{ComValue(subject)};
    auto const result = regExp->Invoke("Execute", args);
    return result ? ToObject(*result) : nullptr;
}

// Every match Execute finds, read back through Count, Item, Value and FirstIndex; none when
// Execute fails.
std::optional<std::vector<Found>> Matches(std::u16string const& pattern, std::u16string const& subject,
                                          Options options = {})
{
    ComRef const collection = Execute(NewRegExp(pattern, options), subject);
    if (!collection) {
        return std::nullopt;
    }
    std::vector<Found> found;
    double const count = Number(Get(collection, "Count"));
    for (double i = 0; i < count; ++i) {
        ComRef const match = ToObject(Get(collection, "Item", ComValue(i)).value_or(ComValue()));
        if (!match) {
            ADD_FAILURE() << "no item " << i;
            break;
        }
        found.push_back({String(Get(match, "Value")), Number(Get(match, "FirstIndex"))});
    }
    return found;
}

std::vector<Found> Values(std::initializer_list<std::u16string> values)
{
    std::vector<Found> found;
    for (auto const& value : values) {
        found.push_back({value, -1});
    }
    return found;
}

std::vector<Found> WithoutIndexes(std::vector<Found> found)
{
    for (auto& each : found) {
        each.firstIndex = -1;
    }
    return found;
}

} // namespace

TEST(RegExpComponent, MembersAreFoundByNameAndUnknownOnesFailSilently)
{
    EXPECT_FALSE(CreateObject("VBScript.Dictionary"));
    ComRef const regExp = CreateObject("vbscript.regexp");
    ASSERT_TRUE(regExp);

    for (auto const* flag : {"IgnoreCase", "Multiline", "Global"}) {
        EXPECT_EQ(Get(regExp, flag), ComValue(false)) << flag;
        EXPECT_TRUE(regExp->SetProperty(flag, ComValue(true))) << flag;
        EXPECT_EQ(Get(regExp, flag), ComValue(true)) << flag;
    }
    // A boolean read as text, as callers of the component do.
    EXPECT_EQ(ToString(*Get(regExp, "ignorecase")), ComString(u"-1"));
    EXPECT_TRUE(regExp->SetProperty("IgnoreCase", ComValue(false)));
    EXPECT_EQ(ToString(*Get(regExp, "IgnoreCase")), ComString(u"0"));

    EXPECT_TRUE(regExp->SetProperty("Pattern", ComValue(std::u16string(u"a(b)"))));
    EXPECT_EQ(String(Get(regExp, "Pattern")), u"a(b)");

    // No such property: the write fails and nothing changes, "." still stops at a line feed.
    EXPECT_FALSE(regExp->SetProperty("Singleline", ComValue(true)));
    EXPECT_FALSE(Get(regExp, "Singleline"));
    EXPECT_FALSE(regExp->Invoke("Compile", {}));
    EXPECT_FALSE(regExp->SetProperty("Pattern", ComValue(ComNull())));
    EXPECT_FALSE(regExp->SetProperty("Global", ComValue(ComNull())));
    EXPECT_FALSE(regExp->Invoke("Execute", {}));

    ComRef const collection = Execute(regExp, u"ab ab");
    ASSERT_TRUE(collection);
    EXPECT_EQ(Number(Get(collection, "Count")), 2);
    // Refused indexes: out of range, negative, not a number.
    for (ComValue const& index : {ComValue(2.0), ComValue(-1.0), ComValue(std::u16string(u"x")), ComValue(ComNull())}) {
        EXPECT_FALSE(Get(collection, "Item", index));
    }
    ComRef const match = ToObject(*Get(collection, "Item", ComValue(1.0)));
    ASSERT_TRUE(match);
    EXPECT_EQ(Number(Get(match, "FirstIndex")), 3);
    EXPECT_EQ(Number(Get(match, "Length")), 2);
    EXPECT_FALSE(Get(match, "NoSuchMember"));
    ComRef const groups = ToObject(*Get(match, "SubMatches"));
    ASSERT_TRUE(groups);
    EXPECT_EQ(Number(Get(groups, "Count")), 1);
    EXPECT_EQ(String(Get(groups, "Item", ComValue(0.0))), u"b");
    EXPECT_FALSE(Get(groups, "Item", ComValue(1.0)));
}

TEST(RegExpComponent, GroupThatTookNoPartIsTheEmptyValue)
{
    ComRef const collection = Execute(NewRegExp(u"(x)?(y)|(z)"), u"y");
    ASSERT_TRUE(collection);
    ComRef const groups = ToObject(*Get(ToObject(*Get(collection, "Item", ComValue(0.0))), "SubMatches"));
    ASSERT_TRUE(groups);
    EXPECT_EQ(Get(groups, "Item", ComValue(0.0)), ComValue(std::monostate()));
    EXPECT_EQ(Get(groups, "Item", ComValue(1.0)), ComValue(std::u16string(u"y")));
    EXPECT_EQ(Get(groups, "Item", ComValue(2.0)), ComValue(std::monostate()));
}

TEST(RegExpComponent, DialectOverTheEngine)
{
    struct Case {
        std::u16string pattern;
        std::u16string subject;
        Options options;
        std::vector<Found> expected;
    };
    Options const multiline{.multiline = true};
    Options const caseless{.ignoreCase = true};
    Case const cases[] = {
        // "." stops at a line feed only; a carriage return is an ordinary character to it.
        {u"a.b", u"a\rb a\nb", {}, Values({u"a\rb"})},
        {u"<(.*)>", u"<x>\n<y\r>", {}, Values({u"<x>", u"<y\r>"})},
        // Multiline ^ and $ stop at \r as well as at \n.
        {u"^\\w+$", u"ab\rcd\r\nef\ngh", multiline, Values({u"ab", u"cd", u"ef", u"gh"})},
        {u"^\\w+$", u"ab\ncd", {}, Values({})},
        {u"cd$", u"ab\ncd\n", {}, Values({})},
        {u"cd$", u"ab\ncd", {}, Values({u"cd"})},
        // Escaped and bracketed ^ and $ are characters, not anchors.
        {u"[$^]|\\$", u"^a$", multiline, Values({u"^", u"$"})},
        // \d and \w are ASCII only; caseless matching folds non-ASCII letters.
        {u"\\d+", u"12\uFF134\u0663", {}, Values({u"12", u"4"})},
        {u"\\w+", u"a\u00E9b", {}, Values({u"a", u"b"})},
        {u"\u00E9\u0436", u"\u00C9\u0416 \u00E9\u0436", caseless, Values({u"\u00C9\u0416", u"\u00E9\u0436"})},
        {u"\u00E9", u"\u00C9", {}, Values({})},
        // JavaScript forms of escapes, empty classes and unset back-references.
        {u"\\u0041\\x42", u"xAB", {}, Values({u"AB"})},
        {u"\\u00", u"u00", {}, Values({u"u00"})},
        {u"a[]", u"a", {}, Values({})},
        {u"a[^]b", u"a\nb", {}, Values({u"a\nb"})},
        {u"(a)|\\1b", u"b", {}, Values({u"b"})},
        // Letters without a meaning in the dialect stand for themselves; \v is the vertical tab.
        {u"\\Q.\\E\\q[\\v\\h]", u"Q.E QxEqh", {}, Values({u"QxEqh"})},
        {u"a\\v", u"a\x0B a\n", {}, Values({u"a\x0B"})},
        // A "[" inside a class is a bracket, not the start of a POSIX class name: the class
        // ends at the first "]" and the second one is a literal repeated by "+".
        {u"[[:alpha:]]+", u"pal]]", {}, Values({u"l]]"})},
        // Counts above 65535 keep their meaning, greedy and lazy.
        {u"x.{1,100000}y", u"xay xby", {}, Values({u"xay xby"})},
        {u"x.{1,100000}?y", u"xay xby", {}, Values({u"xay", u"xby"})},
        {u"x[ab]{0,100000}y", u"xy", {}, Values({u"xy"})},
        // Braces that are no count are characters.
        {u"a{,2}|{x}|b{2", u"a{,2} {x} b{2", {}, Values({u"a{,2}", u"{x}", u"b{2"})},
    };
    for (auto const& [pattern, subject, options, expected] : cases) {
        auto const found = Matches(pattern, subject, options);
        ASSERT_TRUE(found) << Narrow(pattern);
        EXPECT_EQ(WithoutIndexes(*found), expected) << Narrow(pattern) << " over " << Narrow(subject);
    }
}

TEST(RegExpComponent, RepeatCountsAbovePcreLimitMatchExactly)
{
    std::u16string const a70000(70000, u'a');
    auto const exact = Matches(u"a{70000}", a70000 + a70000.substr(1));
    ASSERT_TRUE(exact);
    ASSERT_EQ(exact->size(), 1u);
    EXPECT_EQ((*exact)[0].value.size(), 70000u);
    EXPECT_EQ(Matches(u"^a{70000}$", a70000.substr(1)), std::vector<Found>{});

    // {1,100000} takes 100000 (the most it may), then the rest; an atom with an escape too.
    std::u16string const subject(100005, u'7');
    for (std::u16string const pattern : {u"7{1,100000}", u"\\d{1,100000}", u"\\u0037{1,100000}"}) {
        auto const bounded = Matches(pattern, subject);
        ASSERT_TRUE(bounded) << Narrow(pattern);
        ASSERT_EQ(bounded->size(), 2u) << Narrow(pattern);
        EXPECT_EQ((*bounded)[0].value.size(), 100000u);
        EXPECT_EQ((*bounded)[1], (Found{u"77777", 100000}));
    }
    // The greedy choice backs off one unit at a time from the top of the range.
    auto const backedOff = Matches(u"^7{1,100000}7{3}$", std::u16string(70000, u'7'));
    ASSERT_TRUE(backedOff);
    EXPECT_EQ(backedOff->size(), 1u);
    // {n,} with a large n, and a range given backwards, which stays an error.
    EXPECT_EQ(Matches(u"^a{70000,}$", a70000 + u"aa")->size(), 1u);
    EXPECT_EQ(Matches(u"a{100000,70000}", a70000), std::nullopt);
    EXPECT_EQ(Matches(u"a{1,2000000000}", u"a"), std::nullopt);
    EXPECT_EQ(Matches(u"a{1,99999999999999999999999}", u"a"), std::nullopt);
    EXPECT_EQ(Matches(u"^.{1,10000000}$", a70000)->size(), 1u);
    // A capturing group is not copied (the copies would renumber the groups after it); PCRE2
    // refuses its large count.
    EXPECT_EQ(Matches(u"(a){1,100000}", u"a"), std::nullopt);
}

// A large count written out keeps what the count's atom means: a lazy count tries the fewest
// first, and an escaped or bracketed "(" is a character, not a group. Each case: the lengths of
// the matches, or none where the pattern is refused.
TEST(RegExpComponent, LargeCountsKeepLazinessAndWhatTheirAtomIs)
{
    std::u16string const a70000(70000, u'a');
    std::u16string const parens70000(70000, u'(');
    struct Case {
        std::u16string pattern;
        std::u16string subject;
        bool global;
        std::optional<std::vector<std::size_t>> lengths;
    };
    Case const cases[] = {
        // Lazy: as few as the rest allows, below and above 65535 alike.
        {u"a{0,70000}?", a70000, false, std::vector<std::size_t>{0}},
        {u"a{1,70000}?", a70000, false, std::vector<std::size_t>{1}},
        {u"a{0,140000}?", a70000, false, std::vector<std::size_t>{0}},
        {u"a{1,70000}?$", a70000, false, std::vector<std::size_t>{70000}},
        {u"a{0,70000}", a70000, false, std::vector<std::size_t>{70000}},
        // "(" as a character, escaped or in a class.
        {u"\\({70000}", parens70000, true, std::vector<std::size_t>{70000}},
        {u"[(]{70000}", parens70000, true, std::vector<std::size_t>{70000}},
        {u"[\\](]{70000}", parens70000, true, std::vector<std::size_t>{70000}},
        // An escaped backslash before a group leaves the group a group: refused.
        {u"\\\\(a){1,100000}", u"\\a", true, std::nullopt},
    };
    for (auto const& [pattern, subject, global, lengths] : cases) {
        auto const found = Matches(pattern, subject, {.global = global});
        std::optional<std::vector<std::size_t>> foundLengths;
        if (found) {
            foundLengths.emplace();
            for (Found const& each : *found) {
                foundLengths->push_back(each.value.size());
            }
        }
        EXPECT_EQ(foundLengths, lengths) << Narrow(pattern);
    }
}

TEST(RegExpComponent, PcreVerbsAreNoPartOfTheDialect)
{
    // "(*CR)" would make a carriage return the only line end, so that "." took a line feed.
    EXPECT_EQ(Matches(u"(*CR)a.b", u"a\nb"), std::nullopt);
    EXPECT_EQ(Matches(u"x(*ACCEPT)y", u"xy"), std::nullopt);
}

// What PCRE2 has and the dialect does not gets the dialect's answer: a syntax error, or the
// characters as the dialect reads them.
TEST(RegExpComponent, PcreConstructsGetTheDialectsAnswer)
{
    std::optional<std::vector<Found>> const refused;
    struct Case {
        std::u16string pattern;
        std::u16string subject;
        std::optional<std::vector<Found>> expected;
    };
    Case const cases[] = {
        // Any "(?" but "(?:", "(?=" and "(?!" is a "?" with nothing to repeat.
        {u"(?i)a", u"A a", refused},
        {u"a(?i:b)", u"ab", refused},
        {u"(?<n>a)", u"a", refused},
        {u"(?P<n>a)", u"a", refused},
        {u"(?'n'a)", u"a", refused},
        {u"(a)(?R)?", u"aa", refused},
        {u"(a)(?1)", u"aa", refused},
        {u"(?<=a)b", u"ab", refused},
        {u"(?<!a)b", u"cb", refused},
        {u"(?>a+)b", u"aab", refused},
        {u"a(?#note)b", u"ab", refused},
        {u"(?|(a)|(b))", u"b", refused},
        {u"(?(1)a|b)", u"b", refused},
        {u"(?", u"a", refused},
        // A quantifier on a quantifier, PCRE2's possessive forms among them.
        {u"a++", u"aa", refused},
        {u"a*+b", u"aab", refused},
        {u"a?+", u"a", refused},
        {u"a{2}+", u"aa", refused},
        {u"a{1,3}+", u"aa", refused},
        {u"a{1,100000}+", u"aa", refused},
        {u"a+?+", u"aa", refused},
        {u"a{2}{3}", u"aaaaaa", refused},
        // The groups and the lazy forms the dialect has.
        {u"(?:a)(?=b)(?!c)b", u"ab", Values({u"ab"})},
        {u"a+?", u"aa", Values({u"a", u"a"})},
        {u"x{1,2}?", u"xx", Values({u"x", u"x"})},
        {u"b??c|d*?e", u"bc de", Values({u"bc", u"de"})},
        {u"a{1,2}{", u"aa{", Values({u"aa{"})},
        // Escaped letters without a meaning in the dialect are the letters.
        {u"a\\Kb", u"ab aKb", Values({u"aKb"})},
        {u"\\k<n>", u"k<n>", Values({u"k<n>"})},
        {u"\\p{L}|\\P{L}", u"a p{L} P{L}", Values({u"p{L}", u"P{L}"})},
        {u"[\\p]+", u"\\pp", Values({u"pp"})},
        {u"\\g1", u"g1", Values({u"g1"})},
        // "\x" and "\u" without their hex digits are letters, and a count may follow them.
        {u"^\\x{41}$", std::u16string(41, u'x'), Values({std::u16string(41, u'x')})},
        {u"\\x{41}", u"A", Values({})},
        {u"\\u{3}", u"uuu", Values({u"uuu"})},
        {u"\\x4G", u"x4G", Values({u"x4G"})},
    };
    for (auto const& [pattern, subject, expected] : cases) {
        auto const found = Matches(pattern, subject);
        EXPECT_EQ(found ? std::optional(WithoutIndexes(*found)) : std::nullopt, expected)
            << Narrow(pattern) << " over " << Narrow(subject);
    }
}

TEST(RegExpComponent, GlobalLoopAfterAnEmptyMatchStartsOneUnitLater)
{
    EXPECT_EQ(Matches(u"a*", u"baaac"), (std::vector<Found>{{u"", 0}, {u"aaa", 1}, {u"", 4}, {u"", 5}}));
    EXPECT_EQ(Matches(u"a*", u"baaac", {.global = false}), (std::vector<Found>{{u"", 0}}));
    EXPECT_EQ(Matches(u"ab", u"abab", {.global = false}), (std::vector<Found>{{u"ab", 0}}));
    // FirstIndex counts UTF-16 code units: a character outside the BMP counts two.
    EXPECT_EQ(Matches(u"b", u"\u4E2D\u6587ab"), (std::vector<Found>{{u"b", 3}}));
    EXPECT_EQ(Matches(u"b", u"\U0001F600b"), (std::vector<Found>{{u"b", 2}}));
    // A lone surrogate is a unit nothing matches; it does not stop the search.
    EXPECT_EQ(Matches(u"b|.", u"\xD800"
                              "b\xDC00"),
              (std::vector<Found>{{u"b", 1}}));
    EXPECT_EQ(Matches(u"x*", u"\U0001F600"), (std::vector<Found>{{u"", 0}, {u"", 1}, {u"", 2}}));
    // The empty subject, and the empty value, which converts to it (and whose units lie nowhere).
    EXPECT_EQ(Matches(u"a*", u""), (std::vector<Found>{{u"", 0}}));
    std::array<ComValue, 1> const emptyValue{ComValue()};
    auto const collection = NewRegExp(u"a*")->Invoke("Execute", emptyValue);
    ASSERT_TRUE(collection);
    EXPECT_EQ(Number(Get(ToObject(*collection), "Count")), 1);
}

TEST(RegExpComponent, RejectedPatternsFailEveryMethod)
{
    for (std::u16string const pattern : {u"(", u"a)", u"[a", u"a**", u"\\"}) {
        ComRef const regExp = NewRegExp(pattern);
        EXPECT_FALSE(Execute(regExp, u"a")) << Narrow(pattern);
        std::array<ComValue, 2> const args{ComValue(std::u16string(u"a")), ComValue(std::u16string(u"b"))};
        EXPECT_FALSE(regExp->Invoke("Replace", args)) << Narrow(pattern);
        std::array<ComValue, 1> const one{ComValue(std::u16string(u"a"))};
        EXPECT_FALSE(regExp->Invoke("Test", one)) << Narrow(pattern);
    }
    // A new pattern makes the object usable again.
    ComRef const regExp = NewRegExp(u"(");
    EXPECT_FALSE(Execute(regExp, u"a"));
    EXPECT_TRUE(regExp->SetProperty("Pattern", ComValue(std::u16string(u"a"))));
    EXPECT_TRUE(Execute(regExp, u"a"));
}

TEST(RegExpComponent, RunawayBacktrackingEndsTheCollectionWhereItStands)
{
    std::u16string const runaway = std::u16string(30, u'a') + u"cb";
    // The matches before the runaway part stand; the search gives up there instead of hanging.
    EXPECT_EQ(Matches(u"(a+)+b", u"ab " + runaway), (std::vector<Found>{{u"ab", 0}}));
    EXPECT_EQ(Matches(u"(a+)+b", runaway), std::vector<Found>{});
}

TEST(RegExpComponent, CostStaysBoundedWhateverThePattern)
{
    // None of these ends in less than seconds or gigabytes without its bound. A refused pattern
    // gives no collection; a bounded one gives the matches found before the bound, at least
    // `least` and at most `most` of them.
    struct Case {
        std::u16string pattern;
        std::u16string subject;
        bool refused;
        std::size_t least;
        std::size_t most;
    };
    std::u16string threeThousandGroups = u"(?:";
    for (int i = 0; i < 3000; ++i) {
        threeThousandGroups += u"(a)|";
    }
    threeThousandGroups += u"(x))*[bc]";
    std::u16string runs;
    for (int i = 0; i < 140; ++i) {
        runs += std::u16string(26, u'a') + u"b";
    }
    std::u16string const longRun = u"c" + std::u16string(200000, u'a') + u"bc";
    std::u16string costlyRuns;
    for (int i = 0; i < 302; ++i) {
        costlyRuns += u"x" + std::u16string(12, u'a');
    }
    Case const cases[] = {
        // Nested large counts would multiply their spelled-out copies.
        {u"(?:(?:(?:a{9999999}){9999999}){9999999})", u"a", true, 0, 0},
        {u"(?:(?:(?:(?:a{9999999}){9999999}){9999999}){9999999})", u"a", true, 0, 0},
        {u"(?:(?:(?:a{0,13000000}){0,13000000}){0,13000000})", u"a", true, 0, 0},
        // One level of them, and nested counts PCRE2 takes as they are, still work; so does a
        // class of 28 units spelled out 199 times.
        {u"(?:a{0,13000000})b", u"aab", false, 1, 1},
        {u"[abcdefghijklmnopqrstuvwxyz]{0,13000000}b", u"xyzb", false, 1, 1},
        {u"(?:(?:a{70000}){2}){1,3}", std::u16string(140001, u'a'), false, 1, 1},
        // Too many groups for JIT code: the interpreter's frames stop at the heap limit.
        {threeThousandGroups, std::u16string(20000, u'a'), false, 0, 0},
        // Each search is cheap enough, all of them together are not: the collection's budget ends it.
        {u"(a|aa)*c|a", runs, false, 1, 140 * 26 - 1},
        // Every start position in the run is costly; PCRE2's limit counts each one afresh, the
        // budget all of them together: the "c" before the run is found, the one after it is not.
        // As JIT code, and in the interpreter (a back-reference).
        {u"(?:a|a){0,12}c", longRun, false, 1, 1},
        {u"(a|a){0,12}c\\1", longRun, false, 1, 1},
        // Once the costly runs have spent the budget, what is left pays for a search over part of
        // the cheap rest only: the "c" at its end is not reached.
        {u"x(?:a|a){0,12}d|c", costlyRuns + std::u16string(300000, u'b') + u"c", false, 0, 0},
        // The budget never starves a collection of cheap matches, however long the subject.
        {u".", std::u16string(400000, u'a'), false, 400000, 400000},
    };
    for (auto const& [pattern, subject, refused, least, most] : cases) {
        ComRef const collection = Execute(NewRegExp(pattern), subject);
        std::string const name = Narrow(pattern.substr(0, 40));
        EXPECT_EQ(!collection, refused) << name;
        if (collection) {
            double const count = Number(Get(collection, "Count"));
            EXPECT_GE(count, static_cast<double>(least)) << name;
            EXPECT_LE(count, static_cast<double>(most)) << name;
        }
    }
}

TEST(RegExpComponent, SpelledOutCountsGrowThePatternUpToACapOnly)
{
    // A count above PCRE2's is spelled out in copies of its atom, each copy with its syntax; for
    // {131070,} four of them, which for an atom of 16360 units come to the cap exactly.
    auto const repeated = [](std::size_t atomUnits) {
        return u"[" + std::u16string(atomUnits - 2, u'a') + u"]{131070,}";
    };
    std::u16string const subject = std::u16string(131070, u'a') + u"b";
    auto const atTheCap = Matches(repeated(16360) + u"b", subject);
    ASSERT_TRUE(atTheCap);
    EXPECT_EQ(atTheCap->size(), 1u);
    EXPECT_EQ(Matches(repeated(16361) + u"b", subject), std::nullopt);
    // What every count in the pattern adds counts against the one cap: two counts over an atom of
    // 10000 units fit in it, three do not.
    EXPECT_EQ(Matches(repeated(16360) + u"|" + repeated(16360), subject), std::nullopt);
    auto const two = Matches(repeated(10000) + u"|" + repeated(10000), subject);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 1u);
    EXPECT_EQ(Matches(repeated(10000) + u"|" + repeated(10000) + u"|" + repeated(10000), subject), std::nullopt);
}

// The budget of a collection at its edge. Every attempt at an "x" of a long run tries thousands
// of ways before it fails, at an "x" of a short run a few hundred; after 301 long runs and 138
// short ones what is left still pays for searching the cheap rest to its "c", after one short run
// more it does not. However long the cheap rest, its positions bring the budget what searching
// them costs. The counts of runs hold for PCRE2 10.42 and 10.46: what an attempt costs is the
// library's own count, and a version that counts otherwise must find them again.
TEST(RegExpComponent, TheBudgetRunsOutAtItsEdge)
{
    struct Case {
        int shortRuns;
        std::size_t cheapUnits;
        std::size_t found;
    };
    Case const cases[] = {{138, 1000, 1}, {139, 1000, 0}, {138, 300000, 1}, {139, 300000, 0}};
    for (auto const& [shortRuns, cheapUnits, found] : cases) {
        std::u16string subject;
        for (int i = 0; i < 301; ++i) {
            subject += u"x" + std::u16string(12, u'a');
        }
        for (int i = 0; i < shortRuns; ++i) {
            subject += u"xaaaa";
        }
        subject += std::u16string(cheapUnits, u'b') + u"c";
        auto const matches = Matches(u"x(?:a|a){0,12}d|c", subject);
        ASSERT_TRUE(matches);
        EXPECT_EQ(matches->size(), found) << shortRuns << " short runs, " << cheapUnits << " cheap units";
    }
}

// The interpreter keeps its backtracking frames in one vector that the heap limit bounds, each
// frame as large as PCRE2 makes it for a pattern of 101 groups (a back-reference keeps the pattern
// out of JIT code); each repetition of the group takes three frames. So the limit, 64 MiB, holds
// the frames of about a third of 64 MiB / frame size repetitions: a few less match, one more ends
// the collection empty. A limit a few per cent off moves the edge by hundreds.
TEST(RegExpComponent, InterpreterFramesStopAtTheHeapLimit)
{
    std::u16string pattern = u"(?:(a)|b";
    for (int group = 0; group < 100; ++group) {
        pattern += u"|(c)";
    }
    pattern += u")*d\\1";

    int error = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code_16, decltype(&pcre2_code_free_16)> const code(
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.data()), pattern.size(), PCRE2_UTF, &error, &offset,
                         nullptr),
        &pcre2_code_free_16);
    ASSERT_TRUE(code);
    std::size_t frameSize = 0;
    ASSERT_EQ(pcre2_pattern_info_16(code.get(), PCRE2_INFO_FRAMESIZE, &frameSize), 0);
    ASSERT_GT(frameSize, 0u);
    constexpr std::size_t heapLimit = 64 * 1024 * 1024;
    constexpr std::size_t framesPerRepetition = 3;
    std::size_t const edge = heapLimit / frameSize / framesPerRepetition;

    // The frames of the group's start and of the match around it take the last few.
    for (auto const& [repetitions, found] : {std::pair{edge - 4, std::size_t{1}}, {edge + 1, 0}}) {
        auto const matches = Matches(pattern, std::u16string(repetitions, u'a') + u"da");
        ASSERT_TRUE(matches);
        EXPECT_EQ(matches->size(), found) << repetitions << " repetitions, frames of " << frameSize << " bytes";
    }
}

TEST(RegExpComponent, CostlyStartPositionsFindWhatAnUnlimitedSearchFinds)
{
    // Each attempt at an "a" (or a face) of a run tries hundreds of ways before it fails, more
    // than the first limit an attempt gets; the search goes on from the next character, a
    // surrogate pair taken whole. As JIT code, and in the interpreter (a back-reference).
    std::u16string const face = u"\U0001F600";
    std::u16string const subject = u"aaaaaaaaaab" + face + u"aaac" + face + u"aaaaaaaaaa";
    std::vector<Found> const expected{{face, 11}, {u"aaac", 13}, {face, 17}};
    EXPECT_EQ(Matches(u"(?:a|a){0,9}c|" + face, subject), expected);
    EXPECT_EQ(Matches(u"(?:a|a){0,9}c(x?)\\1|" + face, subject), expected);
    std::u16string faces;
    for (int i = 0; i < 10; ++i) {
        faces += face;
    }
    EXPECT_EQ(Matches(u"(?:" + face + u"|" + face + u"){0,9}c|b", faces + u"b"), (std::vector<Found>{{u"b", 20}}));
    // After each costly attempt at a face the next one starts at the next face, never between
    // the halves of a pair, where the empty alternative would match.
    EXPECT_EQ(Matches(u"(?:" + face + u"|" + face + u"){0,9}c|(?!.)", faces + face + face),
              (std::vector<Found>{{u"", 24}}));
}

TEST(RegExpComponent, SameResultWithOrWithoutJitCode)
{
    // PCRE2 10.42's JIT code finds no match where an unset group repeats as the empty string;
    // the interpreter and the dialect do. Patterns with a back-reference run in the interpreter.
    struct Case {
        std::u16string pattern;
        std::u16string subject;
        std::vector<Found> expected;
    };
    Case const cases[] = {
        {u"(b)?/\\1+", u"/", Values({u"/"})},
        {u"(b)?/\\1{2,}", u"/", Values({u"/"})},
        {u"(?:(b)|c)/\\1+?", u"c/", Values({u"c/"})},
        {u"(b)?/\\1+", u"b/b", Values({u"b/b"})},
        // A quantified empty class matches nothing, as often as the count allows.
        {u"x[]*y", u"xy", Values({u"xy"})},
        {u"x[]{0,3}?y", u"xy", Values({u"xy"})},
        {u"x[]+y|z", u"xyz", Values({u"z"})},
    };
    for (auto const& [pattern, subject, expected] : cases) {
        auto const found = Matches(pattern, subject);
        ASSERT_TRUE(found) << Narrow(pattern);
        EXPECT_EQ(WithoutIndexes(*found), expected) << Narrow(pattern) << " over " << Narrow(subject);
    }
    auto const withBackReference = CompiledRegex::Compile(u"(b)?/\\1+", {});
    ASSERT_TRUE(withBackReference);
    EXPECT_FALSE(withBackReference->Jitted());
}

TEST(RegExpComponent, DeepMatchesOnLongLinesComplete)
{
    // The search's patterns run as JIT code with every option the dialect needs.
    for (RegexOptions const options : {RegexOptions{true, true}, RegexOptions{false, false}}) {
        auto const regex = CompiledRegex::Compile(u"^<a href=\"(.*)\" class=\"download\">\\d{1,100000}$", options);
        ASSERT_TRUE(regex);
        EXPECT_TRUE(regex->Jitted());
    }

    // Each repetition of a group holds a frame on the JIT stack; 32 KiB would not hold these.
    std::u16string line(200000, u'a');
    line += u"b";
    auto const found = Matches(u"(a|c)*b", line);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].value.size(), line.size());
    auto const greedy = Matches(u"<b>(.*)</b>", u"<b>" + line + u"</b>\n<b>x</b>");
    ASSERT_TRUE(greedy);
    EXPECT_EQ(greedy->size(), 2u);
}

TEST(RegExpComponent, ReplaceUsesJavaScriptReplacementSyntax)
{
    struct Case {
        std::u16string pattern;
        bool global;
        std::u16string source;
        std::u16string replacement;
        std::u16string expected;
    };
    Case const cases[] = {
        {u"(a)(b)?", true, u"xaby a", u"[$1|$2|$&|$`|$'|$$]", u"x[a|b|ab|x|y a|$]y [a||a|xaby ||$]"},
        {u"(a)(b)?", false, u"xaby a", u"<$2$1>", u"x<ba>y a"},
        // Numbers past the group count, $0 and a trailing $ are literal; $10 is $1 then 0.
        {u"(a)", true, u"a", u"$2$0$10$", u"$2$0a0$"},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", true, u"abcdefghij", u"$10$1$01", u"jaa"},
        {u"x*", true, u"ab", u"-", u"-a-b-"},
        {u"q", true, u"ab", u"-", u"ab"},
    };
    for (auto const& [pattern, global, source, replacement, expected] : cases) {
        ComRef const regExp = NewRegExp(pattern, {.global = global});
        std::array<ComValue, 2> const args{ComValue(source), ComValue(replacement)};
        EXPECT_EQ(String(regExp->Invoke("Replace", args)), expected) << Narrow(pattern) << " " << Narrow(replacement);
    }
}
