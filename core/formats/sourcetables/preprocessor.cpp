/*
 * Decides which parts of a C text are active, by keeping a table of macros and a stack of open #if
 * groups and evaluating the conditions as 64-bit integers. directiveAt() cuts a directive out of
 * the text, Conditionals::directive() acts on it, and a condition then passes through ppTokens(),
 * ExpandedTokens and ExpressionParser, which pulls tokens one at a time. Tokens are views into the
 * directive text and the stored replacements, so both must stay unchanged during an evaluation.
 * Length, nesting, macro count and expansion are bounded, and passing a bound is a failure with a
 * message.
 */
#include "core/formats/sourcetables/preprocessor.h"

#include "core/formats/sourcetables/sourcelexer.h"
#include "core/model/visibletext.h"

#include <climits>
#include <optional>
#include <utility>

namespace quillgrid {

namespace {

// Plain ASCII ranges, so the locale has no say and bytes above 127 do not belong to names.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNamePart(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// The name at the start of `text` (blanks before it skipped), and what follows it.
std::pair<std::string_view, std::string_view> leadingName(std::string_view text)
{
    text = trimmed(text);
    // Stays 0 when the text starts with something other than a name: the name is then empty and
    // the trimmed text comes back as the rest. The rest keeps its leading blanks, which define()
    // needs to tell "F(x)" from "F (x)".
    std::size_t end = 0;
    if (!text.empty() && isNameStart(text[0])) {
        while (end < text.size() && isNamePart(text[end]))
            ++end;
    }
    return {text.substr(0, end), text.substr(end)};
}

std::string quoted(std::string_view text)
{
    return "\"" + quotedToken(text) + "\"";
}

enum class PpKind { Name, Number, Character, Operator };

// `text` points into the string given to ppTokens(), which must outlive the token.
struct PpToken
{
    PpKind kind = PpKind::Operator;
    std::string_view text;
};

/// The tokens of a #if expression or of a macro's replacement.
Result<std::vector<PpToken>> ppTokens(std::string_view text)
{
    // Tried before the single characters, so that "<<" is one shift and not two comparisons. A
    // lone "=" is in neither list and is refused.
    static const std::string_view pairs[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
    std::vector<PpToken> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isBlank(c)) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        PpKind kind = PpKind::Operator;
        if (isNameStart(c)) {
            kind = PpKind::Name;
            while (end < text.size() && isNamePart(text[end]))
                ++end;
        } else if (c >= '0' && c <= '9') {
            kind = PpKind::Number;
            // Takes in more than an integer may hold, so that "1.5" or "12ab" stays one token for
            // integerValue() to refuse as a whole. A quote mark belongs to the number only before
            // a name character, as in 1'000.
            while (end < text.size() &&
                   (isNamePart(text[end]) || text[end] == '.' ||
                    (text[end] == '\'' && end + 1 < text.size() && isNamePart(text[end + 1]))))
                ++end;
        } else if (c == '\'') {
            kind = PpKind::Character;
            // A backslash skips the character after it, so the middle quote of '\'' does not end
            // the constant. The skip can step past the end of the text, hence the >= below.
            while (end < text.size() && text[end] != '\'')
                end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size())
                return failure(quoted(text.substr(at)) + " does not end");
            ++end;
        } else if (text.compare(at, 2, pairs[0]) == 0 || text.compare(at, 2, pairs[1]) == 0 ||
                   text.compare(at, 2, pairs[2]) == 0 || text.compare(at, 2, pairs[3]) == 0 ||
                   text.compare(at, 2, pairs[4]) == 0 || text.compare(at, 2, pairs[5]) == 0 ||
                   text.compare(at, 2, pairs[6]) == 0 || text.compare(at, 2, pairs[7]) == 0) {
            end = at + 2;
        } else if (std::string_view("()!~*/%+-<>&^|?:").find(c) == std::string_view::npos) {
            return failure(quoted(text.substr(at, 1)) + " has no place in an expression");
        }
        tokens.push_back({kind, text.substr(at, end - at)});
        at = end;
    }
    return tokens;
}

