/*
 * Evaluates the integer expressions of #if lines and of table entries, expanding macros on the
 * way. evaluate() cuts the text into tokens with ppTokens(), ExpandedTokens hands them out one at
 * a time with macros replaced, and ExpressionParser pulls them through a one-token lookahead and
 * computes the value while it parses, without building a tree. Tokens are views, so the expression
 * and the replacement texts must outlive the evaluation. The `spent` counter belongs to the caller
 * and is shared by the expressions it is passed to, which bounds their total expansion; nesting is
 * bounded separately.
 */
#include "core/formats/sourcetables/ifexpression.h"

#include "core/formats/sourcetables/macrocall.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace quillgrid {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + quotedToken(text) + "\"";
}

enum class PpKind { Name, Number, Character, Operator };

enum class Op {
    None,
    OrOr,
    AndAnd,
    BitOr,
    BitXor,
    BitAnd,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    ShiftLeft,
    ShiftRight,
    Plus,
    Minus,
    Times,
    Divide,
    Remainder,
    Not,
    Complement,
    Question,
    Colon,
    Open,
    Close,
    Comma,
};

struct PpToken
{
    PpKind kind = PpKind::Operator;
    // Stays None for names, numbers and characters, so the parser can compare `op` without testing
    // `kind` first.
    Op op = Op::None;
    // A view of the expression, of a macro's replacement or of the text made for a call; whoever
    // holds the token relies on that text staying alive.
    std::string_view text;
};

/// The operators, those of two characters first, as the longest one is taken; with the
/// precedence of the binary ones, from || (1) to * / % (10).
const struct
{
    std::string_view text;
    Op op;
    int precedence;
} kOperators[] = {
    {"||", Op::OrOr, 1},      {"&&", Op::AndAnd, 2},     {"==", Op::Equal, 6},
    {"!=", Op::NotEqual, 6},  {"<=", Op::LessEqual, 7},  {">=", Op::GreaterEqual, 7},
    {"<<", Op::ShiftLeft, 8}, {">>", Op::ShiftRight, 8}, {"|", Op::BitOr, 3},
    {"^", Op::BitXor, 4},     {"&", Op::BitAnd, 5},      {"<", Op::Less, 7},
    {">", Op::Greater, 7},    {"+", Op::Plus, 9},        {"-", Op::Minus, 9},
    {"*", Op::Times, 10},     {"/", Op::Divide, 10},     {"%", Op::Remainder, 10},
    {"!", Op::Not, 0},        {"~", Op::Complement, 0},  {"?", Op::Question, 0},
    {":", Op::Colon, 0},      {"(", Op::Open, 0},        {")", Op::Close, 0},
    {",", Op::Comma, 0},
};

// Gives 0 for operators that are not binary, which binary() takes as the end of its operand: ")",
// ":", "?" and "," all stop it that way.
int precedence(Op op)
{
    for (const auto &entry : kOperators) {
        if (entry.op == op)
            return entry.precedence;
    }
    return 0;
}

/// The tokens of a #if expression or of a macro's replacement; a comma only with `commas`,
/// as it separates the arguments of a function-like macro.
Result<std::vector<PpToken>> ppTokens(std::string_view text, bool commas)
{
    std::vector<PpToken> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isDirectiveBlank(c)) {
            ++at;
            continue;
        }
        PpToken token;
        std::size_t end = at + 1;
        if (isMacroNameStart(c)) {
            token.kind = PpKind::Name;
            while (end < text.size() && isMacroNamePart(text[end]))
                ++end;
        } else if (c >= '0' && c <= '9') {
            token.kind = PpKind::Number;
            // Takes more than a valid number on purpose of the error text: "12ab" or "1.5" becomes
            // one token, which integerValue() then refuses as a whole. A quote belongs to the
            // number only when a digit or letter follows it, as in 1'000.
            while (end < text.size() &&
                   (isMacroNamePart(text[end]) || text[end] == '.' ||
                    (text[end] == '\'' && end + 1 < text.size() && isMacroNamePart(text[end + 1]))))
                ++end;
        } else if (c == '\'') {
            token.kind = PpKind::Character;
            // A backslash takes the next character with it, so '\'' does not end at its second
            // quote. The step of two can pass the end of the text, hence the >= in the test below.
            while (end < text.size() && text[end] != '\'')
                end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size())
                return failure(quoted(text.substr(at)) + " does not end");
            ++end;
        } else {
            // The first match wins, so "<<" is found before "<" only because the table lists the
            // two-character operators first.
            for (const auto &entry : kOperators) {
                if (entry.text[0] == c && text.compare(at, entry.text.size(), entry.text) == 0) {
                    token.op = entry.op;
                    end = at + entry.text.size();
                    break;
                }
            }
            if (token.op == Op::None || (token.op == Op::Comma && !commas))
                return failure(quoted(text.substr(at, 1)) + " has no place in an expression");
        }
        token.text = text.substr(at, end - at);
        tokens.push_back(token);
        at = end;
    }
    return tokens;
}

