/*
 * Decides which parts of a C text are active, keeps the macros its directives define, and
 * evaluates expressions with them. directiveAt() turns a directive's source lines into one text
 * without comments, which is the form Conditionals::directive() reads. There a stack of groups
 * follows the nesting of #if, and directives change the macro table only in active text, so they
 * must come in source order, with finish() after the last one. Macros given as options fill the
 * table first. activeCText() combines the Conditionals with the Lexer to write out the active
 * tokens on their original lines.
 */
#include "core/formats/sourcetables/preprocessor.h"

#include "core/formats/sourcetables/macrocall.h"
#include "core/formats/sourcetables/sourcelexer.h"
#include "core/model/visibletext.h"

#include <utility>

namespace quillgrid {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isDirectiveBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isDirectiveBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// The name at the start of `text` (blanks before it skipped), and what follows it.
std::pair<std::string_view, std::string_view> leadingName(std::string_view text)
{
    text = trimmed(text);
    std::size_t end = 0;
    if (!text.empty() && isMacroNameStart(text[0])) {
        while (end < text.size() && isMacroNamePart(text[end]))
            ++end;
    }
    // The rest begins right after the name, with any blanks there kept, which lets define() tell
    // "F(x)" from "F (x)". Text that does not start with a name gives an empty name and the whole
    // trimmed text.
    return {text.substr(0, end), text.substr(end)};
}

/// The definitions of an option value, each "NAME" or "NAME=VALUE".
std::vector<std::string_view> definitionsOf(std::string_view value)
{
    std::vector<std::string_view> definitions;
    std::size_t at = 0;
    while (at < value.size()) {
        // Blanks and commas separate too, so "A=1,B" is two definitions and a VALUE can hold
        // neither. The array has no closing null, so its length is passed explicitly.
        const char separators[] = {' ', '\t', '\r', ',', kRepeatedOptionSeparator};
        const std::size_t end = std::min(
            value.size(), value.find_first_of(std::string_view(separators, sizeof separators), at));
        if (end > at)
            definitions.push_back(value.substr(at, end - at));
        at = end + 1;
    }
    return definitions;
}

} // namespace

Conditionals::Conditionals(MacroTable macros)
{
    for (auto &[name, replacement] : macros)
        mMacros[name] = Macro{std::move(replacement), false, {}, true};
}

Result<void> Conditionals::directive(std::string_view text, int line, bool whole)
{
    const auto [name, rest] = leadingName(text);
    // Read before the stack changes: for an opening directive this is the state of the text around
    // the new group. For #elif and #else it would be that of the branch before, so those use
    // group.outerActive instead.
    const bool outer = active();
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        if (mGroups.size() >= std::size_t(kConditionalDepthLimit))
            return failure(lineText(line) + "#if groups nested deeper than " +
                           std::to_string(kConditionalDepthLimit));
        Group group;
        group.line = line;
        group.outerActive = outer;
        // In skipped text the condition is not evaluated, so a faulty one does not fail there, but
        // the group is still pushed so that its #endif finds a match.
        if (outer) {
            const Result<bool> held = holds(name, rest, line, whole);
            if (!held)
                return failure(held.error());
            group.active = held.value();
        }
        group.taken = group.active;
        mGroups.push_back(group);
        return {};
    }
    if (name == "elif" || name == "elifdef" || name == "elifndef" || name == "else") {
        if (mGroups.empty())
            return failure(lineText(line) + "#" + std::string(name) + " without #if");
        Group &group = mGroups.back();
        if (group.afterElse)
            return failure(lineText(line) + "#" + std::string(name) + " after #else (line " +
                           std::to_string(group.line) + ")");
        if (name == "else") {
            group.afterElse = true;
            // From here on, messages about this group name the line of its #else.
            group.line = line;
            group.active = group.outerActive && !group.taken;
        } else if (!group.outerActive || group.taken) {
            // Once a branch was taken the condition is not evaluated, so "#elif 1/0" after "#if 1"
            // does not fail.
            group.active = false;
        } else {
            const Result<bool> held = holds(name, rest, line, whole);
            if (!held)
                return failure(held.error());
            group.active = held.value();
        }
        // Once set, it stays set: over #if 0, #elif 1 and #else it goes false, true, true, which
        // leaves the last branch inactive.
        group.taken = group.taken || group.active;
        return {};
    }
    if (name == "endif") {
        if (mGroups.empty())
            return failure(lineText(line) + "#endif without #if");
        mGroups.pop_back();
        return {};
    }
    // Directives from here on have no effect in skipped text. In active text, names other than
    // define and undef reach the end and are accepted without effect.
    if (!outer)
        return {};
    if (name == "define")
        return define(rest, line, whole);
    if (name == "undef") {
        const auto [macro, after] = leadingName(rest);
        if (macro.empty())
            return failure(lineText(line) + "#undef without a macro name");
        const auto found = mMacros.find(macro);
        if (found != mMacros.end())
            mMacros.erase(found);
    }
    return {};
}

