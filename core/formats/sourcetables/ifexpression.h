#pragma once

#include "core/result.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// Object-like macros by name, each with its replacement text (`-D NAME` gives "1").
using MacroTable = std::map<std::string, std::string>;

/// A letter or `_`, which starts a macro's name.
inline bool isMacroNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

/// A letter, `_` or a digit, which goes on with a macro's name.
inline bool isMacroNamePart(char c)
{
    return isMacroNameStart(c) || (c >= '0' && c <= '9');
}

/// A blank or line end, which separates the tokens of a directive.
inline bool isDirectiveBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

/// What a #if expression asks of the macros.
class MacroLookup
{
public:
    /// The replacement of the macro `name`: nothing when there is none; `refusal` set when it is
    /// one that is not expanded.
    virtual std::optional<std::string_view> replacement(std::string_view name,
                                                        Failure &refusal) const = 0;
    virtual bool isDefined(std::string_view name) const = 0;
    /// The parameters of the function-like macro `name`, which replacement() gives the text
    /// after them of; nullptr for any other name.
    virtual const std::vector<std::string> *parameters(std::string_view) const { return nullptr; }

protected:
    ~MacroLookup() = default;
};

/**
 * The value of a #if expression, as C's preprocessor computes it: every signed type is
 * `long long` there and every unsigned one `unsigned long long`. A number with `u` or `U`, or
 * too large for `long long`, is unsigned, and so is the result of an operator with an unsigned
 * operand (the usual arithmetic conversions), but for a shift, which keeps the type of its left
 * operand, and for comparisons, `!`, `&&` and `||`, which give a signed 0 or 1. The value is
 * given as the bits of either type. Division by zero and shifts by less than 0 or by 64 and
 * more are refused, where they are evaluated.
 *
 * `spent` counts the bytes of the expressions read and of the macro replacements expanded, over
 * all the expressions of one text: an expression that takes it past kExpansionLimit fails.
 * A failure names what is wrong, without a line.
 */
Result<long long> evaluateIfExpression(std::string_view expression, const MacroLookup &macros,
                                       std::size_t &spent);

/**
 * The value of a number of a table written as a constant expression of C: as
 * evaluateIfExpression(), but function-like macros are expanded too, a cast such as
 * `(uint8_t)` or `(unsigned char)` takes its operand to the type's bits when it names one of
 * 8 or 16 bits and leaves it as it is otherwise, and a name that is no macro is no number.
 */
Result<long long> evaluateTableValue(std::string_view expression, const MacroLookup &macros,
                                     std::size_t &spent);

/// The value of a #if expression (see Conditionals) with `macros` defined; a failure names
/// what is wrong, without a line.
Result<long long> evaluateCondition(std::string_view expression, const MacroTable &macros);

} // namespace quillgrid