/// A value of a #if expression: the bits of a long long or of an unsigned long long.
struct Value
{
    unsigned long long bits = 0;
    bool isUnsigned = false;

    long long asSigned() const { return (long long)bits; }
    std::string text() const
    {
        return isUnsigned ? std::to_string(bits) : std::to_string(asSigned());
    }
};

// Comparisons and logical operators yield a signed 0 or 1, as in C, whatever the type of their
// operands.
Value truth(bool holds)
{
    return {holds ? 1ULL : 0ULL, false};
}

/// An integer constant of C: 62, 0x3E, 076, 0b111110, with digit separators and suffixes.
std::optional<Value> integerValue(std::string_view text)
{
    std::string digits;
    for (const char c : text) {
        if (c != '\'')
            digits += c;
    }
    bool isUnsigned = false;
    // None of the suffix letters is a hexadecimal digit, so stripping them from the end cannot eat
    // a part of a number such as 0x3F.
    while (!digits.empty() && std::string_view("uUlLzZ").find(digits.back()) != std::string::npos) {
        isUnsigned = isUnsigned || digits.back() == 'u' || digits.back() == 'U';
        digits.pop_back();
    }
    unsigned base = 10;
    std::size_t at = 0;
    // The prefix counts only with a digit after it. A bare "0x" falls through to octal, where the
    // "x" is refused.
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
        // 16 is no digit in any base used here, so a character that matches none of the ranges
        // below is refused by the same test as an 8 in an octal number.
        unsigned digit = 16;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        // Tests for overflow before it happens: value * base + digit fits exactly when value is at
        // most (ULLONG_MAX - digit) / base.
        if (digit >= base || value > (ULLONG_MAX - digit) / base)
            return std::nullopt;
        // For 0x3E the value goes 0, 3, then 3 * 16 + 14 = 62; for 076 it goes 0, 7, then 7 * 8 +
        // 6 = 62.
        value = value * base + digit;
    }
    if (digits.empty())
        return std::nullopt;
    // A constant too big for long long becomes unsigned even without a suffix, so
    // 0xFFFFFFFFFFFFFFFF is not read as -1.
    return Value{value, isUnsigned || value > (unsigned long long)LLONG_MAX};
}

/// A character constant: 'A', or a simple escape such as '\n'.
std::optional<Value> characterValue(std::string_view text)
{
    // ppTokens() only makes a character token with both quotes, so there are always two characters
    // to drop. What is left may be empty, and '' is then refused below.
    const std::string_view inside = text.substr(1, text.size() - 2);
    if (inside.size() == 1 && inside[0] != '\\')
        return Value{(unsigned char)inside[0], false};
    if (inside.size() != 2 || inside[0] != '\\')
        return std::nullopt;
    // Pairs of the letter after the backslash and the character it stands for. Numeric escapes
    // other than \0, such as '\x41', and constants of several characters are not read.
    static const char escapes[] = "n\nt\tr\r0\0a\ab\bf\fv\v\\\\''\"\"??";
    // `sizeof` counts the closing null as well; the bound i + 1 < sizeof keeps that null from
    // being taken as the first half of a pair.
    for (std::size_t i = 0; i + 1 < sizeof escapes; i += 2) {
        if (escapes[i] == inside[1])
            return Value{(unsigned char)escapes[i + 1], false};
    }
    return std::nullopt;
}

Failure spentFailure()
{
    return failure("more than " + std::to_string(kExpansionLimit) +
                   " bytes of expressions, macros expanded");
}