Result<void> Conditionals::finish() const
{
    if (mGroups.empty())
        return {};
    return failure(lineText(mGroups.back().line) + "#" +
                   (mGroups.back().afterElse ? "else" : "if") + " without #endif");
}

Result<long long> Conditionals::condition(std::string_view directiveName,
                                          std::string_view expression, int line, bool whole)
{
    const std::string where = lineText(line) + "#" + std::string(directiveName) + ": ";
    // A cut expression might still evaluate, but to another value, so it is refused before that.
    if (!whole)
        return failure(where + "longer than " + std::to_string(kDirectiveLengthLimit) + " bytes");

    const Result<long long> value = evaluated(expression, false);
    if (!value)
        return failure(where + value.error());
    return value;
}

Result<long long> Conditionals::tableValue(std::string_view expression)
{
    return evaluated(expression, true);
}

Result<long long> Conditionals::evaluated(std::string_view expression, bool table)
{
    class Lookup : public MacroLookup
    {
    public:
        Lookup(const std::map<std::string, Macro, std::less<>> &macros, bool table)
            : mMacros(macros), mTable(table)
        {
        }

        std::optional<std::string_view> replacement(std::string_view name,
                                                    Failure &refusal) const override
        {
            const auto found = mMacros.find(name);
            if (found == mMacros.end())
                return std::nullopt;
            const Macro &macro = found->second;
            // For #if every function-like macro is refused, for tables just those whose parameter
            // list define() could not read. The replacement is returned even then, so the caller
            // has to look at `refusal`.
            if (macro.functionLike && !(mTable && macro.parameters))
                refusal =
                    failure(quotedToken(name) + " is a function-like macro, which is not read");
            else if (!macro.whole)
                refusal = failure("the macro " + quotedToken(name) + " is longer than " +
                                  std::to_string(kDirectiveLengthLimit) + " bytes");
            return std::string_view(macro.replacement);
        }

        bool isDefined(std::string_view name) const override
        {
            return mMacros.find(name) != mMacros.end();
        }

        const std::vector<std::string> *parameters(std::string_view name) const override
        {
            const auto found = mMacros.find(name);
            return found != mMacros.end() && found->second.parameters ? &*found->second.parameters
                                                                      : nullptr;
        }

    private:
        const std::map<std::string, Macro, std::less<>> &mMacros;
        const bool mTable;
    };
    // Both kinds of expression add to the same mSpent, so one allowance covers all that this
    // object evaluates. The Lookup refers to mMacros without copying it and lives just for the
    // call.
    return table ? evaluateTableValue(expression, Lookup(mMacros, true), mSpent)
                 : evaluateIfExpression(expression, Lookup(mMacros, false), mSpent);
}

Result<bool> Conditionals::isDefined(std::string_view directiveName, std::string_view text,
                                     int line) const
{
    const auto [name, after] = leadingName(text);
    if (name.empty())
        return failure(lineText(line) + "#" + std::string(directiveName) + " without a macro name");
    return mMacros.find(name) != mMacros.end();
}

