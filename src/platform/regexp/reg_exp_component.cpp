/*
 * Holds one pattern with its IgnoreCase, Multiline and Global options, and answers Execute,
 * Replace and Test with a regex that is compiled lazily and kept until the pattern or a case or
 * line option changes. Execute hands its matches to a shared ExecuteResult read by a
 * MatchCollection; Replace rebuilds the subject text around each match.
 */
#include "platform/regexp/reg_exp_component.h"

#include "platform/regexp/compiled_regex_cache.h"
#include "platform/regexp/match_collection.h"
#include "platform/regexp/replacement_template.h"

#include <string>

namespace platform::regexp {

struct RegExpComponent::Impl {
    bool ignoreCase = false;
    bool multiline = false;
    bool global = false;
    std::u16string pattern;
    // Compiled on first use after the pattern or an option that shapes it changed; Global only
    // steers the loop and does not need a new compile.
    std::shared_ptr<CompiledRegex const> compiled;
    // Set once a compile has failed, so that a bad pattern is not compiled again on every call; it
    // stays set until Forget.
    bool rejected = false;

    void Forget()
    {
        compiled.reset();
        rejected = false;
    }

    [[nodiscard]] CompiledRegex const* Regex()
    {
        if (!compiled && !rejected) {
            compiled = SharedCompiledRegex(pattern, RegexOptions{ignoreCase, multiline});
            // A null result means the pattern was refused: each later Execute, Replace or Test
            // returns no value until Forget clears this.
            rejected = !compiled;
        }
        return compiled.get();
    }

    [[nodiscard]] bool* Flag(std::string_view name)
    {
        if (MemberNameIs(name, "IgnoreCase")) {
            return &ignoreCase;
        }
        if (MemberNameIs(name, "Multiline")) {
            return &multiline;
        }
        if (MemberNameIs(name, "Global")) {
            return &global;
        }
        return nullptr;
    }
};

RegExpComponent::RegExpComponent() : impl_(std::make_unique<Impl>()) {}
RegExpComponent::~RegExpComponent() = default;

std::optional<ComValue> RegExpComponent::GetProperty(std::string_view name, std::span<ComValue const> args) const
{
    // No property of the component takes arguments; any argument makes the read fail.
    if (!args.empty()) {
        return std::nullopt;
    }
    if (MemberNameIs(name, "Pattern")) {
        return ComValue(ComString(impl_->pattern));
    }
    if (bool const* flag = impl_->Flag(name)) {
        return ComValue(*flag);
    }
    return std::nullopt;
}

bool RegExpComponent::SetProperty(std::string_view name, ComValue const& value)
{
    if (MemberNameIs(name, "Pattern")) {
        auto text = ToString(value);
        if (!text) {
            return false;
        }
        impl_->pattern = std::u16string(text->View());
        impl_->Forget();
        return true;
    }
    if (bool* flag = impl_->Flag(name)) {
        auto const on = ToBool(value);
        if (!on) {
            return false;
        }
        // Only a real change to IgnoreCase or Multiline drops the compiled regex; setting the
        // value it already has keeps it.
        if (*flag != *on && flag != &impl_->global) {
            impl_->Forget();
        }
        *flag = *on;
        return true;
    }
    return false;
}

std::optional<ComValue> RegExpComponent::Invoke(std::string_view name, std::span<ComValue const> args)
{
    if (MemberNameIs(name, "Execute") && args.size() == 1) {
        auto subject = ToString(args[0]);
        CompiledRegex const* regex = subject ? impl_->Regex() : nullptr;
        if (!regex) {
            return std::nullopt;
        }
        auto result = std::make_shared<ExecuteResult>();
        // The matches are taken from the subject's view before the subject is moved into the
        // result below, so the view still reads the caller's text.
        result->matches = regex->Matches(subject->View(), impl_->global);
        result->subject = std::move(*subject);
        return ComValue(ComRef(std::make_shared<MatchCollection>(std::move(result))));
    }
    if (MemberNameIs(name, "Replace") && args.size() == 2) {
        auto const source = ToString(args[0]);
        auto const replacement = ToString(args[1]);
        CompiledRegex const* regex = source && replacement ? impl_->Regex() : nullptr;
        if (!regex) {
            return std::nullopt;
        }
        std::u16string_view const from = source->View();
        std::u16string out;
        // Where the source has been copied up to, the end of the last match; this relies on the
        // matches coming in increasing order without overlap, because whole.start - copied must
        // not go below zero. For example, "a1b2" with a digit pattern, Global and replacement "#"
        // gives "a", "#", "b", "#", then an empty tail: "a#b#".
        std::size_t copied = 0;
        MatchList const matches = regex->Matches(from, impl_->global);
        for (std::size_t match = 0; match < matches.Count(); ++match) {
            MatchSpan const whole = matches.Whole(match);
            out.append(from.substr(copied, whole.start - copied));
            out += ExpandReplacement(replacement->View(), from, whole, matches.Groups(match));
            copied = whole.end;
        }
        // The text after the last match, or the whole source when nothing matched.
        out.append(from.substr(copied));
        return ComValue(ComString(std::move(out)));
    }
    if (MemberNameIs(name, "Test") && args.size() == 1) {
        auto const subject = ToString(args[0]);
        CompiledRegex const* regex = subject ? impl_->Regex() : nullptr;
        if (!regex) {
            return std::nullopt;
        }
        // Not global: the search stops at the first match.
        return ComValue(regex->Matches(subject->View(), false).Count() != 0);
    }
    return std::nullopt;
}

} // namespace platform::regexp