/// An integer constant of C: 62, 0x3E, 076, 0b111110, with digit separators and suffixes.
std::optional<long long> integerValue(std::string_view text)
{
    std::string digits;
    for (const char c : text) {
        if (c != '\'')
            digits += c;
    }
    // Drops any run of these letters, so 62UL gives 62. None of them is a hexadecimal digit, so
    // 0x3EUL loses nothing but its suffix.
    while (!digits.empty() && std::string_view("uUlLzZ").find(digits.back()) != std::string::npos)
        digits.pop_back();
    unsigned base = 10;
    std::size_t at = 0;
    // The size test needs a digit after the prefix: "0x" alone falls through to octal, where the x
    // is refused. A single "0" stays decimal, and 076 is read as 7 * 8 + 6 = 62.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        at = 2;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
        base = 2;
        at = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
        at = 1;
    }
    unsigned long long value = 0;
    for (; at < digits.size(); ++at) {
        const char c = digits[at];
        // 16 is no digit in any of the bases, so a character outside the three ranges below is
        // refused.
        unsigned digit = 16;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        // Tests for overflow before multiplying: value * base + digit fits exactly when value is
        // at most (ULLONG_MAX - digit) / base.
        if (digit >= base || value > (ULLONG_MAX - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    if (digits.empty())
        return std::nullopt;
    // Constants above LLONG_MAX turn negative: 0xFFFFFFFFFFFFFFFF reads as -1.
    return (long long)value;
}

/// A character constant: 'A', or a simple escape such as '\n'.
std::optional<long long> characterValue(std::string_view text)
{
    // ppTokens() hands over constants with both quotes, so the size is at least 2. An empty '' and
    // a constant of several characters give nothing.
    const std::string_view inside = text.substr(1, text.size() - 2);
    // The cast keeps bytes above 127 positive, whether or not char is signed.
    if (inside.size() == 1 && inside[0] != '\\')
        return (unsigned char)inside[0];
    if (inside.size() != 2 || inside[0] != '\\')
        return std::nullopt;
    // Pairs of an escape letter and the byte it stands for. One of those bytes is zero, so the
    // length must come from sizeof, not from a search for the terminator.
    static const char escapes[] = "n\nt\tr\r0\0a\ab\bf\fv\v\\\\''\"\"??";
    for (std::size_t i = 0; i + 1 < sizeof escapes; i += 2) {
        if (escapes[i] == inside[1])
            return (unsigned char)escapes[i + 1];
    }
    return std::nullopt;
}

/// What a #if expression may ask of the macros.
struct MacroLookup
{
    /// The replacement of a macro: nothing when `name` is none.
    virtual std::optional<std::string_view> replacement(std::string_view name,
                                                        Failure &refusal) const = 0;
    // Has no way to refuse: `defined` may ask about a macro whose replacement could not be used.
    virtual bool isDefined(std::string_view name) const = 0;

protected:
    // Protected and not virtual: a lookup is used through this base but cannot be deleted through
    // it.
    ~MacroLookup() = default;
};

/// The tokens of an expression with its macros expanded as they are met.
class ExpandedTokens
{
public:
    // `expanded` is the caller's running total and is added to, so one limit can span several
    // expressions. `macros` and `expanded` must outlive this object.
    ExpandedTokens(std::vector<PpToken> tokens, const MacroLookup &macros, std::size_t &expanded)
        : mMacros(macros), mExpanded(expanded)
    {
        mFrames.push_back({{}, std::move(tokens), 0});
    }

    /// The next token, macros expanded; nothing at the end.
    Result<std::optional<PpToken>> next()
    {
        // A macro pushes its replacement as a new frame and the loop reads on from there, so a
        // replacement that starts with another macro is expanded in turn. An empty replacement
        // yields no token: with EMPTY defined as nothing, "EMPTY 1" gives 1.
        for (;;) {
            std::optional<PpToken> token = raw();
            // `defined` passes through so that the parser can fetch its operand with raw(),
            // unexpanded.
            if (!token || token->kind != PpKind::Name || token->text == "defined" ||
                isExpanding(token->text))
                return token;
            Failure refusal;
            const std::optional<std::string_view> replacement =
                mMacros.replacement(token->text, refusal);
            // Tested before the replacement, since a lookup may fill in both.
            if (!refusal.reason.empty())
                return refusal;
            if (!replacement)
                return token;
            if (mFrames.size() > std::size_t(kConditionalDepthLimit))
                return failure("macros nested deeper than " +
                               std::to_string(kConditionalDepthLimit));
            // The extra 1 makes empty replacements count as well. The total stops macros that each
            // name the next one twice, where the text doubles with every level although the
            // nesting stays shallow.
            mExpanded += replacement->size() + 1;
            if (mExpanded > kExpansionLimit)
                return failure("the expressions expand to more than " +
                               std::to_string(kExpansionLimit) + " bytes of macros");
            Result<std::vector<PpToken>> tokens = ppTokens(*replacement);
            if (!tokens)
                return failure("in the macro " + quotedToken(token->text) + ": " + tokens.error());
            mFrames.push_back({token->text, std::move(tokens).value(), 0});
        }
    }

    /// The next token as it is written: the operand of `defined`.
    std::optional<PpToken> raw()
    {
        // Finished frames go before the next token is looked at, so in "A + A" the second A is
        // expanded again. The bottom frame, the expression itself, stays, so back() is valid even
        // at the end.
        while (mFrames.size() > 1 && mFrames.back().at == mFrames.back().tokens.size())
            mFrames.pop_back();
        Frame &frame = mFrames.back();
        if (frame.at == frame.tokens.size())
            return std::nullopt;
        return frame.tokens[frame.at++];
    }

private:
    // One text being read: the expression at the bottom, macro replacements above it.
    struct Frame
    {
        // Empty for the expression itself.
        std::string_view macro;
        std::vector<PpToken> tokens;
        // Index of the next token to hand out.
        std::size_t at = 0;
    };

    /// A macro met inside its own replacement stays a name, as in C.
    bool isExpanding(std::string_view name) const
    {
        // With A defined as "A + 1", the inner A is left as a name, which unary() reads as 0, so
        // the result is 1.
        for (const Frame &frame : mFrames) {
            if (!frame.macro.empty() && frame.macro == name)
                return true;
        }
        return false;
    }

    const MacroLookup &mMacros;
    std::size_t &mExpanded;
    std::vector<Frame> mFrames;
};

// Sums are done unsigned and brought back here, so that an overflow wraps round instead of being
// undefined as it is for signed numbers.
long long wrapped(unsigned long long value)
{
    return (long long)value;
}

/// Reads and evaluates an expression; `live` is false in an operand that is not evaluated
/// (after `0 &&`), where a division by zero is no fault.
class ExpressionParser
{
public:
    ExpressionParser(ExpandedTokens &tokens, const MacroLookup &macros)
        : mTokens(tokens), mMacros(macros)
    {
    }

    // Reads the one expression and insists that nothing follows it: "1 2" and "1)" are refused.
    Result<long long> whole()
    {
        Result<long long> value = conditional(true);
        if (!value)
            return value;
        Result<std::optional<PpToken>> after = peek();
        if (!after)
            return failure(after.error());
        if (after.value())
            return failure(quoted(after.value()->text) + " after the expression");
        return value;
    }

private:
    // Looks one token ahead without using it up. The end of the expression is remembered like a
    // token, so repeated calls agree until take().
    Result<std::optional<PpToken>> peek()
    {
        if (!mPeeked) {
            Result<std::optional<PpToken>> token = mTokens.next();
            if (!token)
                return token;
            mPeeked = token.value();
        }
        return *mPeeked;
    }

    // Drops the token last peeked; the next peek() fetches a new one.
    void take() { mPeeked.reset(); }

    bool peekIs(std::string_view op)
    {
        const Result<std::optional<PpToken>> token = peek();
        return token && token.value() && token.value()->kind == PpKind::Operator &&
               token.value()->text == op;
    }

    // Bounds the recursion, so that a long run of "(" or "!" ends in a message and not in a stack
    // overflow. conditional() and unary() count themselves here and step back on success; after a
    // failure the parse is over and the count no longer matters. binary() needs no count, as its
    // own nesting ends with the precedence levels.
    Result<void> deeper()
    {
        if (++mDepth > kConditionalDepthLimit)
            return failure("operators and parentheses nested deeper than " +
                           std::to_string(kConditionalDepthLimit));
        return {};
    }

    Result<long long> conditional(bool live)
    {
        if (Result<void> depth = deeper(); !depth)
            return failure(depth.error());
        Result<long long> test = binary(1, live);
        if (!test || !peekIs("?")) {
            --mDepth;
            return test;
        }
        take();
        // Both branches are parsed, but only the chosen one is live, so "1 ? 2 : 1 / 0" gives 2.
        // Recursing for the last operand groups to the right: "0 ? 1 : 0 ? 2 : 3" is 3.
        const Result<long long> yes = conditional(live && test.value() != 0);
        if (!yes)
            return yes;
        if (!peekIs(":"))
            return failure("\"?\" without \":\"");
        take();
        const Result<long long> no = conditional(live && test.value() == 0);
        if (!no)
            return no;
        --mDepth;
        return test.value() != 0 ? yes.value() : no.value();
    }

    // Higher binds tighter. 0 means no binary operator, which is how ")", "?" and ":" end an
    // operand in binary().
    static int precedence(std::string_view op)
    {
        static const struct
        {
            std::string_view op;
            int precedence;
        } table[] = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
                     {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
                     {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
        for (const auto &entry : table) {
            if (entry.op == op)
                return entry.precedence;
        }
        return 0;
    }

    /// Operators of `minimum` precedence and above, left to right.
    Result<long long> binary(int minimum, bool live)
    {
        // Precedence climbing: an operand is read first, then operators are taken for as long as
        // they bind tightly enough.
        Result<long long> left = unary(live);
        for (;;) {
            if (!left)
                return left;
            const Result<std::optional<PpToken>> next = peek();
            if (!next)
                return failure(next.error());
            if (!next.value() || next.value()->kind != PpKind::Operator)
                return left;
            const std::string_view op = next.value()->text;
            const int level = precedence(op);
            if (level < minimum || level == 0)
                return left;
            take();
            // The right operand of && and || counts only when the left one does not decide.
            const bool rightLive =
                live && !(op == "&&" && left.value() == 0) && !(op == "||" && left.value() != 0);
            // One level higher for the right operand makes equal operators group to the left: in
            // "8 - 4 - 2" the right side stops at the second "-", giving 4 and then 2. In "2 + 3 *
            // 4" the "*" is high enough to stay on the right, giving 14.
            const Result<long long> right = binary(level + 1, rightLive);
            if (!right)
                return right;
            left = apply(op, left.value(), right.value(), rightLive);
        }
    }

    // `live` matters for division by zero alone; the other operators have a result for every pair
    // of operands.
    static Result<long long> apply(std::string_view op, long long a, long long b, bool live)
    {
        // Unsigned copies for the operators that may overflow and for the shifts.
        const unsigned long long ua = (unsigned long long)a;
        const unsigned long long ub = (unsigned long long)b;
        if (op == "||")
            return (long long)(a != 0 || b != 0);
        if (op == "&&")
            return (long long)(a != 0 && b != 0);
        if (op == "|")
            return a | b;
        if (op == "^")
            return a ^ b;
        if (op == "&")
            return a & b;
        if (op == "==")
            return (long long)(a == b);
        if (op == "!=")
            return (long long)(a != b);
        if (op == "<")
            return (long long)(a < b);
        if (op == ">")
            return (long long)(a > b);
        if (op == "<=")
            return (long long)(a <= b);
        if (op == ">=")
            return (long long)(a >= b);
        if (op == "+")
            return wrapped(ua + ub);
        if (op == "-")
            return wrapped(ua - ub);
        if (op == "*")
            return wrapped(ua * ub);
        if (op == "<<" || op == ">>") {
            // A negative count shifts the other way; 64 and more shift everything out.
            const bool left = (op == "<<") == (b >= 0);
            // Negating the unsigned copy gives the size of the count even for LLONG_MIN, whose
            // negative does not fit a long long.
            const unsigned long long count = b >= 0 ? ub : 0 - ub;
            if (left)
                return count >= 64 ? 0 : wrapped(ua << count);
            // What remains after shifting everything out to the right is the sign.
            if (count >= 64)
                return a < 0 ? -1 : 0;
            // Fills with the sign by shifting the complement: for -8 >> 1, ~ua is 7, shifted 3,
            // and its complement is -4.
            return a < 0 ? ~wrapped(~ua >> count) : wrapped(ua >> count);
        }
        // "/" and "%"
        if (b == 0)
            return live ? Result<long long>(failure("division by zero")) : Result<long long>(0);
        // This quotient does not fit a long long and the division would be undefined, so the
        // wrapped result is given directly.
        if (a == LLONG_MIN && b == -1)
            return op == "/" ? LLONG_MIN : 0;
        return op == "/" ? a / b : a % b;
    }

    // Reads one value with the signs and negations before it. The operand is read by unary()
    // itself, so these bind tighter than any binary operator: "!0 == 1" compares 1 with 1.
    Result<long long> unary(bool live)
    {
        const Result<std::optional<PpToken>> next = peek();
        if (!next)
            return failure(next.error());
        if (!next.value())
            return failure("the expression ends where a value should be");
        const PpToken token = *next.value();
        take();
        if (token.kind == PpKind::Operator && token.text != "(") {
            if (token.text != "!" && token.text != "~" && token.text != "-" && token.text != "+")
                return failure(quoted(token.text) + " where a value should be");
            if (Result<void> depth = deeper(); !depth)
                return failure(depth.error());
            const Result<long long> operand = unary(live);
            --mDepth;
            if (!operand)
                return operand;
            const long long value = operand.value();
            if (token.text == "!")
                return (long long)(value == 0);
            if (token.text == "~")
                return ~value;
            // Negated unsigned, so that LLONG_MIN wraps to itself.
            return token.text == "-" ? wrapped(0 - (unsigned long long)value) : value;
        }
        if (token.kind == PpKind::Operator) {
            // Parentheses start again at the lowest precedence; conditional() counts the depth.
            Result<long long> inside = conditional(live);
            if (!inside)
                return inside;
            if (!peekIs(")"))
                return failure("\"(\" without \")\"");
            take();
            return inside;
        }
        if (token.kind == PpKind::Number) {
            // Checked even in an operand that is not evaluated: "0 && 1.5" is a failure.
            const std::optional<long long> value = integerValue(token.text);
            if (!value)
                return failure(quoted(token.text) + " is not an integer");
            return *value;
        }
        if (token.kind == PpKind::Character) {
            const std::optional<long long> value = characterValue(token.text);
            if (!value)
                return failure("the character constant " + quoted(token.text) + " is not read");
            return *value;
        }
        // Must come before the peekIs() below: a peek goes through next() and would expand the
        // operand, and raw() would then miss it.
        if (token.text == "defined")
            return definedOperand();
        // Reached only when no macro of that name was expanded first.
        if (token.text == "true" || token.text == "false")
            return (long long)(token.text == "true");
        if (peekIs("("))
            return failure(quotedToken(token.text) +
                           "(...): a function-like macro, which is not read");
        // A name that is no macro counts as 0, as C has it in #if.
        return 0;
    }

    // Takes "defined X" and "defined(X)". It reads with raw() throughout, past the look-ahead, so
    // there must be no peeked token when it is called.
    Result<long long> definedOperand()
    {
        std::optional<PpToken> name = mTokens.raw();
        const bool parenthesised = name && name->text == "(";
        if (parenthesised)
            name = mTokens.raw();
        if (!name || name->kind != PpKind::Name)
            return failure("\"defined\" without a macro name");
        if (parenthesised) {
            const std::optional<PpToken> close = mTokens.raw();
            if (!close || close->text != ")")
                return failure("\"defined(\" without \")\"");
        }
        return (long long)mMacros.isDefined(name->text);
    }

    ExpandedTokens &mTokens;
    const MacroLookup &mMacros;
    // The outer optional is empty when nothing has been peeked; the inner one is empty at the end
    // of the expression.
    std::optional<std::optional<PpToken>> mPeeked;
    int mDepth = 0;
};

/// The macros of a table given whole, for evaluateCondition().
class TableLookup : public MacroLookup
{
public:
    explicit TableLookup(const MacroTable &macros) : mMacros(macros) {}

    // Entries of a plain table carry no marks that could refuse them, so the Failure is left
    // untouched.
    std::optional<std::string_view> replacement(std::string_view name, Failure &) const override
    {
        const auto found = mMacros.find(std::string(name));
        if (found == mMacros.end())
            return std::nullopt;
        return std::string_view(found->second);
    }

    bool isDefined(std::string_view name) const override
    {
        return mMacros.count(std::string(name)) > 0;
    }

private:
    const MacroTable &mMacros;
};

// `expanded` goes in and out: the macro bytes used so far. The empty test sees the text as
// written; an expression of empty macros gets past it and fails in unary() for want of a value.
Result<long long> evaluate(std::string_view expression, const MacroLookup &macros,
                           std::size_t &expanded)
{
    Result<std::vector<PpToken>> tokens = ppTokens(expression);
    if (!tokens)
        return failure(tokens.error());
    if (tokens.value().empty())
        return failure("no expression");
    ExpandedTokens expandedTokens(std::move(tokens).value(), macros, expanded);
    ExpressionParser parser(expandedTokens, macros);
    return parser.whole();
}

/// The definitions of an option value, each "NAME" or "NAME=VALUE".
std::vector<std::string_view> definitionsOf(std::string_view value)
{
    std::vector<std::string_view> definitions;
    std::size_t at = 0;
    while (at < value.size()) {
        // The array has no terminating zero, hence the explicit size. Blanks and commas separate
        // definitions, so a VALUE cannot contain them: "A=1,B C" gives "A=1", "B" and "C".
        const char separators[] = {' ', '\t', '\r', ',', kRepeatedOptionSeparator};
        const std::size_t end = std::min(
            value.size(), value.find_first_of(std::string_view(separators, sizeof separators), at));
        // Separators next to each other make empty pieces, which are passed over.
        if (end > at)
            definitions.push_back(value.substr(at, end - at));
        at = end + 1;
    }
    return definitions;
}

} // namespace

// Macros given from outside are not held to kMacroLimit here, but they count towards it once
// define() adds others.
Conditionals::Conditionals(MacroTable macros)
{
    for (auto &[name, replacement] : macros)
        mMacros[name] = Macro{std::move(replacement), false, true};
}

// Acts on one directive, `text` being what follows the "#". Conditional directives change the
// group stack even in inactive text, so that every #endif finds its own #if. With X defined as 2,
// "#if X == 1" leaves the group untaken, "#elif X == 2" activates and takes it, and "#else" then
// stays inactive.
Result<void> Conditionals::directive(std::string_view text, int line, bool whole)
{
    const auto [name, rest] = leadingName(text);
    // Read before the stack changes: for a new group this is the state of the text around it.
    const bool outer = active();
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        if (mGroups.size() >= std::size_t(kConditionalDepthLimit))
            return failure(lineText(line) + "#if groups nested deeper than " +
                           std::to_string(kConditionalDepthLimit));
        Group group;
        group.line = line;
        group.outerActive = outer;
        // Inside inactive text the condition is not evaluated, so an unreadable one there is no
        // failure.
        if (outer) {
            const Result<bool> held = holds(name, rest, line, whole);
            if (!held)
                return failure(held.error());
            group.active = held.value();
        }
        // Remembers that some branch was active, which keeps the later ones of the group inactive.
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
            // finish() then names the line of the #else rather than that of the #if.
            group.line = line;
            group.active = group.outerActive && !group.taken;
        } else if (!group.outerActive || group.taken) {
            // The condition after a branch already taken is not evaluated, so a division by zero
            // there goes unnoticed.
            group.active = false;
        } else {
            const Result<bool> held = holds(name, rest, line, whole);
            if (!held)
                return failure(held.error());
            group.active = held.value();
        }
        group.taken = group.taken || group.active;
        return {};
    }
    if (name == "endif") {
        if (mGroups.empty())
            return failure(lineText(line) + "#endif without #if");
        mGroups.pop_back();
        return {};
    }
    // From here on the directives act on the macros, which inactive text must not change.
    if (!outer)
        return {};
    if (name == "define")
        return define(rest, line, whole);
    if (name == "undef") {
        const auto [macro, after] = leadingName(rest);
        if (macro.empty())
            return failure(lineText(line) + "#undef without a macro name");
        const auto found = mMacros.find(macro);
        // Removing a macro that does not exist is no failure.
        if (found != mMacros.end())
            mMacros.erase(found);
    }
    return {};
}

// For the end of the text: a group still open is a failure, reported for the innermost one.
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
    // A cut expression could still parse and give a wrong answer, so it is refused unread.
    if (!whole)
        return failure(where + "longer than " + std::to_string(kDirectiveLengthLimit) + " bytes");

    class Lookup : public MacroLookup
    {
    public:
        explicit Lookup(const std::map<std::string, Macro, std::less<>> &macros) : mMacros(macros)
        {
        }

        std::optional<std::string_view> replacement(std::string_view name,
                                                    Failure &refusal) const override
        {
            const auto found = mMacros.find(name);
            if (found == mMacros.end())
                return std::nullopt;
            // Refused wherever the expression names it outside `defined`, even in an operand that
            // is not evaluated.
            if (found->second.functionLike)
                refusal =
                    failure(quotedToken(name) + " is a function-like macro, which is not read");
            else if (!found->second.whole)
                refusal = failure("the macro " + quotedToken(name) + " is longer than " +
                                  std::to_string(kDirectiveLengthLimit) + " bytes");
            return std::string_view(found->second.replacement);
        }

        bool isDefined(std::string_view name) const override
        {
            // True for function-like and over-long macros too, so testing for one works although
            // using it does not.
            return mMacros.find(name) != mMacros.end();
        }

    private:
        const std::map<std::string, Macro, std::less<>> &mMacros;
    };
    // mExpanded belongs to the object, so kExpansionLimit bounds the conditions of the whole text
    // together, not each by itself.
    const Result<long long> value = evaluate(expression, Lookup(mMacros), mExpanded);
    if (!value)
        return failure(where + value.error());
    return value;
}