/// The tokens of an expression with its macros expanded as they are met; function-like ones
/// only with `calls` (in a table's numbers), which a #if refuses.
class ExpandedTokens
{
public:
    ExpandedTokens(std::vector<PpToken> tokens, const MacroLookup &macros, std::size_t &spent,
                   bool calls)
        : mMacros(macros), mSpent(spent), mCalls(calls)
    {
        // The bottom frame has no macro name, so isExpanding() passes over it.
        mFrames.push_back({{}, nullptr, std::move(tokens), 0});
    }

    /// The next token, macros expanded; nothing at the end.
    Result<std::optional<PpToken>> next()
    {
        // Each round either returns or pushes a frame. `defined` is handed out as it is, since its
        // operand must be read with raw() before anything replaces it.
        for (;;) {
            std::optional<PpToken> token = raw();
            if (!token || token->kind != PpKind::Name || token->text == "defined" ||
                isExpanding(token->text))
                return token;
            Failure refusal;
            const std::optional<std::string_view> replacement =
                mMacros.replacement(token->text, refusal);
            // Looked at before the missing replacement: a lookup that gives a reason has failed,
            // which differs from a name that is no macro.
            if (!refusal.reason.empty())
                return refusal;
            if (!replacement)
                return token;
            if (mFrames.size() > std::size_t(kConditionalDepthLimit))
                return failure("macros nested deeper than " +
                               std::to_string(kConditionalDepthLimit));
            // Taking the arguments may end the frame whose text the name is a view of.
            const std::string name(token->text);
            std::unique_ptr<std::string> called;
            // The "(" is read with raw(), which moves on to the outer text when a replacement
            // ends. A macro whose text ends in the name of a function-like one can therefore take
            // its arguments from what follows.
            if (const std::vector<std::string> *parameters = mMacros.parameters(name)) {
                // In C it would stay a name, which no number is.
                const std::optional<PpToken> open = raw();
                if (!open || open->op != Op::Open)
                    return failure(quotedToken(name) +
                                   " is a function-like macro, used without arguments");
                Result<std::vector<std::string>> arguments = callArguments(name);
                if (!arguments)
                    return failure(arguments.error());
                Result<std::string> text =
                    macroCallText(name, *parameters, *replacement, arguments.value());
                if (!text)
                    return failure(text.error());
                // On the heap so that the characters stay in place: the tokens are views of them,
                // and a short string held in the frame itself would move whenever `mFrames` grows.
                called = std::make_unique<std::string>(std::move(text).value());
            }
            const std::string_view expanded = called ? std::string_view(*called) : *replacement;
            // The extra 1 makes empty replacements count too, so a long run of them also reaches
            // the limit.
            mSpent += expanded.size() + 1;
            if (mSpent > kExpansionLimit)
                return spentFailure();
            // Tokens are made before the frame is pushed, so a replacement that cannot be read is
            // reported with its macro's name.
            Result<std::vector<PpToken>> tokens = ppTokens(expanded, mCalls);
            if (!tokens)
                return failure("in the macro " + quotedToken(name) + ": " + tokens.error());
            mFrames.push_back({name, std::move(called), std::move(tokens).value(), 0});
        }
    }

    /// The next token as it is written: the operand of `defined`.
    std::optional<PpToken> raw()
    {
        // Finished frames are dropped only when the next token is asked for. With A defined as 1 +
        // A, the frame of A is thus still there when its last token comes up, and isExpanding()
        // leaves that A a name. The bottom frame is never dropped, so back() below is always
        // valid.
        while (mFrames.size() > 1 && mFrames.back().at == mFrames.back().tokens.size()) {
            // Tokens given out may still be views of a call's text.
            if (mFrames.back().text)
                mEnded.push_back(std::move(mFrames.back().text));
            mFrames.pop_back();
        }
        Frame &frame = mFrames.back();
        if (frame.at == frame.tokens.size())
            return std::nullopt;
        return frame.tokens[frame.at++];
    }

private:
    struct Frame
    {
        std::string macro;
        /// The text of a function-like macro's call, which `tokens` are views of.
        std::unique_ptr<std::string> text;
        std::vector<PpToken> tokens;
        std::size_t at = 0;
    };

