/*
 * Splits the parameter list off a function-like macro's definition, and builds the text of a call
 * by putting arguments in place of parameter names. The names and replacement that
 * macroParameters() finds are what macroCallText() takes along with a call's arguments. The
 * replacement is scanned once, token by token, so text that comes from an argument is not searched
 * for parameter names again.
 */
#include "core/formats/sourcetables/macrocall.h"

#include "core/formats/sourcetables/ifexpression.h"
#include "core/model/visibletext.h"

#include <algorithm>

namespace quillgrid {

// The replacement in the result is a view into `text` and must be copied to outlive it. "(a, b) a
// + b" gives the names a and b and the replacement " a + b", its leading blank kept.
Result<MacroParameters> macroParameters(std::string_view text)
{
    MacroParameters found;
    std::size_t at = 1;
    const auto skipBlanks = [&] {
        while (at < text.size() && isDirectiveBlank(text[at]))
            ++at;
    };
    skipBlanks();
    if (at < text.size() && text[at] == ')') {
        found.replacement = text.substr(at + 1);
        return found;
    }
    for (;;) {
        skipBlanks();
        const std::size_t start = at;
        if (text.compare(at, 3, "...") == 0) {
            at += 3;
        } else {
            while (at < text.size() && isMacroNamePart(text[at]))
                ++at;
        }
        // Refuses an empty place, as after the comma in "(a,)", and a word that starts with a
        // digit; the test for "." lets "..." through as a name.
        if (at == start || (!isMacroNameStart(text[start]) && text[start] != '.'))
            return failure("a macro parameter that is not a name");
        found.names.emplace_back(text.substr(start, at - start));
        skipBlanks();
        if (at < text.size() && text[at] == ')') {
            found.replacement = text.substr(at + 1);
            return found;
        }
        if (at >= text.size() || text[at] != ',')
            return failure("a macro's parameters without \")\"");
        ++at;
    }
}

Result<std::string> macroCallText(std::string_view macro,
                                  const std::vector<std::string> &parameters,
                                  std::string_view replacement,
                                  const std::vector<std::string> &arguments)
{
    // "F()" gives one empty argument, which a macro of no parameters takes.
    const bool noArguments = arguments.size() == 1 && arguments[0].empty();
    if (arguments.size() != parameters.size() && !(parameters.empty() && noArguments))
        return failure("the macro " + quotedToken(macro) + " takes " +
                       std::to_string(parameters.size()) +
                       (parameters.size() == 1 ? " argument, not " : " arguments, not ") +
                       std::to_string(arguments.size()));
    std::string text;
    std::size_t at = 0;
    while (at < replacement.size()) {
        const char c = replacement[at];
        std::size_t end = at + 1;
        if (isDirectiveBlank(c)) {
            while (end < replacement.size() && isDirectiveBlank(replacement[end]))
                ++end;
            text += ' ';
        } else if (replacement.compare(at, 2, "##") == 0) {
            // Blanks on both sides of ## go, those before it having been written already: with x
            // for a, "a ## 1" grows as "x", "x ", "x" and then "x1".
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            end = at + 2;
            while (end < replacement.size() && isDirectiveBlank(replacement[end]))
                ++end;
        } else if (isMacroNameStart(c)) {
            // Takes the longest name, so a parameter n is not replaced inside a word like "name".
            while (end < replacement.size() && isMacroNamePart(replacement[end]))
                ++end;
            const std::string_view name = replacement.substr(at, end - at);
            const auto parameter = std::find(parameters.begin(), parameters.end(), name);
            if (parameter != parameters.end())
                text += arguments[std::size_t(parameter - parameters.begin())];
            else
                text += name;
        } else if (c >= '0' && c <= '9') {
            // A number with its suffix is one token: the "LU" of "1LU" names no parameter.
            while (end < replacement.size() &&
                   (isMacroNamePart(replacement[end]) || replacement[end] == '.'))
                ++end;
            text += replacement.substr(at, end - at);
        } else if (c == '\'' || c == '"') {
            // An escaped character is stepped over with its backslash, so an escaped quote does
            // not end the literal. This can pass the end of the replacement by one, which the
            // min() below brings back.
            while (end < replacement.size() && replacement[end] != c)
                end += replacement[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, replacement.size());
            text += replacement.substr(at, end - at);
        } else {
            text += c;
        }
        at = end;
    }
    return text;
}

} // namespace quillgrid