// Looks at the first name alone; what follows it on the line is ignored.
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
    // Compares the finding with what the directive asks for: for #ifndef and an unknown name,
    // false == false holds.
    return defined.value() == (directiveName == "ifdef" || directiveName == "elifdef");
}

// A second definition of a name replaces the first without a failure, and only new names are held
// to kMacroLimit.
Result<void> Conditionals::define(std::string_view text, int line, bool whole)
{
    const auto [name, rest] = leadingName(text);
    if (name.empty())
        return failure(lineText(line) + "#define without a macro name");
    if (name == "defined")
        return failure(lineText(line) + "\"defined\" cannot be a macro's name");
    auto found = mMacros.find(name);
    if (found == mMacros.end()) {
        if (mMacros.size() >= kMacroLimit)
            return failure(lineText(line) + "more than " + std::to_string(kMacroLimit) + " macros");
        found = mMacros.emplace(std::string(name), Macro()).first;
    }
    Macro &macro = found->second;
    // "NAME(" with no blank between makes a function-like macro.
    macro.functionLike = !rest.empty() && rest[0] == '(';
    // An over-long macro is kept and fails only when a condition uses it, so long macros that no
    // condition names do no harm.
    macro.whole = whole;
    macro.replacement = std::string(trimmed(rest));
    return {};
}

