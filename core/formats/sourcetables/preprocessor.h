#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/ifexpression.h"
#include "core/result.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// The deepest nesting of #if groups, and of parentheses and unary operators in an expression.
constexpr int kConditionalDepthLimit = 256;
/// The longest directive that is read (a #if expression, a #define's replacement), in bytes.
constexpr std::size_t kDirectiveLengthLimit = 4096;
/// The bytes that the #if and #elif expressions of one text may come to, all together, each
/// macro's replacement counted as often as it is expanded.
constexpr std::size_t kExpansionLimit = std::size_t(1) << 22;
/// Macros one text may define.
constexpr std::size_t kMacroLimit = std::size_t(1) << 16;

/**
 * The conditional compilation of a C text, directive by directive, as a compiler's
 * preprocessor takes it: which lines are compiled.
 *
 * Takes object-like `#define NAME replacement` and `#undef NAME`; `#if`, `#ifdef`, `#ifndef`,
 * `#elif`, `#elifdef`, `#elifndef`, `#else` and `#endif`. A #if expression is integer
 * arithmetic in 64 bits, signed and unsigned, as in C (see evaluateIfExpression()):
 * `defined NAME` and `defined(NAME)`, numbers and character constants, `! ~ - +`,
 * `* / % + - << >>`, comparisons, `& ^ | && ||`, `?:` and parentheses; a macro's name stands
 * for its replacement, expanded again, an unknown name (and a macro met inside its own
 * replacement) for 0; `true` is 1 and `false` 0, as in C++ and C23. Any other
 * directive (`#include`, `#pragma`, `#error` ...) is passed over, and so is everything in
 * groups that are not compiled, but for the nesting of their #if groups.
 */
class Conditionals
{
public:
    explicit Conditionals(MacroTable macros = {});

    /**
     * One directive: `text` is what follows its `#`, splices joined and comments made blanks;
     * `whole` is false when the directive was longer than kDirectiveLengthLimit and `text` holds
     * only its start. Fails, with "line N: " and the reason, on a directive out of place
     * (#else without #if, #elif after #else), a #if expression that is not one, and the limits.
     */
    Result<void> directive(std::string_view text, int line, bool whole = true);

    /// True where lines are compiled.
    bool active() const { return mGroups.empty() || mGroups.back().active; }

    /// At the end of the text: a #if group still open fails, with its line.
    Result<void> finish() const;

    /// Whether `name` is a macro, object-like or function-like.
    bool isMacro(std::string_view name) const { return mMacros.find(name) != mMacros.end(); }

    /// The value of a table's number written as an expression of the macros defined so far
    /// (see evaluateTableValue()), within the expressions' kExpansionLimit; a failure names
    /// what is wrong, without a line.
    Result<long long> tableValue(std::string_view expression);

private:
    struct Group
    {
        int line = 0;
        /// Whether the group's lines could be compiled at all (every enclosing group is).
        bool outerActive = true;
        /// Whether one of its branches was taken already, and whether the present one is.
        bool taken = false;
        bool active = false;
        bool afterElse = false;
    };

    struct Macro
    {
        /// What follows the name, or a function-like macro's parameters.
        std::string replacement;
        bool functionLike = false;
        /// A function-like macro's, when they are names (else it is known by name only).
        std::optional<std::vector<std::string>> parameters;
        bool whole = true;
    };

    Result<long long> condition(std::string_view directiveName, std::string_view expression,
                                int line, bool whole);
    Result<long long> evaluated(std::string_view expression, bool table);
    Result<bool> isDefined(std::string_view directiveName, std::string_view text, int line) const;
    /// Whether the condition of an #if, #ifdef or #ifndef, or of an #elif of those, holds.
    Result<bool> holds(std::string_view directiveName, std::string_view rest, int line, bool whole);
    Result<void> define(std::string_view text, int line, bool whole);

    std::vector<Group> mGroups;
    std::map<std::string, Macro, std::less<>> mMacros;
    /// What the expressions have taken of kExpansionLimit.
    std::size_t mSpent = 0;
};

/// A directive line of a C text, as Conditionals::directive() takes it.
struct DirectiveLine
{
    /// What follows the `#`, splices joined and comments made blanks, up to
    /// kDirectiveLengthLimit bytes; `whole` is false when there was more.
    std::string text;
    bool whole = true;
    /// Where it ends: at the line end after it (LF, CR LF or CR), or the end of the text.
    std::size_t end = 0;
    /// The line ends inside it, in splices and comments.
    int lineEnds = 0;
};

/// The directive whose `#` is at `text[at]`, on `line`; fails on a comment in it that does
/// not end, with its line.
Result<DirectiveLine> directiveAt(std::string_view text, std::size_t at, int line);

/// `-D NAME[=VALUE]`, repeatable, for the readers of C text: macros set before the text.
FormatOption macroDefinitionOption();

/// Whether an option value of macroDefinitionOption() is valid: each definition NAME or
/// NAME=VALUE, NAME a C identifier; definitions are separated by line ends, blanks or commas.
Result<void> checkMacroDefinitions(const std::string &value);

/// The macros that the options set (option "define"); a failure as checkMacroDefinitions().
Result<MacroTable> macrosOf(const OptionValues &options);

/**
 * The text of a C source as a reader should see it, for readers that take the text whole:
 * the tokens of lines compiled under the macros of `options` ("define"), each on its own
 * line, separated by a blank; directive lines, comments and the lines of groups not compiled
 * are left out, their line ends kept, so a line number of it is one of `text`. Fails as
 * Conditionals does, or on a comment that does not end, with its line.
 */
Result<std::string> activeCText(std::string_view text, const OptionValues &options);

} // namespace quillgrid
