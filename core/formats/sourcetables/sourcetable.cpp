#include "core/formats/sourcetables/sourcetable.h"

#include "core/formats/sourcetables/bytelayout.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <optional>

namespace quillgrid {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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

std::string lineText(int line)
{
    return "line " + std::to_string(line) + ": ";
}

/// The value of `digits` in `base`, saturated far above 255; nothing for a wrong digit.
std::optional<std::uint32_t> digitValue(std::string_view digits, unsigned base)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (isDigit(c))
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        if (digit >= base)
            return std::nullopt;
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
    if (text.size() > 1 && text[0] == '0')
        return digitValue(text.substr(1), 8);
    return digitValue(text, 10);
}

/// Arduino's binary.h: B0 .. B11111111.
std::optional<std::uint32_t> arduinoBinary(std::string_view token)
{
    if (token.size() < 2 || token.size() > 9 || token[0] != 'B')
        return std::nullopt;
    return digitValue(token.substr(1), 2);
}

std::optional<std::uint32_t> asmNumberValue(std::string_view text)
{
    const char last = text.empty() ? '\0' : text.back();
    if ((last == 'h' || last == 'H') && !text.empty() && isDigit(text[0]))
        return digitValue(text.substr(0, text.size() - 1), 16);
    if (!text.empty() && text[0] == '$')
        return digitValue(text.substr(1), 16);
    if (!text.empty() && text[0] == '%')
        return digitValue(text.substr(1), 2);
    if (startsWithLower(text, "0x"))
        return digitValue(text.substr(2), 16);
    if (startsWithLower(text, "0b"))
        return digitValue(text.substr(2), 2);
    return digitValue(text, 10);
}

enum class TokenKind { Identifier, Number, Punctuation, Text, LineEnd, End, Error };

struct Token
{
    TokenKind kind = TokenKind::End;
    std::string_view text;
    int line = 1;
};

/// Splits source text into tokens; comments go to `onComment`, preprocessor lines are skipped.
class Lexer
{
public:
    using CommentSink = std::function<void(int line, std::string text)>;

    Lexer(std::string_view text, SourceLanguage language, CommentSink onComment)
        : mText(text), mLanguage(language), mOnComment(std::move(onComment))
    {
    }

    Token next()
    {
        while (mAt < mText.size()) {
            const char c = mText[mAt];
            if (isLineEnd(c)) {
                Token token{TokenKind::LineEnd, mText.substr(mAt, 1), mLine};
                skipLineEnd();
                return token;
            }
            if (isBlank(c)) {
                ++mAt;
                continue;
            }
            if (mAtLineStart && c == '#') {
                skipDirective();
                continue;
            }
            mAtLineStart = false;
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
                if (!blockComment())
                    return {TokenKind::Error, {}, mLine};
                continue;
            }
            if (c == '\\' && mLanguage == SourceLanguage::C && spliceAfter(mAt + 1)) {
                skipSplice();
                continue;
            }
            return token(c, after);
        }
        return {TokenKind::End, {}, mLine};
    }

    /// Why next() gave an Error token.
    const std::string &error() const { return mError; }