    /// The arguments of a call whose "(" was just taken, each as its tokens' text, up to the
    /// ")" that closes it.
    Result<std::vector<std::string>> callArguments(std::string_view macro)
    {
        // Starts with one empty argument, so F() yields a single empty argument, not none.
        std::vector<std::string> arguments(1);
        int depth = 0;
        for (;;) {
            const std::optional<PpToken> token = raw();
            if (!token)
                return failure("the call of " + quotedToken(macro) + " does not end");
            if (token->op == Op::Close && depth == 0)
                return arguments;
            // Only commas outside inner parentheses separate: F(a, (b, c)) gives "a" and "( b , c
            // )". Macros in the arguments are not expanded here but when the text of the call is
            // read again as tokens.
            depth += token->op == Op::Open ? 1 : token->op == Op::Close ? -1 : 0;
            if (token->op == Op::Comma && depth == 0) {
                arguments.emplace_back();
                continue;
            }
            std::string &argument = arguments.back();
            mSpent += token->text.size() + 1;
            if (mSpent > kExpansionLimit)
                return spentFailure();
            // The blank keeps neighbouring tokens from running together when the argument is cut
            // into tokens again.
            if (!argument.empty())
                argument += ' ';
            argument += token->text;
        }
    }

    /// A macro met inside its own replacement stays a name, as in C.
    bool isExpanding(std::string_view name) const
    {
        // Searches the whole stack, not just the top, so two macros that name each other stop as
        // well: A to B to A leaves the inner A a name.
        for (const Frame &frame : mFrames) {
            if (!frame.macro.empty() && frame.macro == name)
                return true;
        }
        return false;
    }

    const MacroLookup &mMacros;
    std::size_t &mSpent;
    const bool mCalls;
    std::vector<Frame> mFrames;
    // Grows until the evaluation is over; nothing here is freed earlier, as the parser may hold a
    // token from a call that has already ended.
    std::vector<std::unique_ptr<std::string>> mEnded;
};

/// Reads and evaluates an expression; `live` is false in an operand that is not evaluated
/// (after `0 &&`), where a division by zero or a shift out of range is no fault.
class ExpressionParser
{
public:
    /// `table`: a table's number, where a name is none and casts are read.
    ExpressionParser(ExpandedTokens &tokens, const MacroLookup &macros, bool table)
        : mTokens(tokens), mMacros(macros), mTable(table)
    {
    }

