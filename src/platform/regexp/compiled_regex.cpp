#include "platform/regexp/compiled_regex.h"

#include "platform/regexp/line_filter.h"
#include "platform/regexp/pattern_translator.h"
#include "platform/regexp/pcre2_handles.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform::regexp {
namespace {

// The JIT's own default stack is 32 KiB, too small for "(.*)" over a long line; it grows on
// demand up to the maximum. https://www.pcre.org/current/doc/html/pcre2jit.html
constexpr std::size_t JitStackStart = 32 * 1024;
constexpr std::size_t JitStackMax = 8 * 1024 * 1024;
// What one collection (every search of one FindAll) may spend, in PCRE2's match-limit units:
// PCRE2's default limit for a single search, and as much again for every 312,500 code units of
// the subject (32 a unit), so that scanning a long page for its rows is never what runs out.
constexpr std::uint64_t BaseBudget = 10'000'000;
constexpr std::uint64_t BudgetPerUnit = 32;
// The limit of a search's first attempt, and so the least a search is charged: a collection of
// one-unit matches (a "." over any subject) always fits the budget.
constexpr std::uint32_t FirstAttemptLimit = BudgetPerUnit;
constexpr std::uint32_t DepthLimit = 10'000'000;
// The interpreter keeps its backtracking frames on the heap, each as large as the capture list;
// without a bound a pattern of thousands of groups takes gigabytes. In KiB. JIT code uses its
// stack instead, bounded by JitStackMax. https://www.pcre.org/current/doc/html/pcre2_set_heap_limit.html
constexpr std::uint32_t HeapLimitKib = 64 * 1024;

[[nodiscard]] PCRE2_SPTR16 Units(std::u16string_view text)
{
    return reinterpret_cast<PCRE2_SPTR16>(text.data());
}

// PCRE2 10.42's JIT code and its interpreter disagree on some patterns with back-references
// (JIT finds no match for "(b)?/\1+" over "/", where the unset group matches the empty string).
// Such patterns run in the interpreter, which follows the dialect, so the result never depends on
// whether JIT compilation succeeded. None of the search's field patterns has a back-reference.
[[nodiscard]] bool RunsAsJitCode(pcre2_code_16 const* code)
{
    std::uint32_t highestBackReference = 0;
    return pcre2_pattern_info_16(code, PCRE2_INFO_BACKREFMAX, &highestBackReference) == 0
           && highestBackReference == 0;
}

// The budget of one collection. PCRE2 10.42 does not say how much of its limit a search used, so
// each search gets a small limit first and, each time it runs into it, one twice as large, and is
// charged the whole of every limit it was given: a search that needed n units costs less than
// 4n + FirstAttemptLimit, and the same pattern over the same subject is always charged the same.
class MatchBudget {
public:
    MatchBudget(pcre2_match_context_16* context, std::size_t subjectUnits)
        : context_(context),
          remaining_(static_cast<std::uint32_t>(std::min<std::uint64_t>(
              BaseBudget + BudgetPerUnit * subjectUnits, std::numeric_limits<std::uint32_t>::max())))
    {
    }

    // One pcre2_match from `start`; PCRE2_ERROR_MATCHLIMIT once the budget is spent.
    [[nodiscard]] int Match(pcre2_code_16 const* code, std::u16string_view subject, std::size_t start,
                            pcre2_match_data_16* data)
    {
        std::uint32_t limit = std::min(FirstAttemptLimit, remaining_);
        for (;;) {
            (void)pcre2_set_match_limit_16(context_, limit);
            int const rc = pcre2_match_16(code, Units(subject), subject.size(), start, 0, data, context_);
            remaining_ -= limit;
            if (rc != PCRE2_ERROR_MATCHLIMIT || remaining_ == 0) {
                return rc;
            }
            limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{limit} * 2, remaining_));
        }
    }

private:
    pcre2_match_context_16* context_;
    std::uint32_t remaining_;
};

// A match as the search left it in the ovector of `pairs` pairs.
[[nodiscard]] MatchRecord RecordOf(PCRE2_SIZE const* ovector, std::uint32_t pairs)
{
    MatchRecord record;
    record.whole = {ovector[0], ovector[1]};
    record.groups.reserve(pairs - 1);
    for (std::uint32_t group = 1; group < pairs; ++group) {
        PCRE2_SIZE const from = ovector[2 * group];
        PCRE2_SIZE const to = ovector[2 * group + 1];
        if (from == PCRE2_UNSET || to < from) {
            record.groups.emplace_back(std::nullopt);
        } else {
            record.groups.emplace_back(MatchSpan{from, to});
        }
    }
    return record;
}

} // namespace

struct CompiledRegex::Impl {
    CodePtr code;
    // Where the pattern allows it, what keeps the engine to the lines that can hold a match.
    std::optional<LineFilter> lineFilter;
    // Shared by the searches of this pattern, one at a time (the component is used on one thread).
    JitStackPtr jitStack;
};