private:
    Token token(char c, char after)
    {
        const std::size_t start = mAt;
        const bool assembler = mLanguage == SourceLanguage::Assembler;
        if (c == '"' || c == '\'') {
            ++mAt;
            while (mAt < mText.size() && !isLineEnd(mText[mAt]) && mText[mAt] != c)
                mAt += mText[mAt] == '\\' && mAt + 1 < mText.size() && !isLineEnd(mText[mAt + 1])
                           ? 2
                           : 1;
            if (mAt < mText.size() && mText[mAt] == c)
                ++mAt;
            return {TokenKind::Text, mText.substr(start, mAt - start), mLine};
        }
        const bool asmPrefix = assembler && ((c == '$' && digitValue({&after, 1}, 16)) ||
                                             (c == '%' && (after == '0' || after == '1')));
        if (isDigit(c) || asmPrefix) {
            ++mAt;
            while (mAt < mText.size() && (isLetter(mText[mAt]) || isDigit(mText[mAt]) ||
                                          (!assembler && digitSeparatorAt(mAt))))
                ++mAt;
            return {TokenKind::Number, mText.substr(start, mAt - start), mLine};
        }
        if (isLetter(c) || (assembler && c == '.' && isLetter(after))) {
            ++mAt;
            while (mAt < mText.size() && (isLetter(mText[mAt]) || isDigit(mText[mAt]) ||
                                          mText[mAt] == '$' || (assembler && mText[mAt] == '.')))
                ++mAt;
            return {TokenKind::Identifier, mText.substr(start, mAt - start), mLine};
        }
        ++mAt;
        return {TokenKind::Punctuation, mText.substr(start, 1), mLine};
    }

    bool digitSeparatorAt(std::size_t at) const
    {
        return mText[at] == '\'' && at + 1 < mText.size() &&
               (isDigit(mText[at + 1]) || isLetter(mText[at + 1]));
    }

    /// Steps over a line end: LF, CR LF or a lone CR, as compilers take them.
    void skipLineEnd()
    {
        if (mText[mAt] == '\r' && mAt + 1 < mText.size() && mText[mAt + 1] == '\n')
            ++mAt;
        ++mAt;
        ++mLine;
        mAtLineStart = true;
    }

    /// True when the line end at `at` follows a backslash and blanks: a line splice.
    bool splicedAt(std::size_t at) const
    {
        while (at > 0 && isBlank(mText[at - 1]))
            --at;
        return at > 0 && mText[at - 1] == '\\';
    }

    /// True when only blanks lie between `at` and a line end: a backslash before `at` splices.
    bool spliceAfter(std::size_t at) const
    {
        while (at < mText.size() && isBlank(mText[at]))
            ++at;
        return at < mText.size() && isLineEnd(mText[at]);
    }

    /// A backslash and the line end after it, which a C compiler takes away: the lines go on
    /// as one, though their numbers still count.
    void skipSplice()
    {
        ++mAt;
        while (!isLineEnd(mText[mAt]))
            ++mAt;
        skipLineEnd();
        mAtLineStart = false;
    }

    /// A preprocessor line (or, in assembler, a comment line of `#`), with its splices.
    void skipDirective()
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

    void lineComment(std::size_t markerSize)
    {
        const int line = mLine;
        mAt += markerSize;
        std::string text;
        while (mAt < mText.size()) {
            const std::size_t end = std::min(mText.size(), mText.find_first_of("\r\n", mAt));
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
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        mOnComment(line,
                   descriptionOfComment(std::move(text), mLanguage == SourceLanguage::C
                                                             ? SpliceRules::BackslashOrTrigraph
                                                             : SpliceRules::Backslash));
    }

    bool blockComment()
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
        const std::size_t first = inside.find_first_not_of(" \t\v\f\r\n");
        const std::size_t last = inside.find_last_not_of(" \t\v\f\r\n");
        std::string text;
        if (first != std::string_view::npos)
            text.reserve(last - first + 1);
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
        mOnComment(line, std::move(text));
        return true;
    }

    std::string_view mText;
    SourceLanguage mLanguage;
    CommentSink mOnComment;
    std::size_t mAt = 0;
    int mLine = 1;
    bool mAtLineStart = true;
    std::string mError;
};

/// Builds tables from numbers and comments, and hands each out once its last line has ended
/// or another table has ended after it, so that the comment after its end still reaches it.
class TableCollector
{
public:
    explicit TableCollector(const std::function<void(SourceTable &&)> &found) : mFound(found) {}

    bool isOpen() const { return mOpen; }
    SourceTable &current() { return mCurrent; }

    void open(std::string name, int line)
    {
        close();
        mCurrent = SourceTable();
        mCurrent.name = std::move(name);
        mCurrent.line = line;
        mOpen = true;
    }

