/*
 * Splits C or assembler text into tokens that are views into that text, so no token is copied.
 * Lexer::next() drives the work: it skips blanks, comments and splices, hands directives to
 * mConditionals when reading C with one set, and drops tokens from groups that are not compiled.
 * An #include swaps in the other file's text and stacks the present place, which leaveInclude()
 * restores. The skip functions share mAt, mLine and mAtLineStart, and must move them together for
 * line numbers and directive detection to hold. The free functions turn number tokens into values,
 * and nothing where the spelling is wrong.
 */
#include "core/formats/sourcetables/sourcelexer.h"

#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/includeresolver.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/model/visibletext.h"

#include <algorithm>

namespace quillgrid {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The underscore counts as a letter; bytes outside ASCII do not, so skipToken() takes those one at
// a time as punctuation unless they stand in quotes or comments.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

// Gives -1 for a character that is no hexadecimal digit, which digitValue() relies on to refuse
// it; smaller bases are checked there, not here.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

/// The value of `digits` in `base`, saturated far above 255; nothing for a wrong digit.
std::optional<std::uint32_t> digitValue(std::string_view digits, unsigned base)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || unsigned(digit) >= base)
            return std::nullopt;
        // Capping at every step keeps the arithmetic inside 32 bits: the largest value before the
        // cap is 1048576 * 16 + 15 = 16777231. A number of any length therefore ends at 1048576 at
        // most instead of wrapping round to a small, plausible one.
        value = std::min<std::uint32_t>(value * base + digit, 1U << 20);
    }
    return value;
}

std::string withoutDigitSeparators(std::string_view text)
{
    std::string plain(text);
    plain.erase(std::remove(plain.begin(), plain.end(), '\''), plain.end());
    return plain;
}

// `start` must be given in lower case, as only `text` is folded. Setting bit 0x20 turns 'X' into
// 'x' and leaves the digit '0' (0x30) as it is, so "0X1F" matches "0x".
bool startsWithLower(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (char(text[i] | 0x20) != start[i])
            return false;
    }
    return true;
}

} // namespace

std::string lineText(int line)
{
    return "line " + std::to_string(line) + ": ";
}

