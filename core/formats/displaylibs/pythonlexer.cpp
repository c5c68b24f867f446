/*
 * Reads Python source one token at a time and decodes the literals it finds. next() skips blanks
 * and joined lines, picks a token's kind from its first bytes and moves mAt past it; make() then
 * cuts the text out of mText as a view, so the source must outlive the tokens. Bracket depth and
 * mStatementStart carry over between calls and decide which line ends count and which tokens start
 * a statement. forEachUnit() and pythonInteger() keep no state and work on the text of a single
 * token.
 */
#include "core/formats/displaylibs/pythonlexer.h"

#include "core/formats/sourcetables/sourcelexer.h"
#include "core/model/utf8.h"

namespace quillgrid {

namespace {

// Bytes from 0x80 up count as name bytes, so a UTF-8 name stays one token. The parameter is
// unsigned because a plain char may be negative there. Digits count too, so next() must test for a
// number first.
bool isNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

/// The string prefixes Python takes, in any case: r, u, b, f and the pairs of r with b or f.
bool isStringPrefix(std::string_view name)
{
    if (name.empty() || name.size() > 2)
        return false;
    std::string lower;
    for (const char c : name)
        lower += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return lower == "r" || lower == "u" || lower == "b" || lower == "f" || lower == "br" ||
           lower == "rb" || lower == "fr" || lower == "rf";
}

/// `count` hexadecimal digits at `at`, or nothing.
std::optional<char32_t> hexDigits(std::string_view body, std::size_t at, std::size_t count)
{
    if (at + count > body.size())
        return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = hexDigitValue(body[at + i]);
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: 7C gives 7, then 7 * 16 + 12 = 124.
        value = value * 16 + char32_t(digit);
    }
    return value;
}

} // namespace

PythonLexer::PythonLexer(std::string_view text) : mText(text)
{
    // A UTF-8 byte order mark is no token. make() knows of it too, so that a token right after it
    // still counts as column 0.
    if (mText.substr(0, 3) == "\xEF\xBB\xBF")
        mAt = 3;
}

// Call it once mAt stands past the token, since the text runs from `start` to mAt.
PythonToken PythonLexer::make(PythonTokenKind kind, std::size_t start, int line)
{
    PythonToken token;
    token.kind = kind;
    token.text = mText.substr(start, mAt - start);
    token.line = line;
    const bool column0 = start == 0 || isLineEnd(mText[start - 1]) ||
                         (start == 3 && mText.substr(0, 3) == "\xEF\xBB\xBF");
    // Comments leave mStatementStart alone, so a line with only a comment ends without a Newline.
    // Any other token clears it, even an indented one, so nothing later on an indented line can
    // pass for a statement of the module.
    if (kind != PythonTokenKind::Comment && kind != PythonTokenKind::Newline) {
        token.startsStatement = mStatementStart && column0;
        mStatementStart = false;
    }
    return token;
}

PythonToken PythonLexer::fail(int line, const std::string &reason)
{
    mError = "line " + std::to_string(line) + ": " + reason;
    // Moving to the end of the text makes the following next() return End, so a caller's loop
    // stops after an error.
    mAt = mText.size();
    PythonToken token;
    token.kind = PythonTokenKind::Error;
    token.line = line;
    return token;
}

// mAt must stand on a \r or \n. The pair \r\n is passed as one line end, which keeps mLine from
// counting it twice.
void PythonLexer::skipLineEnd()
{
    if (mText[mAt] == '\r' && mAt + 1 < mText.size() && mText[mAt + 1] == '\n')
        ++mAt;
    ++mAt;
    ++mLine;
}

// `start` is the first byte of the prefix and `quote` the opening quote; they are equal without a
// prefix. The token gets the line it opens on, even when it spans several.
PythonToken PythonLexer::string(std::size_t start, std::size_t quote, int line)
{
    const char q = mText[quote];
    // An empty string '' has no third quote, so it is taken as a single-quoted one and closes on
    // its second quote.
    const bool triple = quote + 2 < mText.size() && mText[quote + 1] == q && mText[quote + 2] == q;
    mAt = quote + (triple ? 3 : 1);
    for (;;) {
        if (mAt >= mText.size())
            return fail(line, "a string that does not end");
        const char c = mText[mAt];
        if (c == '\0')
            return fail(mLine, "a NUL byte in a string");
        // The character after a backslash never closes the string, in raw strings too, as in
        // Python: r'\'' is one token. An escaped line end goes through skipLineEnd() to keep the
        // line count right.
        if (c == '\\' && mAt + 1 < mText.size()) {
            ++mAt;
            if (isLineEnd(mText[mAt]))
                skipLineEnd();
            else
                ++mAt;
            continue;
        }
        if (isLineEnd(c)) {
            if (!triple)
                return fail(line, "a string that does not end on its line");
            skipLineEnd();
            continue;
        }
        ++mAt;
        if (c != q)
            continue;
        if (!triple)
            break;
        // mAt is already past the first closing quote, so two more must follow; a lone quote
        // inside a triple-quoted string is content.
        if (mAt + 1 < mText.size() && mText[mAt] == q && mText[mAt + 1] == q) {
            mAt += 2;
            break;
        }
    }
    return make(PythonTokenKind::String, start, line);
}