    void close()
    {
        if (!mOpen)
            return;
        handOut();
        mFinished = std::move(mCurrent);
        mOpen = false;
    }

    void fault(int line, const std::string &what)
    {
        if (mCurrent.error.empty())
            mCurrent.error = lineText(line) + what;
    }

    /// A token that is not a number where one should be: `token` as a message quotes it.
    void notANumber(const Token &token)
    {
        if (token.kind == TokenKind::Identifier || token.kind == TokenKind::Number)
            fault(token.line, quotedToken(token.text) + " is not a number");
        else
            fault(token.line, "\"" + quotedToken(token.text) + "\" where a number should be");
    }

    void number(std::string_view token, std::optional<std::uint32_t> value, int line)
    {
        if (!mCurrent.error.empty())
            return;
        if (!value)
            return fault(line, quotedToken(token) + " is not a number");
        if (*value > 255)
            return fault(line, quotedToken(token) + " is above 255");
        SourceTable &table = mCurrent;
        table.largest = std::max(table.largest, *value);
        if (table.total < kTableValueLimit) {
            table.values.push_back(std::uint8_t(*value));
            if (table.lines.empty() || table.lines.back().line != line)
                table.lines.push_back({line, table.total, 0, false, {}});
            ++table.lines.back().count;
        }
        ++table.total;
    }

    /// A comment that starts on `line`; it goes to that line's table once the line has ended.
    void comment(int line, std::string text)
    {
        if (!mComments.empty() && mComments.back().first == line)
            (mComments.back().second += ' ') += text;
        else
            mComments.emplace_back(line, std::move(text));
    }

    void lineEnded()
    {
        for (auto &[line, text] : mComments) {
            if (TableLine *target = lineOf(line)) {
                if (target->commented)
                    (target->comment += ' ') += text;
                else
                    target->comment = std::move(text);
                target->commented = true;
            }
        }
        mComments.clear();
        handOut();
    }

    void end()
    {
        close();
        lineEnded();
    }

private:
    void handOut()
    {
        if (mFinished)
            mFound(std::move(*mFinished));
        mFinished.reset();
    }

    /// The line of the table that holds numbers on `line`: the open one's, else that of the
    /// one that ended last. A comment goes to the last table on its line.
    TableLine *lineOf(int line)
    {
        const auto search = [line](SourceTable &table) -> TableLine * {
            const std::size_t n = table.lines.size();
            for (std::size_t k = n; k > 0 && k + 2 > n; --k) {
                if (table.lines[k - 1].line == line)
                    return &table.lines[k - 1];
            }
            return nullptr;
        };
        if (mOpen) {
            if (TableLine *found = search(mCurrent))
                return found;
        }
        return mFinished ? search(*mFinished) : nullptr;
    }

    const std::function<void(SourceTable &&)> &mFound;
    SourceTable mCurrent;
    bool mOpen = false;
    std::optional<SourceTable> mFinished;
    std::vector<std::pair<int, std::string>> mComments;
};

bool isPunctuation(const Token &token, char c)
{
    return token.kind == TokenKind::Punctuation && token.text[0] == c;
}