    Result<Value> whole()
    {
        // Reads the longest expression it can; a token left over, as in "1 2", is refused below.
        Result<Value> value = conditional(true);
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
    // Reads a token only when none is held. The end of the expression is held as well, so it can
    // be asked for repeatedly.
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

    void take() { mPeeked.reset(); }

    bool peekIs(Op op)
    {
        const Result<std::optional<PpToken>> token = peek();
        return token && token.value() && token.value()->op == op;
    }

    // Bounds the recursion, and so the use of the call stack. The callers count back down on
    // success only, since a failure ends the whole parse.
    Result<void> deeper()
    {
        if (++mDepth > kConditionalDepthLimit)
            return failure("operators and parentheses nested deeper than " +
                           std::to_string(kConditionalDepthLimit));
        return {};
    }

    // Lowest level of the grammar: a binary expression, optionally followed by "? :". Both
    // branches are always parsed, so bad syntax is refused in either, but only the chosen one is
    // live: 1 ? 2 : 1 / 0 gives 2. Each branch is again a conditional, so a ? b : c ? d : e groups
    // to the right.
    Result<Value> conditional(bool live)
    {
        if (Result<void> depth = deeper(); !depth)
            return failure(depth.error());
        Result<Value> test = binary(1, live);
        // binary() has already looked at the token that stopped it, so this test reads nothing
        // new.
        if (!test || !peekIs(Op::Question)) {
            --mDepth;
            return test;
        }
        take();
        const bool holds = test.value().bits != 0;
        const Result<Value> yes = conditional(live && holds);
        if (!yes)
            return yes;
        if (!peekIs(Op::Colon))
            return failure("\"?\" without \":\"");
        take();
        const Result<Value> no = conditional(live && !holds);
        if (!no)
            return no;
        --mDepth;
        // The two branches are brought to one type, whichever is taken.
        return Value{holds ? yes.value().bits : no.value().bits,
                     yes.value().isUnsigned || no.value().isUnsigned};
    }

    /// Operators of `minimum` precedence and above, left to right.
    Result<Value> binary(int minimum, bool live)
    {
        // Precedence climbing. For 1 + 2 * 3 the "+" (9) reads its right side with minimum 10,
        // which takes 2 * 3 whole and gives 1 + 6 = 7.
        Result<Value> left = unary(live);
        for (;;) {
            if (!left)
                return left;
            const Result<std::optional<PpToken>> next = peek();
            if (!next)
                return failure(next.error());
            if (!next.value() || next.value()->kind != PpKind::Operator)
                return left;
            const Op op = next.value()->op;
            const int level = precedence(op);
            if (level < minimum || level == 0)
                return left;
            take();
            // The right operand of && and || counts only when the left one does not decide.
            const bool holds = left.value().bits != 0;
            const bool rightLive =
                live && !(op == Op::AndAnd && !holds) && !(op == Op::OrOr && holds);
            // The minimum is one higher than the operator's own level, which groups equal
            // operators to the left: in 8 - 3 - 2 the right side stops at the second "-", giving 5
            // and then 3. As the minimum rises with every such call, this recursion needs no count
            // of its own.
            const Result<Value> right = binary(level + 1, rightLive);
            if (!right)
                return right;
            left = apply(op, left.value(), right.value(), rightLive);
        }
    }

    // Combines two values already computed. The logical operators and shifts leave first because
    // they do not bring their operands to a common type; the others become unsigned as soon as one
    // operand is.
    static Result<Value> apply(Op op, Value a, Value b, bool live)
    {
        switch (op) {
        case Op::OrOr:
            return truth(a.bits != 0 || b.bits != 0);
        case Op::AndAnd:
            return truth(a.bits != 0 && b.bits != 0);
        case Op::ShiftLeft:
        case Op::ShiftRight:
            return shift(op, a, b, live);
        default:
            break;
        }
        const bool isUnsigned = a.isUnsigned || b.isUnsigned;
        const auto made = [isUnsigned](unsigned long long bits) { return Value{bits, isUnsigned}; };
        // With one unsigned operand the bits are compared, as in C: -1 < 1u is false, since -1
        // becomes 2^64 - 1.
        const auto less = [isUnsigned](Value x, Value y) {
            return isUnsigned ? x.bits < y.bits : x.asSigned() < y.asSigned();
        };
        switch (op) {
        case Op::BitOr:
            return made(a.bits | b.bits);
        case Op::BitXor:
            return made(a.bits ^ b.bits);
        case Op::BitAnd:
            return made(a.bits & b.bits);
        case Op::Equal:
            return truth(a.bits == b.bits);
        case Op::NotEqual:
            return truth(a.bits != b.bits);
        case Op::Less:
            return truth(less(a, b));
        case Op::Greater:
            return truth(less(b, a));
        case Op::LessEqual:
            return truth(!less(b, a));
        case Op::GreaterEqual:
            return truth(!less(a, b));
        case Op::Plus:
            return made(a.bits + b.bits);
        case Op::Minus:
            return made(a.bits - b.bits);
        case Op::Times:
            return made(a.bits * b.bits);
        default:
            break;
        }
        // "/" and "%"
        if (b.bits == 0)
            return live ? Result<Value>(failure("division by zero")) : Result<Value>(made(0));
        if (isUnsigned)
            return made(op == Op::Divide ? a.bits / b.bits : a.bits % b.bits);
        // The one signed quotient that does not fit: 2^63 has no long long, and the division would
        // be undefined in C++. The quotient wraps back to LLONG_MIN and the remainder is 0.
        if (a.asSigned() == LLONG_MIN && b.asSigned() == -1)
            return made(op == Op::Divide ? a.bits : 0);
        return made((unsigned long long)(op == Op::Divide ? a.asSigned() / b.asSigned()
                                                          : a.asSigned() % b.asSigned()));
    }

    /// A shift keeps the type of its left operand; a signed one shifts its sign in.
    static Result<Value> shift(Op op, Value a, Value b, bool live)
    {
        // Checked here because shifting 64 bits by 64 or more is undefined in C++. In an operand
        // that is not evaluated the result is 0 and no failure.
        if (b.isUnsigned ? b.bits >= 64 : b.asSigned() < 0 || b.asSigned() >= 64) {
            if (live)
                return failure("a shift by " + b.text() + ": shifts are by 0 to 63");
            return Value{0, a.isUnsigned};
        }
        if (op == Op::ShiftLeft)
            return Value{a.bits << b.bits, a.isUnsigned};
        if (a.isUnsigned || a.asSigned() >= 0)
            return Value{a.bits >> b.bits, a.isUnsigned};
        // Inverting before and after fills with ones from the left: -8 >> 1 turns ~(-8) = 7 into
        // 3, and ~3 is -4.
        return Value{~(~a.bits >> b.bits), false};
    }

    // Reads one operand with the signs, casts or parentheses before it. The operand of a prefix
    // operator is read by unary() again, not by binary(), so -2 * 3 is (-2) * 3.
    Result<Value> unary(bool live)
    {
        const Result<std::optional<PpToken>> next = peek();
        if (!next)
            return failure(next.error());
        if (!next.value())
            return failure("the expression ends where a value should be");
        const PpToken token = *next.value();
        take();
        if (token.op == Op::Not || token.op == Op::Complement || token.op == Op::Minus ||
            token.op == Op::Plus) {
            // A long run of prefix operators recurses once for each, so it counts towards the
            // depth; parentheses are counted by conditional().
            if (Result<void> depth = deeper(); !depth)
                return failure(depth.error());
            const Result<Value> operand = unary(live);
            --mDepth;
            if (!operand)
                return operand;
            const Value value = operand.value();
            if (token.op == Op::Not)
                return truth(value.bits == 0);
            if (token.op == Op::Complement)
                return Value{~value.bits, value.isUnsigned};
            return token.op == Op::Minus ? Value{0 - value.bits, value.isUnsigned} : value;
        }
        // In a table a name after "(" means a cast. The lookahead has expanded macros already, so
        // a parenthesised macro that stands for a number shows up here as that number and is read
        // as an ordinary expression.
        if (token.op == Op::Open && mTable) {
            const Result<std::optional<PpToken>> inside = peek();
            if (inside && inside.value() && inside.value()->kind == PpKind::Name)
                return cast(live);
        }
        if (token.op == Op::Open) {
            Result<Value> inside = conditional(live);
            if (!inside)
                return inside;
            if (!peekIs(Op::Close))
                return failure("\"(\" without \")\"");
            take();
            return inside;
        }
        if (token.kind == PpKind::Operator)
            return failure(quoted(token.text) + " where a value should be");
        if (token.kind == PpKind::Number) {
            const std::optional<Value> value = integerValue(token.text);
            if (!value)
                return failure(quoted(token.text) + " is not an integer");
            return *value;
        }
        if (token.kind == PpKind::Character) {
            const std::optional<Value> value = characterValue(token.text);
            if (!value)
                return failure("the character constant " + quoted(token.text) + " is not read");
            return *value;
        }
        if (token.text == "defined")
            return definedOperand();
        if (token.text == "true" || token.text == "false")
            return truth(token.text == "true");
        // A bare name in a table is refused, as a 0 in its place would silently change the data.
        if (mTable)
            return failure(quotedToken(token.text) + " is not a number");
        // A name that is no macro counts as 0 in a #if, but one followed by "(" would leave its
        // arguments unread, so it is named in a failure.
        if (peekIs(Op::Open))
            return failure(quotedToken(token.text) +
                           "(...): a function-like macro, which is not read");
        return Value{};
    }

    /// A cast whose "(" was taken, and its operand: `(uint8_t)0x1F0` is 0xF0.
    Result<Value> cast(bool live)
    {
        unsigned long long mask = ~0ULL;
        for (;;) {
            const Result<std::optional<PpToken>> next = peek();
            if (!next)
                return failure(next.error());
            if (!next.value() || (next.value()->kind != PpKind::Name &&
                                  next.value()->op != Op::Times && next.value()->op != Op::Close))
                return failure("a cast without \")\"");
            const PpToken word = *next.value();
            take();
            if (word.op == Op::Close)
                break;
            // The narrowest word decides and others change nothing: "const unsigned char" gives
            // 0xFF through "char", while "const", "unsigned" and "*" keep all bits.
            mask = std::min(mask, typeMask(word.text));
        }
        if (Result<void> depth = deeper(); !depth)
            return failure(depth.error());
        const Result<Value> operand = unary(live);
        --mDepth;
        if (!operand)
            return operand;
        return Value{operand.value().bits & mask, mask != ~0ULL || operand.value().isUnsigned};
    }

    /// The bits a value cast to a type of that word keeps, all for the types of 32 bits and more.
    static unsigned long long typeMask(std::string_view word)
    {
        for (const std::string_view byte : {"char", "uint8_t", "int8_t", "byte", "u8", "s8", "i8",
                                            "uint8", "int8", "UCHAR", "BYTE"}) {
            if (word == byte)
                return 0xFF;
        }
        for (const std::string_view half : {"short", "uint16_t", "int16_t", "u16", "s16", "i16",
                                            "uint16", "int16", "word", "WORD", "USHORT"}) {
            if (word == half)
                return 0xFFFF;
        }
        return ~0ULL;
    }

    Result<Value> definedOperand()
    {
        // Read past the lookahead with raw(), so that the name is tested and not its replacement.
        // This works only because unary() has taken `defined` and holds no further token; a peeked
        // one would be skipped here.
        std::optional<PpToken> name = mTokens.raw();
        const bool parenthesised = name && name->op == Op::Open;
        if (parenthesised)
            name = mTokens.raw();
        if (!name || name->kind != PpKind::Name)
            return failure("\"defined\" without a macro name");
        if (parenthesised) {
            const std::optional<PpToken> close = mTokens.raw();
            if (!close || close->op != Op::Close)
                return failure("\"defined(\" without \")\"");
        }
        return truth(mMacros.isDefined(name->text));
    }

    ExpandedTokens &mTokens;
    const MacroLookup &mMacros;
    const bool mTable;
    // The outer optional is empty when no token is held; the inner one is empty when the token
    // held is the end of the expression.
    std::optional<std::optional<PpToken>> mPeeked;
    int mDepth = 0;
};

/// The macros of a table given whole, for evaluateCondition().
class TableLookup : public MacroLookup
{
public:
    explicit TableLookup(const MacroTable &macros) : mMacros(macros) {}