Result<bool> Conditionals::holds(std::string_view directiveName, std::string_view rest, int line,
                                 bool whole)
{
    if (directiveName == "if" || directiveName == "elif") {
        const Result<long long> value = condition(directiveName, rest, line, whole);
        if (!value)
            return failure(value.error());
        return value.value() != 0;
    }
    const Result<bool> defined = isDefined(directiveName, rest, line);
    if (!defined)
        return failure(defined.error());
    // Turns the test round for the two "n" forms: for #ifndef an undefined name compares false
    // with false, so the group holds.
    return defined.value() == (directiveName == "ifdef" || directiveName == "elifdef");
}

Result<void> Conditionals::define(std::string_view text, int line, bool whole)
{
    const auto [name, rest] = leadingName(text);
    if (name.empty())
        return failure(lineText(line) + "#define without a macro name");
    if (name == "defined")
        return failure(lineText(line) + "\"defined\" cannot be a macro's name");
    auto found = mMacros.find(name);
    if (found == mMacros.end()) {
        // Only a new name counts against the limit; a macro already there can be redefined when
        // the table is full.
        if (mMacros.size() >= kMacroLimit)
            return failure(lineText(line) + "more than " + std::to_string(kMacroLimit) + " macros");
        found = mMacros.emplace(std::string(name), Macro()).first;
    }
    Macro &macro = found->second;
    // "NAME(" with no blank between makes a function-like macro.
    macro.functionLike = !rest.empty() && rest[0] == '(';
    macro.whole = whole;
    // "#define A" alone gives an empty replacement, not the "1" that the option gives. An earlier
    // definition is overwritten without being compared.
    macro.replacement = std::string(trimmed(rest));
    macro.parameters.reset();
    if (macro.functionLike) {
        // A parameter list that cannot be read is no failure here: the macro stays without
        // parameters and is refused when an expression asks for its replacement.
        if (Result<MacroParameters> parameters = macroParameters(rest); parameters) {
            macro.replacement = std::string(trimmed(parameters.value().replacement));
            macro.parameters = std::move(parameters.value().names);
        }
    }
    return {};
}