Result<void> scanC(Lexer &lexer, TableCollector &tables)
{
    // Outside a table: the name of the array a statement declares (the word before its first
    // "["), and whether the last token was "=".
    std::string name;
    int nameLine = 0;
    Token previous;
    int skipDepth = 0; // inside an initialiser that is not an array's
    int depth = 0;     // inside a table's braces
    int parens = 0;
    std::size_t groupStart = 0;

    for (;;) {
        const Token token = lexer.next();
        if (token.kind == TokenKind::Error)
            return failure(lexer.error());
        if (token.kind == TokenKind::End)
            break;
        if (token.kind == TokenKind::LineEnd) {
            tables.lineEnded();
            continue;
        }
        if (depth > 0) {
            SourceTable &table = tables.current();
            if (isPunctuation(token, '{')) {
                if (++depth == 2)
                    groupStart = table.total;
            } else if (isPunctuation(token, '}')) {
                if (depth == 2 && table.groups.size() < kTableValueLimit)
                    table.groups.push_back(table.total - groupStart);
                if (--depth == 0)
                    tables.close();
            } else if (token.kind == TokenKind::Number) {
                if (depth < 2)
                    table.allInGroups = false;
                tables.number(token.text, cNumber(token.text), token.line);
            } else if (token.kind == TokenKind::Identifier && parens == 0 &&
                       arduinoBinary(token.text)) {
                if (depth < 2)
                    table.allInGroups = false;
                tables.number(token.text, arduinoBinary(token.text), token.line);
            } else if (isPunctuation(token, '(')) {
                ++parens;
            } else if (isPunctuation(token, ')') && parens > 0) {
                --parens;
            } else if (isPunctuation(token, ',') ||
                       (parens > 0 &&
                        (token.kind == TokenKind::Identifier || isPunctuation(token, '*')))) {
                // Separators, and the types of casts.
            } else {
                tables.notANumber(token);
            }
            continue;
        }
        if (skipDepth > 0) {
            skipDepth += isPunctuation(token, '{') ? 1 : isPunctuation(token, '}') ? -1 : 0;
            continue;
        }
        if (isPunctuation(token, '{')) {
            if (isPunctuation(previous, '=')) {
                if (!name.empty()) {
                    tables.open(name, nameLine);
                    depth = 1;
                    parens = 0;
                } else {
                    skipDepth = 1;
                }
            }
            name.clear();
        } else if (isPunctuation(token, ';') || isPunctuation(token, '}')) {
            name.clear();
        } else if (isPunctuation(token, '[') && name.empty() &&
                   previous.kind == TokenKind::Identifier) {
            name = std::string(previous.text);
            nameLine = previous.line;
        }
        previous = token;
    }
    if (depth > 0) {
        tables.fault(tables.current().line,
                     "the array " + quotedToken(tables.current().name) + " does not end");
    }
    tables.end();
    return {};
}

bool isDataDirective(const Token &token)
{
    if (token.kind != TokenKind::Identifier || token.text.size() > 5)
        return false;
    std::string lower(token.text);
    for (char &c : lower)
        c = char(c | 0x20);
    return lower == ".db" || lower == ".byte" || lower == "db" || lower == ".data";
}

/// One line of an assembler file, its tokens taken as they come: the first few decide whether
/// it is a data line, and its numbers go straight to the table, so that a long line is not held.
class AssemblerLine
{
public:
    explicit AssemblerLine(TableCollector &tables) : mTables(tables) {}

    void add(const Token &token)
    {
        if (mMode == Mode::Numbers)
            return operand(token);
        if (mMode == Mode::Other)
            return;
        mHead.push_back(token);
        // Enough to tell "label: directive number" from anything else.
        if (mHead.size() == 4)
            decide();
    }

    void end()
    {
        if (mMode == Mode::Head)
            decide();
        mHead.clear();
        mMode = Mode::Head;
    }

private:
    enum class Mode { Head, Numbers, Other };

    void decide()
    {
        const std::vector<Token> &tokens = mHead;
        const std::size_t n = tokens.size();
        const bool colonLabel = n >= 2 && tokens[0].kind == TokenKind::Identifier &&
                                !isDataDirective(tokens[0]) && isPunctuation(tokens[1], ':');
        const bool bareLabel = n >= 3 && tokens[0].kind == TokenKind::Identifier &&
                               !isDataDirective(tokens[0]) && isDataDirective(tokens[1]);
        std::size_t at = 0;
        if (colonLabel || bareLabel) {
            mTables.open(std::string(tokens[0].text), tokens[0].line);
            at = colonLabel ? 2 : 1;
        }
        // A directive without numbers (".data" alone opens a section) is no data line.
        if (at + 1 >= n || !isDataDirective(tokens[at])) {
            mMode = Mode::Other;
            return;
        }
        if (!mTables.isOpen())
            mTables.open({}, tokens[at].line);
        mMode = Mode::Numbers;
        mWantNumber = true;
        for (std::size_t k = at + 1; k < n; ++k)
            operand(tokens[k]);
    }