    std::optional<std::string_view> replacement(std::string_view name, Failure &) const override
    {
        const auto found = mMacros.find(std::string(name));
        if (found == mMacros.end())
            return std::nullopt;
        // A view into the table itself, which must therefore stay unchanged while the expression
        // is evaluated.
        return std::string_view(found->second);
    }

    bool isDefined(std::string_view name) const override
    {
        return mMacros.count(std::string(name)) > 0;
    }

private:
    const MacroTable &mMacros;
};

} // namespace

namespace {

Result<long long> evaluate(std::string_view expression, const MacroLookup &macros,
                           std::size_t &spent, bool table)
{
    // The expression itself is charged too, so many long expressions without macros also use up
    // the caller's limit.
    spent += expression.size() + 1;
    if (spent > kExpansionLimit)
        return spentFailure();
    Result<std::vector<PpToken>> tokens = ppTokens(expression, table);
    if (!tokens)
        return failure(tokens.error());
    // Blank text gives no tokens and is refused here with a plainer message than the parser's.
    if (tokens.value().empty())
        return failure("no expression");
    ExpandedTokens expandedTokens(std::move(tokens).value(), macros, spent, table);
    ExpressionParser parser(expandedTokens, macros, table);
    const Result<Value> value = parser.whole();
    if (!value)
        return failure(value.error());
    // An unsigned result above LLONG_MAX comes out negative with the same bits, so it is still
    // nonzero when used as a condition.
    return value.value().asSigned();
}

} // namespace

Result<long long> evaluateIfExpression(std::string_view expression, const MacroLookup &macros,
                                       std::size_t &spent)
{
    return evaluate(expression, macros, spent, false);
}

// Differs from a #if in that commas are accepted between macro arguments, casts are read, and a
// name without a replacement is a failure and not 0.
Result<long long> evaluateTableValue(std::string_view expression, const MacroLookup &macros,
                                     std::size_t &spent)
{
    return evaluate(expression, macros, spent, true);
}

Result<long long> evaluateCondition(std::string_view expression, const MacroTable &macros)
{
    std::size_t spent = 0;
    // Each call starts with the full expansion limit. The temporary lookup lives until the call
    // returns, and the result is a plain number that holds no view of it.
    return evaluateIfExpression(expression, TableLookup(macros), spent);
}

} // namespace quillgrid