// Reads a directive from the "#" at `at` to the end of its line, joining spliced lines and turning
// block comments into blanks. The result also tells where it stopped and how many line ends it
// crossed, which the caller needs to go on from there with the right line number.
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
        // The length of the whole splice, which is never 0 and so serves as the test too. A
        // backslash, one blank and CR LF give 2 + 2 = 4.
        return j + (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1) - i;
    };
    DirectiveLine found;
    const auto keep = [&](char c) {
        // Past the limit characters are dropped but reading goes on, so `end` and `lineEnds` stay
        // right for a cut directive.
        if (found.text.size() < kDirectiveLengthLimit)
            found.text += c;
        else
            found.whole = false;
    };
    ++at;
    while (at < text.size() && !isLineEnd(text[at])) {
        const char c = text[at];
        const char after = at + 1 < text.size() ? text[at + 1] : '\0';
        // Nothing is kept for a splice, so a name broken across two lines is joined again.
        if (const std::size_t splice = spliceAt(at)) {
            at += splice;
            ++found.lineEnds;
        } else if (c == '/' && after == '*') {
            const std::size_t end = text.find("*/", at + 2);
            if (end == std::string_view::npos)
                return failure(lineText(line + found.lineEnds) + "a comment that does not end");
            // A block comment may run over several lines, and the directive goes on behind it.
            for (; at < end; ++at)
                found.lineEnds += endsLine(at) ? 1 : 0;
            at = end + 2;
            // One blank in its place keeps the tokens on either side apart.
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
            while (at < text.size() && !isLineEnd(text[at]) && text[at] != c) {
                // Keeps the backslash and the next character together, so an escaped quote does
                // not end the literal.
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
    // Stops on the line end without consuming it.
    found.end = at;
    return found;
}

Result<long long> evaluateCondition(std::string_view expression, const MacroTable &macros)
{
    // Starts from 0, so here the expansion limit holds for a single call.
    std::size_t expanded = 0;
    return evaluate(expression, TableLookup(macros), expanded);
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
    // The same check macrosOf() makes, so both refuse the same values.
    option.check = checkMacroDefinitions;
    return option;
}

Result<void> checkMacroDefinitions(const std::string &value)
{
    for (const std::string_view definition : definitionsOf(value)) {
        const std::string_view name = definition.substr(0, definition.find('='));
        // leadingName() must use up the whole piece, so "F(x)=1" is refused at its parenthesis.
        // "=1" fails for its empty name.
        const bool identifier =
            !name.empty() && isNameStart(name[0]) && leadingName(name).first.size() == name.size();
        if (!identifier)
            return failure("must be NAME or NAME=VALUE, NAME a C identifier (" +
                           quoted(definition) + " is not)");
        if (name == "defined")
            return failure("cannot define \"defined\"");
    }
    return {};
}

Result<MacroTable> macrosOf(const OptionValues &options)
{
    const std::string value = optionValue(options, "define", {});
    // Checked here again, so the names below are known to be identifiers even when the option's
    // own check was not run.
    if (Result<void> checked = checkMacroDefinitions(value); !checked)
        return failure("-D " + checked.error());
    MacroTable macros;
    for (const std::string_view definition : definitionsOf(value)) {
        // Splits at the first "=", so "A=B=2" gives A the replacement "B=2", and "A=" gives it an
        // empty one, not 1. Of several definitions of one name the last holds.
        const std::size_t equals = definition.find('=');
        if (equals == std::string_view::npos)
            macros[std::string(definition)] = "1";
        else
            macros[std::string(definition.substr(0, equals))] =
                std::string(definition.substr(equals + 1));
    }
    return macros;
}

// Puts the lexer's tokens together again, with the original line numbers but not the original
// spacing. Any lexer error makes the whole call fail.
Result<std::string> activeCText(std::string_view text, const OptionValues &options)
{
    Result<MacroTable> macros = macrosOf(options);
    if (!macros)
        return failure(macros.error());
    // Declared before the lexer, which is given its address and must not outlive it.
    Conditionals conditionals(std::move(macros).value());
    Lexer lexer(
        text, SourceLanguage::C, [](int, std::string) {}, &conditionals);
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
        // One blank keeps neighbours on a line from running together into a single token.
        if (!active.empty() && active.back() != '\n')
            active += ' ';
        active.append(token.text);
    }
    // Adds the line ends behind the last token, so the line count matches the source to its end.
    for (; line < lexer.line(); ++line)
        active += '\n';
    return active;
}

} // namespace quillgrid