    void operand(const Token &token)
    {
        if (mWantNumber && token.kind == TokenKind::Number) {
            mTables.number(token.text, asmNumberValue(token.text), token.line);
            mWantNumber = false;
        } else if (!mWantNumber && isPunctuation(token, ',')) {
            mWantNumber = true;
        } else {
            mTables.fault(token.line,
                          "\"" + quotedToken(token.text) + "\" where a number should be");
            mMode = Mode::Other;
        }
    }

    TableCollector &mTables;
    std::vector<Token> mHead;
    Mode mMode = Mode::Head;
    bool mWantNumber = true;
};

Result<void> scanAssembler(Lexer &lexer, TableCollector &tables)
{
    AssemblerLine line(tables);
    for (;;) {
        const Token token = lexer.next();
        if (token.kind == TokenKind::Error)
            return failure(lexer.error());
        if (token.kind == TokenKind::LineEnd || token.kind == TokenKind::End) {
            line.end();
            if (token.kind == TokenKind::End)
                break;
            tables.lineEnded();
            continue;
        }
        line.add(token);
    }
    tables.end();
    return {};
}

// ---------------------------------------------------------------------------------------------

enum class ImportLayout { Auto, Columns, Rows };

constexpr Named<ImportLayout> kImportLayoutNames[] = {
    {ImportLayout::Auto, "auto"},
    {ImportLayout::Columns, "columns"},
    {ImportLayout::Rows, "rows"},
};

/// Numbers a glyph takes in a layout.
int glyphSize(ByteLayout layout)
{
    return layout == ByteLayout::Columns ? kGlyphColumns : kGlyphRows;
}

/// The layout `auto` gives a table: one glyph per commented line, one per inner brace group,
/// else by the count of numbers.
Result<ByteLayout> automaticLayout(const SourceTable &table)
{
    const auto bySize = [](std::size_t size) {
        return size == std::size_t(kGlyphColumns) ? ByteLayout::Columns : ByteLayout::Rows;
    };
    const auto isGlyphSize = [](std::size_t size) {
        return size == std::size_t(kGlyphColumns) || size == std::size_t(kGlyphRows);
    };
    const std::size_t lineSize = table.lines.front().count;
    const bool sameLines = std::all_of(table.lines.begin(), table.lines.end(),
                                       [&](const TableLine &l) { return l.count == lineSize; });
    const bool commented = std::any_of(table.lines.begin(), table.lines.end(),
                                       [](const TableLine &l) { return l.commented; });
    if (isGlyphSize(lineSize) && sameLines && commented)
        return bySize(lineSize);
    if (table.allInGroups && !table.groups.empty() && isGlyphSize(table.groups.front()) &&
        std::all_of(table.groups.begin(), table.groups.end(),
                    [&](std::size_t size) { return size == table.groups.front(); }))
        return bySize(table.groups.front());

    const bool columns = table.total % kGlyphColumns == 0;
    const bool rows = table.total % kGlyphRows == 0;
    // A row of 5 pixels holds at most 31: a larger number settles it.
    if (columns && (!rows || table.largest > 31))
        return ByteLayout::Columns;
    if (rows && !columns)
        return ByteLayout::Rows;
    const std::string count = std::to_string(table.total) + " numbers";
    if (columns)
        return failure(lineText(table.line) + count +
                       " make glyphs of 5 columns and of 8 rows alike: use --layout");
    return failure(lineText(table.line) + count +
                   " make neither glyphs of 5 columns nor of 8 rows");
}