PythonToken PythonLexer::next()
{
    while (mAt < mText.size()) {
        const std::size_t start = mAt;
        const char c = mText[mAt];
        if (c == ' ' || c == '\t' || c == '\f') {
            ++mAt;
            continue;
        }
        // A joined line goes on without a Newline and with mStatementStart as it was, so a
        // continuation in column 0 starts no statement once the line has a token.
        if (c == '\\' && mAt + 1 < mText.size() && isLineEnd(mText[mAt + 1])) {
            ++mAt;
            skipLineEnd();
            continue;
        }
        if (isLineEnd(c)) {
            const int line = mLine;
            // Line ends inside brackets, and those of lines that are blank or hold only a comment,
            // give no token.
            const bool ends = mDepth == 0 && !mStatementStart;
            skipLineEnd();
            if (!ends)
                continue;
            mStatementStart = true;
            PythonToken token;
            token.kind = PythonTokenKind::Newline;
            token.line = line;
            return token;
        }
        if (c == '#') {
            while (mAt < mText.size() && !isLineEnd(mText[mAt]))
                ++mAt;
            PythonToken token = make(PythonTokenKind::Comment, start, mLine);
            token.text.remove_prefix(1);
            return token;
        }
        if (c == '\0')
            return fail(mLine, "a NUL byte, which Python takes nowhere");
        // Takes letters and dots along, so 0x7C, 1.5 and 1j each stay whole for pythonInteger() to
        // judge. A sign is not part of the number: -1 comes as two tokens.
        if (isDigit(c) || (c == '.' && mAt + 1 < mText.size() && isDigit(mText[mAt + 1]))) {
            while (mAt < mText.size() &&
                   (isNameByte(static_cast<unsigned char>(mText[mAt])) || mText[mAt] == '.'))
                ++mAt;
            return make(PythonTokenKind::Number, start, mLine);
        }
        if (c == '\'' || c == '"')
            return string(start, start, mLine);
        if (isNameByte(static_cast<unsigned char>(c))) {
            while (mAt < mText.size() && isNameByte(static_cast<unsigned char>(mText[mAt])))
                ++mAt;
            // The quote must follow the prefix directly: b'x' is one String, while b 'x' is a Name
            // and then a String.
            if (mAt < mText.size() && (mText[mAt] == '\'' || mText[mAt] == '"') &&
                isStringPrefix(mText.substr(start, mAt - start)))
                return string(start, mAt, mLine);
            return make(PythonTokenKind::Name, start, mLine);
        }
        ++mAt;
        if (c == '(' || c == '[' || c == '{')
            ++mDepth;
        else if ((c == ')' || c == ']' || c == '}') && mDepth > 0)
            --mDepth;
        return make(PythonTokenKind::Punctuation, start, mLine);
    }
    PythonToken end;
    end.line = mLine;
    return end;
}

bool isBytesLiteral(std::string_view token)
{
    // Only the prefix is searched: the loop stops at the opening quote, so a b in the contents
    // does not count.
    for (const char c : token) {
        if (c == '\'' || c == '"')
            return false;
        if (c == 'b' || c == 'B')
            return true;
    }
    return false;
}