// Suffixes go first, which is harmless to hexadecimal since u and l are not digits of it. Then the
// prefix picks the base: "0x1Fu" gives 31, "010" gives 8, "1'000" gives 1000. "08" and a bare "0x"
// give nothing.
std::optional<std::uint32_t> cNumber(std::string_view token)
{
    // A copy only when there are separators to take out: a number may be most of a file.
    std::string plain;
    std::string_view text = token;
    if (token.find('\'') != std::string_view::npos) {
        plain = withoutDigitSeparators(token);
        text = plain;
    }
    while (!text.empty() &&
           (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
        text.remove_suffix(1);
    if (startsWithLower(text, "0x"))
        return digitValue(text.substr(2), 16);
    if (startsWithLower(text, "0b"))
        return digitValue(text.substr(2), 2);
    // A lone "0" must not come here: its substring would be empty and so no number. It falls
    // through to decimal and gives 0.
    if (text.size() > 1 && text[0] == '0')
        return digitValue(text.substr(1), 8);
    return digitValue(text, 10);
}

// Takes a capital B and one to eight binary digits, so "B00000101" gives 5. The token reaches here
// as an identifier, because it starts with a letter.
std::optional<std::uint32_t> arduinoBinary(std::string_view token)
{
    if (token.size() < 2 || token.size() > 9 || token[0] != 'B')
        return std::nullopt;
    return digitValue(token.substr(1), 2);
}

// The order of the tests decides between spellings that overlap. "0b1h" is hexadecimal 177 because
// the h suffix is tried before the 0b prefix, while "0x1b" is 27 because its x rules out the
// binary suffix. A leading zero does not mean octal here: "010" is 10.
std::optional<std::uint32_t> asmNumberValue(std::string_view text)
{
    const char last = text.empty() ? '\0' : text.back();
    if ((last == 'h' || last == 'H') && !text.empty() && isDigit(text[0]))
        return digitValue(text.substr(0, text.size() - 1), 16);
    if (!text.empty() && text[0] == '$')
        return digitValue(text.substr(1), 16);
    if (!text.empty() && text[0] == '%')
        return digitValue(text.substr(1), 2);
    // 00111110b: binary by its suffix, as hexadecimal is by "h".
    if ((last == 'b' || last == 'B') && text.size() > 1 &&
        text.find_first_not_of("01") == text.size() - 1)
        return digitValue(text.substr(0, text.size() - 1), 2);
    if (startsWithLower(text, "0x"))
        return digitValue(text.substr(2), 16);
    if (startsWithLower(text, "0b"))
        return digitValue(text.substr(2), 2);
    return digitValue(text, 10);
}

Token Lexer::next()
{
    // At an included file's end, the file that includes it goes on.
    while (mAt < mText.size() || leaveInclude()) {
        const char c = mText[mAt];
        if (isLineEnd(c)) {
            // The token's text is one byte even for CR LF; skipLineEnd() then passes the whole
            // pair. Line ends are returned from groups that are not compiled too, so a caller can
            // still count lines.
            Token token{TokenKind::LineEnd, mText.substr(mAt, 1), mLine};
            skipLineEnd();
            return token;
        }
        if (isBlank(c)) {
            ++mAt;
            continue;
        }
        if (mAtLineStart && c == '#') {
            if (mConditionals && mLanguage == SourceLanguage::C) {
                if (!directive()) {
                    mError = placeText() + mError;
                    return {TokenKind::Error, {}, mLine};
                }
            } else {
                skipDirective();
            }
            continue;
        }
        // Comments and splices are blanks: a # after them at a line's start begins a directive.
        const char after = mAt + 1 < mText.size() ? mText[mAt + 1] : '\0';
        if (c == '/' && after == '/') {
            lineComment(2);
            continue;
        }
        if (c == ';' && mLanguage == SourceLanguage::Assembler) {
            lineComment(1);
            continue;
        }
        if (c == '/' && after == '*') {
            if (!blockComment()) {
                mError = placeText() + mError;
                return {TokenKind::Error, {}, mLine};
            }
            continue;
        }
        // Only a backslash with nothing but blanks before a line end is a splice; elsewhere, and
        // at the very end of the text, it becomes punctuation.
        if (c == '\\' && mLanguage == SourceLanguage::C && spliceAfter(mAt + 1)) {
            skipSplice();
            continue;
        }
        mAtLineStart = false;
        const std::size_t start = mAt;
        const TokenKind kind = skipToken(c, after);
        if (isActive())
            return {kind, mText.substr(start, mAt - start), mLine};
    }
    // mFinished makes the check for an open #if group run once: the first call may return Error,
    // and later calls return End.
    if (mConditionals && !mFinished) {
        mFinished = true;
        if (const Result<void> finished = mConditionals->finish(); !finished) {
            mError = finished.error();
            return {TokenKind::Error, {}, mLine};
        }
    }
    return {TokenKind::End, {}, mLine};
}

// passOverCode() is a shortcut that stops at possible matches; next() still does the real reading,
// so directives, comments and inactive groups are treated as usual. Error is returned like End,
// and the caller has to tell them apart.
Token Lexer::nextIdentifierStarting(std::initializer_list<std::string_view> starts)
{
    for (;;) {
        passOverCode(starts);
        const Token token = next();
        if (token.kind == TokenKind::End || token.kind == TokenKind::Error)
            return token;
        if (token.kind == TokenKind::Identifier) {
            for (const std::string_view start : starts) {
                if (token.text.substr(0, start.size()) == start)
                    return token;
            }
        }
    }
}

// Must split C text just as next() does, hence the shared nameEnd() and numberEnd(). It stops
// before whatever changes more than mAt and mAtLineStart: line ends, directives, comments, splices
// and quotes. It need not ask isActive(), since what it passes over is never returned.
void Lexer::passOverCode(std::initializer_list<std::string_view> starts)
{
    const auto mayStart = [&](char c) {
        for (const std::string_view start : starts) {
            if (!start.empty() && start[0] == c)
                return true;
        }
        return false;
    };
    // Assembler's names and numbers have other rules: next() takes each of them.
    if (mLanguage != SourceLanguage::C)
        return;
    while (mAt < mText.size()) {
        const char c = mText[mAt];
        if (isBlank(c)) {
            ++mAt;
            continue;
        }
        if (isLetter(c)) {
            if (mayStart(c))
                return;
            mAt = nameEnd(mAt);
        } else if (isDigit(c)) {
            // The number is passed whole, so the letters in 0xAB are not taken for the start of a
            // name, nor the separator in 1'000 for an opening quote.
            mAt = numberEnd(mAt);
        } else if (isLineEnd(c) || c == '#' || c == '/' || c == '\\' || c == '"' || c == '\'') {
            return;
        } else {
            ++mAt;
        }
        mAtLineStart = false;
    }
}

bool Lexer::isActive() const
{
    return !mConditionals || mConditionals->active();
}

// Expects `c` at mAt and `after` as the byte behind it, or NUL at the end. Each path moves mAt by
// at least one byte, which keeps next() from looping in place.
TokenKind Lexer::skipToken(char c, char after)
{
    const bool assembler = mLanguage == SourceLanguage::Assembler;
    if (c == '"' || c == '\'') {
        ++mAt;
        // A backslash takes the next byte with it, so \" does not close the string. A quote left
        // open stops before the line end, which then still gives its own token.
        while (mAt < mText.size() && !isLineEnd(mText[mAt]) && mText[mAt] != c)
            mAt +=
                mText[mAt] == '\\' && mAt + 1 < mText.size() && !isLineEnd(mText[mAt + 1]) ? 2 : 1;
        if (mAt < mText.size() && mText[mAt] == c)
            ++mAt;
        return TokenKind::Text;
    }
    // In assembler `$` and `%` may also be operators, so they begin a number only when a fitting
    // digit follows: "$FF" is one token, "% 5" is two.
    const bool asmPrefix = assembler && ((c == '$' && digitValue({&after, 1}, 16)) ||
                                         (c == '%' && (after == '0' || after == '1')));
    if (isDigit(c) || asmPrefix) {
        mAt = numberEnd(mAt);
        return TokenKind::Number;
    }
    if (isLetter(c) || (assembler && c == '.' && isLetter(after))) {
        mAt = nameEnd(mAt);
        return TokenKind::Identifier;
    }
    ++mAt;
    return TokenKind::Punctuation;
}

// The first byte is passed untested because it may be `$` or `%`. Letters are taken greedily, so
// "12abc" is a single token that cNumber() refuses, rather than a 12 followed by a name.
std::size_t Lexer::numberEnd(std::size_t at) const
{
    const bool assembler = mLanguage == SourceLanguage::Assembler;
    ++at;
    while (at < mText.size() &&
           (isLetter(mText[at]) || isDigit(mText[at]) || (!assembler && digitSeparatorAt(at))))
        ++at;
    return at;
}

std::size_t Lexer::nameEnd(std::size_t at) const
{
    const bool assembler = mLanguage == SourceLanguage::Assembler;
    ++at;
    while (at < mText.size() && (isLetter(mText[at]) || isDigit(mText[at]) || mText[at] == '$' ||
                                 (assembler && mText[at] == '.')))
        ++at;
    return at;
}

// An apostrophe belongs to the number only with a digit or letter right behind it.
bool Lexer::digitSeparatorAt(std::size_t at) const
{
    return mText[at] == '\'' && at + 1 < mText.size() &&
           (isDigit(mText[at + 1]) || isLetter(mText[at + 1]));
}

// Requires mAt to be on a line end. CR LF counts as one line; counting both bytes would put every
// later line number off.
void Lexer::skipLineEnd()
{
    if (mText[mAt] == '\r' && mAt + 1 < mText.size() && mText[mAt + 1] == '\n')
        ++mAt;
    ++mAt;
    ++mLine;
    mAtLineStart = true;
}

bool Lexer::splicedAt(std::size_t at) const
{
    while (at > 0 && isBlank(mText[at - 1]))
        --at;
    return at > 0 && mText[at - 1] == '\\';
}

bool Lexer::spliceAfter(std::size_t at) const
{
    while (at < mText.size() && isBlank(mText[at]))
        ++at;
    return at < mText.size() && isLineEnd(mText[at]);
}

// Call only after spliceAfter() has found the line end, as the loop has no bound of its own. The
// old mAtLineStart is put back because a splice joins lines: a # after it begins a directive only
// if nothing but blanks came before.
void Lexer::skipSplice()
{
    const bool atLineStart = mAtLineStart;
    ++mAt;
    while (!isLineEnd(mText[mAt]))
        ++mAt;
    skipLineEnd();
    mAtLineStart = atLineStart;
}

// Stops on the line end without taking it, so that next() returns it as a token. A spliced line
// end is counted and passed, and the directive goes on.
void Lexer::skipDirective()
{
    while (mAt < mText.size()) {
        if (isLineEnd(mText[mAt])) {
            if (!splicedAt(mAt))
                return;
            skipLineEnd();
            continue;
        }
        ++mAt;
    }
}

bool Lexer::directive()
{
    const Result<DirectiveLine> found = directiveAt(mText, mAt, mLine);
    if (!found) {
        mError = found.error();
        return false;
    }
    const int line = mLine;
    // The place moves behind the directive before include() runs, because include() saves mAt and
    // mLine as the point to return to. `line` keeps the number of the line with the #, for
    // messages.
    mAt = found.value().end;
    mLine += found.value().lineEnds;
    const Result<void> taken =
        mConditionals->directive(found.value().text, line, found.value().whole);
    if (!taken) {
        mError = taken.error();
        return false;
    }
    if (mIncludes && mConditionals->active())
        include(found.value().text, line);
    return true;
}

void Lexer::include(std::string_view directive, int line)
{
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < directive.size() && isDirectiveBlank(directive[at]))
            ++at;
    };
    skipBlanks();
    // "#include_next" passes this test but is dropped below, since an underscore and not a quote
    // follows. The <...> form is dropped there as well, without a note.
    if (directive.compare(at, 7, "include") != 0)
        return;
    at += 7;
    skipBlanks();
    const std::size_t end = directive.find('"', at + 1);
    if (at >= directive.size() || directive[at] != '"' || end == std::string_view::npos)
        return;
    const std::string_view name = directive.substr(at + 1, end - at - 1);
    const auto passOver = [&](const std::string &why) {
        // The first says what is wrong; a loop of includes would say it at every turn.
        if (!mIncludeNoted)
            addImportNote(placeText() + lineText(line) + "#include \"" + quotedToken(name) +
                          "\" not read: " + why);
        mIncludeNoted = true;
    };
    if (mOuter.size() >= std::size_t(kIncludeDepthLimit))
        return passOver("includes nested deeper than " + std::to_string(kIncludeDepthLimit));
    if (mIncluded.size() >= std::size_t(kIncludeFileLimit))
        return passOver("more than " + std::to_string(kIncludeFileLimit) + " files included");
    // The file gets what earlier ones left of the byte limit; one included twice counts twice. A
    // failure is noted and reading goes on, while an empty result is passed over silently.
    Result<std::optional<IncludedFile>> file =
        mIncludes->open(name, mPath, kIncludeByteLimit - mIncludedBytes);
    if (!file)
        return passOver(file.error());
    if (!file.value())
        return;
    mIncludedBytes += file.value()->text.size();
    // Each text has its own heap string, kept after the file is left. mText and tokens already
    // returned are views into it, and would dangle if the strings moved when the vector grows.
    mIncluded.push_back(std::make_unique<std::string>(std::move(file.value()->text)));
    mOuter.push_back({mText, mAt, mLine, std::move(mPath)});
    mPath = std::move(file.value()->path);
    mText = *mIncluded.back();
    mAt = 0;
    mLine = 1;
    mAtLineStart = true;
}