/// One glyph's numbers, read in `layout`.
Result<Glyph> glyphOf(const SourceTable &table, std::size_t first, ByteLayout layout)
{
    Glyph glyph{};
    if (layout == ByteLayout::Columns) {
        std::copy_n(table.values.begin() + std::ptrdiff_t(first), kGlyphColumns, glyph.begin());
        return glyph;
    }
    for (int r = 0; r < kGlyphRows; ++r) {
        const std::size_t at = first + std::size_t(r);
        const std::uint8_t row = table.values[at];
        if (row > 31) {
            const auto line = std::find_if(table.lines.rbegin(), table.lines.rend(),
                                           [&](const TableLine &l) { return l.first <= at; });
            return failure(lineText(line->line) + std::to_string(row) +
                           " is above 31, wider than a row of 5 pixels");
        }
        for (int c = 0; c < kGlyphColumns; ++c) {
            if (row & (1U << (kGlyphColumns - 1 - c)))
                glyph[std::size_t(c)] |= std::uint8_t(1U << r);
        }
    }
    return glyph;
}

struct PlacedGlyph
{
    Glyph glyph;
    std::string description;
};

/// The glyphs of one table: each line that holds one glyph's numbers and a comment describes
/// it; a table of one glyph without one is described by its name. The comments are moved out
/// of the table.
Result<void> tableGlyphs(SourceTable &table, ByteLayout layout, std::vector<PlacedGlyph> &glyphs)
{
    // The caller has checked that the numbers make whole glyphs, all of them kept.
    const std::size_t size = std::size_t(glyphSize(layout));
    const std::size_t count = table.total / size;
    const std::size_t start = glyphs.size();
    for (std::size_t g = 0; g < count; ++g) {
        Result<Glyph> glyph = glyphOf(table, g * size, layout);
        if (!glyph)
            return failure(glyph.error());
        glyphs.push_back({glyph.value(), {}});
    }
    bool described = false;
    for (TableLine &line : table.lines) {
        if (line.commented && line.count == size && line.first % size == 0) {
            glyphs[start + line.first / size].description = std::move(line.comment);
            described = true;
        }
    }
    if (count == 1 && !described)
        glyphs[start].description = table.name;
    return {};
}

/// The tables a read needs, kept while the file is scanned: the chosen one, and the 8-number
/// tables that follow it.
struct ChosenTables
{
    std::optional<SourceTable> chosen;
    std::vector<SourceTable> following;
    std::size_t followingCount = 0;
    std::optional<SourceTable> firstEmpty;
    std::vector<std::string> names;
};

} // namespace

Result<void> scanSourceTables(std::string_view text, SourceLanguage language,
                              const std::function<void(SourceTable &&)> &found)
{
    TableCollector tables(found);
    Lexer lexer(text, language,
                [&](int line, std::string comment) { tables.comment(line, std::move(comment)); });
    return language == SourceLanguage::C ? scanC(lexer, tables) : scanAssembler(lexer, tables);
}