// The token must be a whole String token, as the search for its opening quote has no other bound.
// Values go out as they are decoded, so `unit` may have been called before a failure is returned.
Result<void> forEachUnit(std::string_view token, const std::function<void(char32_t)> &unit)
{
    std::size_t quote = 0;
    bool raw = false;
    bool bytes = false;
    for (; token[quote] != '\'' && token[quote] != '"'; ++quote) {
        const char c = token[quote];
        raw = raw || c == 'r' || c == 'R';
        bytes = bytes || c == 'b' || c == 'B';
        if (c == 'f' || c == 'F')
            return failure("an f-string is not a constant");
    }
    const char q = token[quote];
    // Six quotes are the least a triple-quoted literal has, so the length test keeps an empty ''
    // or b"" at one quote a side.
    const std::size_t quotes =
        token.size() >= quote + 6 && token[quote + 1] == q && token[quote + 2] == q ? 3 : 1;
    const std::string_view body = token.substr(quote + quotes, token.size() - quote - 2 * quotes);
    for (std::size_t i = 0; i < body.size();) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c >= 0x80) {
            if (bytes)
                return failure("bytes hold only ASCII characters");
            const std::optional<char32_t> character = decodeUtf8(body, i);
            if (!character)
                return failure("a string that is not UTF-8");
            unit(*character);
            continue;
        }
        if (c != '\\' || raw || i + 1 >= body.size()) {
            unit(c);
            ++i;
            continue;
        }
        const char e = body[i + 1];
        // From here `i` stands after the escape letter, and each case moves it past whatever
        // digits it takes.
        i += 2;
        switch (e) {
        case '\r':
            if (i < body.size() && body[i] == '\n')
                ++i;
            break;
        case '\n':
            break;
        case '\\':
        case '\'':
        case '"':
            unit(char32_t(e));
            break;
        case 'a':
            unit(7);
            break;
        case 'b':
            unit(8);
            break;
        case 'f':
            unit(12);
            break;
        case 'n':
            unit(10);
            break;
        case 'r':
            unit(13);
            break;
        case 't':
            unit(9);
            break;
        case 'v':
            unit(11);
            break;
        case 'x': {
            const std::optional<char32_t> value = hexDigits(body, i, 2);
            if (!value)
                return failure("a \\x escape without two hexadecimal digits");
            unit(*value);
            i += 2;
            break;
        }
        case 'u':
        case 'U':
        case 'N':
            if (bytes) {
                unit('\\');
                unit(char32_t(e));
                break;
            }
            if (e == 'N')
                return failure("a \\N{...} escape, which this reader does not know");
            {
                const std::size_t count = e == 'u' ? 4 : 8;
                const std::optional<char32_t> value = hexDigits(body, i, count);
                if (!value || *value > 0x10FFFF)
                    return failure(std::string("a \\") + e + " escape without " +
                                   (e == 'u' ? "four" : "eight") + " hexadecimal digits");
                unit(*value);
                i += count;
            }
            break;
        default:
            // Takes up to three octal digits: \101 gives 1, 8, then 65, and \18 gives 1 followed
            // by the character 8.
            if (e >= '0' && e <= '7') {
                char32_t value = char32_t(e - '0');
                for (int k = 0; k < 2 && i < body.size() && body[i] >= '0' && body[i] <= '7';
                     ++k, ++i)
                    value = value * 8 + char32_t(body[i] - '0');
                if (bytes && value > 0xFF)
                    return failure("an octal escape above \\377 in bytes");
                unit(value);
            } else {
                // An unknown escape keeps its backslash. Stepping back lets the loop decode the
                // next character, which may be several bytes of UTF-8.
                unit('\\');
                --i; // the character after the backslash is itself
            }
        }
    }
    return {};
}

std::optional<std::uint32_t> pythonInteger(std::string_view token)
{
    int base = 10;
    std::size_t at = 0;
    if (token.size() >= 2 && token[0] == '0') {
        // Setting bit 0x20 lowers a letter, so 0X7C reads as 0x7C does.
        const char mark = char(token[1] | 0x20);
        base = mark == 'x' ? 16 : mark == 'o' ? 8 : mark == 'b' ? 2 : 10;
        if (base != 10)
            at = 2;
    }
    if (at == token.size())
        return std::nullopt;
    std::uint64_t value = 0;
    bool lastWasDigit = base != 10; // `_` may follow a base prefix
    bool leadingZero = base == 10 && token[0] == '0';
    for (; at < token.size(); ++at) {
        const char c = token[at];
        if (c == '_') {
            if (!lastWasDigit)
                return std::nullopt;
            lastWasDigit = false;
            continue;
        }
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        // Python 3 has no octal of a leading zero: 07 is an error, 00 is zero.
        if (leadingZero && digit != 0)
            return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        // Capping after each digit keeps the next multiplication well inside 64 bits, while the
        // remaining digits are still checked.
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
        lastWasDigit = true;
    }
    // Refuses an underscore at the end, as in 1_ or 0x_.
    if (!lastWasDigit)
        return std::nullopt;
    return std::uint32_t(value);
}

} // namespace quillgrid