bool Lexer::leaveInclude()
{
    if (mOuter.empty())
        return false;
    Place &outer = mOuter.back();
    mText = outer.text;
    mAt = outer.at;
    mLine = outer.line;
    // `outer` refers into mOuter, so the path has to be moved out before pop_back(). mConditionals
    // is not restored: macros defined in the included file stay in force.
    mPath = std::move(outer.path);
    mOuter.pop_back();
    // The #include's own line end comes next.
    mAtLineStart = false;
    return true;
}

std::string Lexer::placeText() const
{
    return mPath.empty() ? std::string() : visibleText(mPath) + ": ";
}

void Lexer::lineComment(std::size_t markerSize)
{
    const int line = mLine;
    mAt += markerSize;
    // Made only for someone to take it.
    const bool kept = mOnComment && isActive();
    std::string text;
    while (mAt < mText.size()) {
        const std::size_t end = std::min(mText.size(), mText.find_first_of("\r\n", mAt));
        if (kept)
            text.append(mText.substr(mAt, end - mAt));
        mAt = end;
        // A C compiler splices the line after a comment that ends in a backslash; the
        // exports guard against it, other files may mean it.
        if (mAt == mText.size() || mLanguage != SourceLanguage::C || !splicedAt(mAt))
            break;
        skipLineEnd();
        mAtLineStart = false;
        text += ' ';
    }
    if (!kept)
        return;
    // Just one leading space goes, the usual one after the marker; further ones belong to the
    // text.
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    mOnComment(line, descriptionOfComment(std::move(text), mLanguage == SourceLanguage::C
                                                               ? SpliceRules::BackslashOrTrigraph
                                                               : SpliceRules::Backslash));
}