Result<DirectiveLine> directiveAt(std::string_view text, std::size_t at, int line)
{
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    // A line end, counted once for CR LF.
    const auto endsLine = [&](std::size_t i) {
        return text[i] == '\n' ||
               (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    };
    // A backslash with only blanks between it and a line end.
    const auto spliceAt = [&](std::size_t i) {
        if (text[i] != '\\')
            return std::size_t(0);
        std::size_t j = i + 1;
        while (j < text.size() &&
               (text[j] == ' ' || text[j] == '\t' || text[j] == '\v' || text[j] == '\f'))
            ++j;
        if (j == text.size() || !isLineEnd(text[j]))
            return std::size_t(0);
        // The length of the whole splice, where 0 means none: for a backslash, a blank and CR LF,
        // j is i + 2 and the result is 4.
        return j + (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1) - i;
    };
    DirectiveLine found;
    const auto keep = [&](char c) {
        // Past the limit characters are dropped but the scan goes on, so `end` and `lineEnds`
        // still cover the whole directive.
        if (found.text.size() < kDirectiveLengthLimit)
            found.text += c;
        else
            found.whole = false;
    };
    // Skips the directive's #, which directive() does not expect in its text.
    ++at;
    while (at < text.size() && !isLineEnd(text[at])) {
        const char c = text[at];
        const char after = at + 1 < text.size() ? text[at + 1] : '\0';
        if (const std::size_t splice = spliceAt(at)) {
            // A splice leaves nothing behind, so a directive's name broken over two lines comes
            // out whole.
            at += splice;
            ++found.lineEnds;
        } else if (c == '/' && after == '*') {
            const std::size_t end = text.find("*/", at + 2);
            if (end == std::string_view::npos)
                return failure(lineText(line + found.lineEnds) + "a comment that does not end");
            for (; at < end; ++at)
                found.lineEnds += endsLine(at) ? 1 : 0;
            at = end + 2;
            keep(' ');
        } else if (c == '/' && after == '/') {
            // To the line's end, and on over splices.
            while (at < text.size() && !isLineEnd(text[at])) {
                if (const std::size_t splice = spliceAt(at)) {
                    at += splice;
                    ++found.lineEnds;
                } else {
                    ++at;
                }
            }
        } else if (c == '"' || c == '\'') {
            keep(c);
            ++at;
            // Comment marks inside a literal are kept as text. An unclosed quote, like the
            // apostrophe in "#error don't", ends at the line's end without a failure.
            while (at < text.size() && !isLineEnd(text[at]) && text[at] != c) {
                if (text[at] == '\\' && at + 1 < text.size() && !isLineEnd(text[at + 1]))
                    keep(text[at++]);
                keep(text[at++]);
            }
            if (at < text.size() && text[at] == c)
                keep(text[at++]);
        } else {
            keep(c);
            ++at;
        }
    }
    found.end = at;
    return found;
}

FormatOption macroDefinitionOption()
{
    FormatOption option{"define",
                        "Macro for #if in C text, NAME or NAME=VALUE (VALUE 1 when left out), "
                        "as a compiler's -D; may be given more than once",
                        {},
                        {}};
    option.letter = 'D';
    option.repeatable = true;
    option.check = checkMacroDefinitions;
    return option;
}

Result<void> checkMacroDefinitions(const std::string &value)
{
    for (const std::string_view definition : definitionsOf(value)) {
        const std::string_view name = definition.substr(0, definition.find('='));
        // The name must fill the whole part before "=": for "A-B=1" leadingName() reads just A, 1
        // character of 3, so the definition is refused.
        const bool identifier = !name.empty() && isMacroNameStart(name[0]) &&
                                leadingName(name).first.size() == name.size();
        if (!identifier)
            return failure("must be NAME or NAME=VALUE, NAME a C identifier (\"" +
                           quotedToken(definition) + "\" is not)");
        if (name == "defined")
            return failure("cannot define \"defined\"");
    }
    return {};
}

Result<MacroTable> macrosOf(const OptionValues &options)
{
    const std::string value = optionValue(options, "define", {});
    if (Result<void> checked = checkMacroDefinitions(value); !checked)
        return failure("-D " + checked.error());
    MacroTable macros;
    for (const std::string_view definition : definitionsOf(value)) {
        // The first "=" splits, so "A=B=C" gives A the text B=C, and "A=" gives it an empty one. A
        // later definition of the same name replaces the earlier.
        const std::size_t equals = definition.find('=');
        if (equals == std::string_view::npos)
            macros[std::string(definition)] = "1";
        else
            macros[std::string(definition.substr(0, equals))] =
                std::string(definition.substr(equals + 1));
    }
    return macros;
}

Result<std::string> activeCText(std::string_view text, const OptionValues &options)
{
    Result<MacroTable> macros = macrosOf(options);
    if (!macros)
        return failure(macros.error());
    Conditionals conditionals(std::move(macros).value());
    Lexer lexer(text, SourceLanguage::C, {}, &conditionals);
    std::string active;
    int line = 1;
    for (;;) {
        const Token token = lexer.next();
        if (token.kind == TokenKind::Error)
            return failure(lexer.error());
        if (token.kind == TokenKind::End)
            break;
        if (token.kind == TokenKind::LineEnd)
            continue;
        for (; line < token.line; ++line)
            active += '\n';
        if (!active.empty() && active.back() != '\n')
            active += ' ';
        active.append(token.text);
    }
    // Adds the lines after the last token, so that skipped text at the end counts too.
    for (; line < lexer.line(); ++line)
        active += '\n';
    return active;
}

} // namespace quillgrid