CompiledRegex::CompiledRegex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CompiledRegex::~CompiledRegex() = default;

std::unique_ptr<CompiledRegex> CompiledRegex::Compile(std::u16string_view pattern, RegexOptions options)
{
    std::optional<std::u16string> const translated = TranslatePattern(pattern, options.multiline);
    if (!translated) {
        return nullptr;
    }
    CompileContextPtr const compileContext(pcre2_compile_context_create_16(nullptr));
    if (!compileContext) {
        return nullptr;
    }
    // "." stops only at a line feed, so it matches a carriage return.
    (void)pcre2_set_newline_16(compileContext.get(), PCRE2_NEWLINE_LF);
    // UTF without UCP: \d and \w stay ASCII while caseless matching still folds non-ASCII letters.
    // MATCH_INVALID_UTF: a lone surrogate in the subject is a unit nothing matches, not an error.
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS
                          | PCRE2_MATCH_UNSET_BACKREF;
    if (options.ignoreCase) {
        flags |= PCRE2_CASELESS;
    }
    if (!options.multiline) {
        flags |= PCRE2_DOLLAR_ENDONLY;
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    CodePtr code(pcre2_compile_16(Units(*translated), translated->size(), flags, &errorCode, &errorOffset,
                                  compileContext.get()));
    if (!code) {
        return nullptr;
    }
    // Without JIT the interpreter runs the same pattern, only slower.
    if (RunsAsJitCode(code.get())) {
        (void)pcre2_jit_compile_16(code.get(), PCRE2_JIT_COMPLETE);
    }

    auto impl = std::make_unique<Impl>();
    impl->code = std::move(code);
    impl->lineFilter = LineFilter::For(pattern, options.ignoreCase);
    impl->jitStack.reset(pcre2_jit_stack_create_16(JitStackStart, JitStackMax, nullptr));
    return std::unique_ptr<CompiledRegex>(new CompiledRegex(std::move(impl)));
}

bool CompiledRegex::Jitted() const
{
    std::size_t jitSize = 0;
    return pcre2_pattern_info_16(impl_->code.get(), PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0;
}

std::vector<MatchRecord> CompiledRegex::FindAll(std::u16string_view subject, bool global) const
{
    std::vector<MatchRecord> matches;
    MatchDataPtr const data(pcre2_match_data_create_from_pattern_16(impl_->code.get(), nullptr));
    MatchContextPtr const context(pcre2_match_context_create_16(nullptr));
    if (!data || !context) {
        return matches;
    }
    (void)pcre2_set_depth_limit_16(context.get(), DepthLimit);
    (void)pcre2_set_heap_limit_16(context.get(), HeapLimitKib);
    if (impl_->jitStack) {
        pcre2_jit_stack_assign_16(context.get(), nullptr, impl_->jitStack.get());
    }
    MatchBudget budget(context.get(), subject.size());
    std::uint32_t const pairs = pcre2_get_ovector_count_16(data.get());
    PCRE2_SIZE const* const ovector = pcre2_get_ovector_pointer_16(data.get());
    std::optional<LineFilter> const& filter = impl_->lineFilter;

    // The matches in [start, end), searched with the subject cut at `end`; whether the
    // collection goes on after them.
    auto searchWindow = [&](std::size_t start, std::size_t end) {
        std::u16string_view const visible = subject.substr(0, end);
        while (start <= end) {
            int const rc = budget.Match(impl_->code.get(), visible, start, data.get());
            if (rc == PCRE2_ERROR_NOMATCH) {
                return true;
            }
            // A limit reached: the collection ends here.
            if (rc <= 0) {
                return false;
            }
            matches.push_back(RecordOf(ovector, pairs));
            if (!global) {
                return false;
            }
            // Behind a non-empty match the next search starts at its end; after an empty one a
            // code unit later, without first trying a non-empty match at the same place.
            MatchSpan const whole = matches.back().whole;
            start = whole.end > whole.start ? whole.end : whole.start + 1;
            if (filter && filter->Find(visible, start) == std::u16string_view::npos) {
                return true;
            }
        }
        return true;
    };

    if (!filter) {
        (void)searchWindow(0, subject.size());
        return matches;
    }
    // Only the lines that hold the required run can hold a match; no match reaches past its line.
    std::size_t start = 0;
    while (start < subject.size()) {
        std::size_t const at = filter->Find(subject, start);
        if (at == std::u16string_view::npos) {
            break;
        }
        std::size_t const breakBefore = subject.substr(start, at - start).rfind(u'\n');
        std::size_t const lineStart = breakBefore == std::u16string_view::npos ? start : start + breakBefore + 1;
        std::size_t const lineEnd = std::min(subject.find(u'\n', at), subject.size());
        if (!searchWindow(lineStart, lineEnd)) {
            break;
        }
        start = lineEnd + 1;
    }
    return matches;
}

} // namespace platform::regexp