bool Lexer::blockComment()
{
    const int line = mLine;
    const std::size_t end = mText.find("*/", mAt + 2);
    if (end == std::string_view::npos) {
        mError = lineText(line) + "a comment that does not end";
        return false;
    }
    // Line ends become spaces, and blanks and line ends at either end go; the text is
    // made once, at its size, as a comment may be most of a large file.
    const std::string_view inside = mText.substr(mAt + 2, end - mAt - 2);
    // A comment in lines that are not compiled is no one's: only its lines count.
    const bool kept = mOnComment && isActive();
    const std::size_t first =
        kept ? inside.find_first_not_of(" \t\v\f\r\n") : std::string_view::npos;
    const std::size_t last = inside.find_last_not_of(" \t\v\f\r\n");
    std::string text;
    if (first != std::string_view::npos)
        text.reserve(last - first + 1);
    // The loop also runs when no one takes the comment, because it counts the lines. The CR of a
    // CR LF is skipped, so the pair adds one line and one space.
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        if (c == '\r' && i + 1 < inside.size() && inside[i + 1] == '\n')
            continue;
        if (isLineEnd(c))
            ++mLine;
        if (first != std::string_view::npos && i >= first && i <= last)
            text += isLineEnd(c) ? ' ' : c;
    }
    mAt = end + 2;
    if (kept)
        mOnComment(line, std::move(text));
    return true;
}

} // namespace quillgrid