Result<FontModel> readSourceTable(const std::string &bytes, const OptionValues &options,
                                  SourceLanguage language)
{
    const std::string wanted = optionValue(options, "table", {});
    const ImportLayout layoutChoice =
        valueNamed(kImportLayoutNames, optionValue(options, "layout", "auto"), ImportLayout::Auto);
    const std::string firstText = optionValue(options, "first", "0");
    const std::optional<long long> firstValue = optionNumber(firstText);
    if (!firstValue || *firstValue > kLastPosition)
        return failure("The first position must be 0 .. 255, not \"" + quotedToken(firstText) +
                       "\"");
    const int first = int(*firstValue);

    ChosenTables kept;
    const bool multiple = wanted.empty() && layoutChoice != ImportLayout::Columns;
    const Result<void> scanned = scanSourceTables(bytes, language, [&](SourceTable &&table) {
        if (kept.names.size() < 8)
            kept.names.push_back(table.name.empty() ? "unnamed" : quotedToken(table.name));
        if (!wanted.empty()) {
            if (!kept.chosen && table.name == wanted)
                kept.chosen = std::move(table);
        } else if (!kept.chosen) {
            if (table.total > 0 || !table.error.empty())
                kept.chosen = std::move(table);
            // A label without data lines is code, not an empty table.
            else if (!kept.firstEmpty && language == SourceLanguage::C)
                kept.firstEmpty = std::move(table);
        } else if (multiple && table.total == std::size_t(kGlyphRows) && table.error.empty()) {
            if (kept.following.size() < std::size_t(kGlyphPositions))
                kept.following.push_back(std::move(table));
            ++kept.followingCount;
        }
    });
    if (!scanned)
        return failure(scanned.error());

    const std::string what = language == SourceLanguage::C ? "array" : "table";
    if (!kept.chosen) {
        if (!wanted.empty()) {
            std::string known;
            for (const std::string &name : kept.names)
                known += (known.empty() ? " (" : ", ") + name;
            return failure("No " + what + " named " + quotedToken(wanted) +
                           (known.empty() ? "" : known + ")"));
        }
        if (kept.firstEmpty)
            return failure(lineText(kept.firstEmpty->line) + "the " + what + " " +
                           quotedToken(kept.firstEmpty->name) + " is empty");
        return failure(language == SourceLanguage::C
                           ? "No array initialiser of numbers"
                           : "No data lines of numbers (.db, .byte, db or .data)");
    }
    SourceTable &table = *kept.chosen;
    if (!table.error.empty())
        return failure(table.error);
    if (table.total == 0)
        return failure(lineText(table.line) + "the " + what + " " + quotedToken(table.name) +
                       " is empty");

    const auto fits = [&](std::size_t count) -> Result<void> {
        if (std::size_t(first) + count <= std::size_t(kGlyphPositions))
            return {};
        return failure(std::to_string(count) + " glyphs do not fit from position " +
                       std::to_string(first));
    };
    std::vector<PlacedGlyph> glyphs;
    if (multiple && table.total == std::size_t(kGlyphRows) && kept.followingCount > 0) {
        if (Result<void> fit = fits(1 + kept.followingCount); !fit)
            return failure(fit.error());
        Result<void> made = tableGlyphs(table, ByteLayout::Rows, glyphs);
        for (std::size_t k = 0; made && k < kept.following.size(); ++k)
            made = tableGlyphs(kept.following[k], ByteLayout::Rows, glyphs);
        if (!made)
            return failure(made.error());
    } else {
        ByteLayout layout =
            layoutChoice == ImportLayout::Rows ? ByteLayout::Rows : ByteLayout::Columns;
        if (layoutChoice == ImportLayout::Auto) {
            const Result<ByteLayout> automatic = automaticLayout(table);
            if (!automatic)
                return failure(automatic.error());
            layout = automatic.value();
        }
        const std::size_t size = std::size_t(glyphSize(layout));
        if (table.total % size != 0)
            return failure(lineText(table.line) + std::to_string(table.total) +
                           " numbers are not whole glyphs of " +
                           (layout == ByteLayout::Columns ? "5 columns" : "8 rows"));
        if (Result<void> fit = fits(table.total / size); !fit)
            return failure(fit.error());
        if (Result<void> made = tableGlyphs(table, layout, glyphs); !made)
            return failure(made.error());
    }

    FontModel font;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        font.setGlyph(first + int(g), glyphs[g].glyph);
        font.Descriptions[std::size_t(first) + g] = std::move(glyphs[g].description);
    }
    return font;
}

FormatOption importLayoutOption()
{
    return {"layout",
            "How numbers make glyphs: columns (5 a glyph), rows (8 a glyph) or auto (by the "
            "table)",
            "auto", namesOf(kImportLayoutNames)};
}

FormatOption firstPositionOption()
{
    FormatOption first{"first", "Position of the table's first glyph", "0", {}};
    first.minimum = 0;
    first.maximum = kLastPosition;
    return first;
}

FormatOption tableChoiceOption()
{
    return {"table", "Array or label of the table to read (default: the first)", {}, {}};
}

std::vector<FormatOption> sourceTableReadOptions()
{
    return {importLayoutOption(), firstPositionOption(), tableChoiceOption()};
}

} // namespace quillgrid
