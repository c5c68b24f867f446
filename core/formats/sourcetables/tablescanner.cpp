#include "core/formats/sourcetables/tablescanner.h"

#include "core/formats/sourcetables/preprocessor.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quillgrid {

namespace {

/// Builds tables from numbers and comments, and hands each out once its last line has ended
/// or another table has ended after it, so that the comment after its end still reaches it.
class TableCollector
{
public:
    explicit TableCollector(const TableSink &found) : mFound(found) {}

    bool isOpen() const { return mOpen; }
    /// Whether the sink has had enough: nothing after the table it said so of is wanted.
    bool isDone() const { return mDone; }
    SourceTable &current() { return mCurrent; }

    void open(std::string name, int line)
    {
        close();
        // Counting them all would take seconds on a file of millions of little ones.
        if (++mOpened > kTableCountLimit && mTooMany.empty()) {
            mTooMany = lineText(line) + "more than " + std::to_string(kTableCountLimit) +
                       " tables of numbers";
            mDone = true;
        }
        mCurrent = SourceTable();
        mCurrent.name = std::move(name);
        mCurrent.line = line;
        mOpen = true;
    }

    void close()
    {
        if (!mOpen)
            return;
        // mFinished holds one table, so the one waiting there has to go out before this one takes
        // its place. The callback thus sees tables in the order they end.
        handOut();
        mFinished = std::move(mCurrent);
        mOpen = false;
    }

    void fault(int line, const std::string &what)
    {
        // The first fault is kept and later ones are dropped. The scan goes on regardless, so that
        // braces are still followed to the end of the table.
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
        SourceTable &table = mCurrent;
        if (*value > 255 && table.aboveByte.empty())
            table.aboveByte = lineText(line) + quotedToken(token) + " is above 255";
        if (*value > kTableValueMaximum)
            return fault(line,
                         quotedToken(token) + " is above " + std::to_string(kTableValueMaximum));
        table.largest = std::max(table.largest, *value);
        if (table.total < kTableValueLimit) {
            table.values.push_back(std::uint16_t(*value));
            if (table.lines.empty() || table.lines.back().line != line)
                table.lines.push_back({line, table.total, 0, false, {}});
            ++table.lines.back().count;
        }
        ++table.total;
    }

    /// The value of an expression: a negative one as the byte of its bits, as a byte array
    /// of C or Java holds it (-16 is 0xF0).
    void value(std::string_view expression, long long value, int line)
    {
        if (value < -255)
            return fault(line, quotedToken(expression) + " is below -255");
        const long long kept = value < 0 ? value + 256 : value;
        number(expression, std::uint32_t(std::min<long long>(kept, kTableValueMaximum + 1)), line);
    }

    /// Zeros that C puts where an initialiser leaves values out.
    void zeros(std::size_t count)
    {
        SourceTable &table = mCurrent;
        if (!table.error.empty())
            return;
        // An empty initialiser has no line yet, so its zeros get an entry on the table's own line.
        // Zeros are not added to a line's count, so the counts may sum to less than total.
        if (table.lines.empty())
            table.lines.push_back({table.line, 0, 0, false, {}});
        // The inner min() keeps the subtraction from wrapping when total is already past the
        // limit; room is then 0.
        const std::size_t room = kTableValueLimit - std::min(table.total, kTableValueLimit);
        table.values.insert(table.values.end(), std::min(count, room), 0);
        table.total += count;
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
        // Comments that matched no line of numbers are dropped here, so a heading above a table
        // does not reach it. Handing out comes after the matching, because it moves the table
        // away.
        mComments.clear();
        handOut();
    }

    /// Fails when there were too many tables to read.
    Result<void> end()
    {
        close();
        lineEnded();
        if (!mTooMany.empty())
            return failure(mTooMany);
        return {};
    }

private:
    void handOut()
    {
        if (mFinished && !mDone)
            mDone = !mFound(std::move(*mFinished));
        mFinished.reset();
    }

    /// The line of the table that holds numbers on `line`: the open one's, else that of the
    /// one that ended last. A comment goes to the last table on its line.
    TableLine *lineOf(int line)
    {
        const auto search = [line](SourceTable &table) -> TableLine * {
            const std::size_t n = table.lines.size();
            // Looks at the last two entries, so a comment that started a line before the latest
            // numbers can still find its own. With n = 5, k is 5 and then 4.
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

    const TableSink &mFound;
    SourceTable mCurrent;
    bool mOpen = false;
    bool mDone = false;
    std::optional<SourceTable> mFinished;
    std::vector<std::pair<int, std::string>> mComments;
    std::size_t mOpened = 0;
    std::string mTooMany;
};

bool isPunctuation(const Token &token, char c)
{
    return token.kind == TokenKind::Punctuation && token.text[0] == c;
}

/// Whether `token` is an operator of C's constant expressions, or one's first character.
bool isOperator(const Token &token)
{
    return token.kind == TokenKind::Punctuation &&
           std::string_view("|&^~+-*/%<>!?:").find(token.text[0]) != std::string_view::npos;
}

/**
 * The tokens of one number of a C table, up to the comma that ends it: an integer literal
 * (with casts before it) goes to the table as it is, and an element with an operator or a
 * macro in it is read whole, as a constant expression, once it ends.
 */
class TableElement
{
public:
    TableElement(TableCollector &tables, Conditionals *conditionals)
        : mTables(tables), mConditionals(conditionals)
    {
    }

    /// Whether the element ends before `token`: a comma outside parentheses, or a brace.
    bool endsAt(const Token &token) const
    {
        return isPunctuation(token, '{') || isPunctuation(token, '}') ||
               (isPunctuation(token, ',') && mParens == 0);
    }

    /// A token of the element; `inGroup` when it is inside a table's inner braces.
    void add(const Token &token, bool inGroup)
    {
        mLast = token.kind;
        mLastClose = isPunctuation(token, ')');
        mLastInGroup = inGroup;
        if (mExpression)
            keepText(token.text);
        else
            hold(token.text);
        if (isPunctuation(token, '('))
            ++mParens;
        else if (isPunctuation(token, ')') && mParens > 0)
            --mParens;
        if (mExpression)
            return;
        const bool macro = mConditionals && token.kind == TokenKind::Identifier &&
                           mConditionals->isMacro(token.text);
        // An operator after a number already taken (on a line before) is refused as it was.
        if (mConditionals && !mTaken && (macro || isOperator(token))) {
            mExpression = true;
            keepHeld();
            mLine = mNumber ? mNumber->line : token.line;
            mNumber.reset();
            return;
        }
        if (token.kind == TokenKind::Number ||
            (token.kind == TokenKind::Identifier && mParens == 0 && arduinoBinary(token.text))) {
            // Held until the element ends, as an operator after it makes it an expression.
            takeNumber();
            mNumber = token;
            mInGroup = inGroup;
        } else if (isPunctuation(token, '(') || isPunctuation(token, ')') ||
                   isPunctuation(token, ',') ||
                   (mParens > 0 &&
                    (token.kind == TokenKind::Identifier || isPunctuation(token, '*')))) {
            // Separators, and the types of casts.
        } else {
            mTables.notANumber(token);
        }
    }

    /// At a line end: a number held, or an expression that looks whole, is taken, so that
    /// the comment after it on its line reaches its line.
    void lineEnded()
    {
        if (!mExpression) {
            takeNumber();
        } else if (mParens == 0 &&
                   (mLast == TokenKind::Number || mLast == TokenKind::Identifier || mLastClose)) {
            end();
        }
    }

    /// The element ends: what it holds goes to the table.
    void end()
    {
        if (mExpression)
            takeExpression();
        else
            takeNumber();
        mText.clear();
        mTextEnd = nullptr;
        mWhole = true;
        mHeld = 0;
        mExpression = false;
        mTaken = false;
    }

private:
    /// The text is made only of an expression: most elements are one literal, with a cast at
    /// most, whose tokens are held till then.
    void hold(std::string_view token)
    {
        if (mHeld < kHeldTokens) {
            mHeldTokens[mHeld++] = token;
            return;
        }
        keepHeld();
        keepText(token);
    }

    void keepHeld()
    {
        for (std::size_t k = 0; k < mHeld; ++k)
            keepText(mHeldTokens[k]);
        mHeld = 0;
    }

    void keepText(std::string_view token)
    {
        if (mText.size() + token.size() + 1 > kDirectiveLengthLimit) {
            mWhole = false;
            return;
        }
        // Tokens the source writes apart stay apart: "< <" is no shift.
        if (!mText.empty() && token.data() != mTextEnd)
            mText += ' ';
        mText.append(token);
        mTextEnd = token.data() + token.size();
    }

    void takeNumber()
    {
        if (!mNumber)
            return;
        if (!mInGroup)
            mTables.current().allInGroups = false;
        const Token &token = *mNumber;
        mTables.number(token.text,
                       token.kind == TokenKind::Number ? cNumber(token.text)
                                                       : arduinoBinary(token.text),
                       token.line);
        mNumber.reset();
        mTaken = true;
    }

    void takeExpression()
    {
        if (!mLastInGroup)
            mTables.current().allInGroups = false;
        if (!mTables.current().error.empty())
            return;
        if (!mWhole)
            return mTables.fault(mLine, "an expression longer than " +
                                            std::to_string(kDirectiveLengthLimit) + " bytes");
        const Result<long long> value = mConditionals->tableValue(mText);
        // "A is not a number" says all of an element that is just the name A.
        if (!value && value.error().compare(0, mText.size() + 1, mText + ' ') == 0)
            return mTables.fault(mLine, value.error());
        if (!value)
            return mTables.fault(mLine, "\"" + quotedToken(mText) + "\": " + value.error());
        mTables.value(mText, value.value(), mLine);
    }

    TableCollector &mTables;
    Conditionals *mConditionals;
    static constexpr std::size_t kHeldTokens = 16;
    std::string_view mHeldTokens[kHeldTokens];
    std::size_t mHeld = 0;
    std::string mText;
    const char *mTextEnd = nullptr;
    bool mWhole = true;
    bool mExpression = false;
    /// Whether a number of the element went to the table already.
    bool mTaken = false;
    std::optional<Token> mNumber;
    bool mInGroup = false;
    bool mLastInGroup = false;
    TokenKind mLast = TokenKind::End;
    bool mLastClose = false;
    int mLine = 0;
    int mParens = 0;
};

Result<void> scanC(Lexer &lexer, TableCollector &tables, Conditionals *conditionals)
{
    // Outside a table: the name of the array a statement declares (the word before its first
    // "["), and whether the last token was "=".
    std::string name;
    int nameLine = 0;
    Token previous;
    // The name in "MACRO(name)" when the last tokens are that, as in "GLCDFONTDECL(name) = {".
    Token earlier[3];
    const auto macroArgument = [&]() -> const Token * {
        const bool declared =
            isPunctuation(previous, ')') && earlier[0].kind == TokenKind::Identifier &&
            isPunctuation(earlier[1], '(') && earlier[2].kind == TokenKind::Identifier;
        return declared ? &earlier[0] : nullptr;
    };
    // The bounds of the array being declared: "[8]" gives 8, "[]" and "[N]" 0.
    std::vector<std::size_t> bounds;
    std::optional<std::size_t> bound;
    bool inBound = false;
    int skipDepth = 0; // inside an initialiser that is not an array's
    int depth = 0;     // inside a table's braces
    std::optional<TableElement> element;
    std::size_t groupStart = 0;

    while (!tables.isDone()) {
        const Token token = lexer.next();
        if (token.kind == TokenKind::Error)
            return failure(lexer.error());
        if (token.kind == TokenKind::End)
            break;
        if (token.kind == TokenKind::LineEnd) {
            if (depth > 0)
                element->lineEnded();
            tables.lineEnded();
            continue;
        }
        if (depth > 0) {
            SourceTable &table = tables.current();
            if (!element->endsAt(token)) {
                element->add(token, depth >= 2);
                continue;
            }
            element->end();
            if (isPunctuation(token, '{')) {
                if (++depth == 2)
                    groupStart = table.total;
            } else if (isPunctuation(token, '}')) {
                const std::size_t inner = table.bounds.size() == 2 ? table.bounds[1] : 0;
                if (depth == 2 && table.total - groupStart < inner)
                    tables.zeros(inner - (table.total - groupStart));
                if (depth == 2 && table.groups.size() < kTableValueLimit)
                    table.groups.push_back(table.total - groupStart);
                if (depth == 1 && !table.bounds.empty() && table.bounds[0] > 0) {
                    // The rows or groups left out of the outer bound.
                    const std::size_t size = table.bounds[0] * (inner > 0 ? inner : 1);
                    if (table.total < size && (table.bounds.size() == 1 || inner > 0))
                        tables.zeros(size - table.total);
                }
                if (--depth == 0)
                    tables.close();
            }
            continue;
        }
        if (skipDepth > 0) {
            skipDepth += isPunctuation(token, '{') ? 1 : isPunctuation(token, '}') ? -1 : 0;
            continue;
        }
        if (isPunctuation(token, '=') && name.empty()) {
            if (const Token *argument = macroArgument()) {
                name = std::string(argument->text);
                nameLine = argument->line;
            }
        }
        if (isPunctuation(token, '{')) {
            if (isPunctuation(previous, '=')) {
                if (!name.empty()) {
                    tables.open(name, nameLine);
                    tables.current().bounds = bounds;
                    depth = 1;
                    element.emplace(tables, conditionals);
                } else {
                    skipDepth = 1;
                }
            }
            name.clear();
            bounds.clear();
            inBound = false;
        } else if (isPunctuation(token, ';') || isPunctuation(token, '}')) {
            name.clear();
            bounds.clear();
            inBound = false;
        } else if (inBound && isPunctuation(token, ']')) {
            bounds.push_back(bound.value_or(0));
            inBound = false;
        } else if (inBound) {
            const bool first = isPunctuation(previous, '[');
            bound = first && token.kind == TokenKind::Number ? cNumber(token.text) : std::nullopt;
        } else if (isPunctuation(token, '[') && !name.empty()) {
            inBound = true;
            bound.reset();
        } else if (isPunctuation(token, '[') && name.empty() &&
                   previous.kind == TokenKind::Identifier) {
            name = std::string(previous.text);
            nameLine = previous.line;
            inBound = true;
            bound.reset();
        } else if (isPunctuation(token, '[') && name.empty() && macroArgument()) {
            name = std::string(macroArgument()->text);
            nameLine = macroArgument()->line;
            inBound = true;
            bound.reset();
        }
        earlier[2] = earlier[1];
        earlier[1] = earlier[0];
        earlier[0] = previous;
        previous = token;
    }
    if (depth > 0 && !tables.isDone()) {
        tables.fault(tables.current().line,
                     "the array " + quotedToken(tables.current().name) + " does not end");
    }
    return tables.end();
}

bool isDataDirective(const Token &token)
{
    if (token.kind != TokenKind::Identifier || token.text.size() > 5)
        return false;
    std::string lower(token.text);
    // Setting this bit lower-cases ASCII letters and leaves the leading dot as it is.
    for (char &c : lower)
        c = char(c | 0x20);
    // PIC: "dt" makes a retlw of each number, and a table of retlw lines is one by hand.
    return lower == ".db" || lower == ".byte" || lower == "db" || lower == ".data" ||
           lower == "dt" || lower == "retlw";
}

/// A number as MPASM writes one with its radix: B'00111110', H'3E', D'62', O'76'.
std::optional<std::uint32_t> radixNumber(const Token &radix, const Token &quoted)
{
    // The quote has to follow the letter directly, which the two views into the same text show by
    // their addresses. At least one character is needed between the quotes.
    if (radix.text.size() != 1 || quoted.kind != TokenKind::Text || quoted.text.size() < 3 ||
        quoted.text.front() != '\'' || quoted.text.back() != '\'' ||
        radix.text.data() + 1 != quoted.text.data())
        return std::nullopt;
    const char base = char(radix.text[0] | 0x20);
    const std::string_view digits = quoted.text.substr(1, quoted.text.size() - 2);
    // Rewritten as a C literal for cNumber(): B'00111110' becomes 0b00111110, and H'3E' becomes
    // 0x3E. Decimal digits are checked first, or D'0x10' would pass as hexadecimal. Another letter
    // gives an empty string and no value.
    const std::string prefixed =
        base == 'b'   ? "0b" + std::string(digits)
        : base == 'h' ? "0x" + std::string(digits)
        : base == 'o' ? "0" + std::string(digits)
        : base == 'd' && digits.find_first_not_of("0123456789") == std::string_view::npos
            ? std::string(digits)
            : std::string();
    return prefixed.empty() ? std::nullopt : cNumber(prefixed);
}

/// One line of an assembler file, its tokens taken as they come: the first few decide whether
/// it is a data line, and its numbers go straight to the table, so that a long line is not held.
class AssemblerLine
{
public:
    // `text` has to be the text the tokens point into, because inFirstColumn() works out offsets
    // from it.
    AssemblerLine(TableCollector &tables, std::string_view text) : mTables(tables), mText(text) {}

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
        // A line of fewer than four tokens is still undecided when it ends.
        if (mMode == Mode::Head)
            decide();
        if (mRadix) {
            mTables.notANumber(*mRadix);
            mRadix.reset();
        }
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
        // MPASM: a name in the first column is a label, alone or before an instruction.
        const bool firstColumnLabel = n >= 1 && tokens[0].kind == TokenKind::Identifier &&
                                      tokens[0].text[0] != '.' && !isDataDirective(tokens[0]) &&
                                      inFirstColumn(tokens[0]) &&
                                      (n == 1 || tokens[1].kind == TokenKind::Identifier);
        std::size_t at = 0;
        if (colonLabel || bareLabel || firstColumnLabel) {
            // A label opens a table even when no data follows on its line, so a label alone names
            // the data lines below it.
            mTables.open(std::string(tokens[0].text), tokens[0].line);
            at = colonLabel ? 2 : 1;
        }
        // A directive without numbers (".data" alone opens a section) is no data line.
        if (at + 1 >= n || !isDataDirective(tokens[at])) {
            mMode = Mode::Other;
            return;
        }
        // Data before any label goes into a table without a name. Otherwise the line continues the
        // open table, so successive data lines add up to one.
        if (!mTables.isOpen())
            mTables.open({}, tokens[at].line);
        mMode = Mode::Numbers;
        mWantNumber = true;
        // The tokens held back for the decision are replayed as operands; later ones go there
        // directly from add().
        for (std::size_t k = at + 1; k < n; ++k)
            operand(tokens[k]);
    }

    bool inFirstColumn(const Token &token) const
    {
        const std::size_t at = std::size_t(token.text.data() - mText.data());
        return at == 0 || mText[at - 1] == '\n' || mText[at - 1] == '\r';
    }

    void operand(const Token &token)
    {
        if (mRadix) {
            const Token radix = *mRadix;
            mRadix.reset();
            if (const std::optional<std::uint32_t> value = radixNumber(radix, token)) {
                mTables.number(token.text, value, token.line);
                mWantNumber = false;
                return;
            }
            mTables.notANumber(radix);
            mMode = Mode::Other;
            return;
        }
        // A single letter may be a radix, which the next token decides, so it is kept until then.
        // If the line ends first, end() reports it.
        if (mWantNumber && token.kind == TokenKind::Identifier && token.text.size() == 1) {
            mRadix = token;
        } else if (mWantNumber && token.kind == TokenKind::Number) {
            mTables.number(token.text, asmNumberValue(token.text), token.line);
            // Numbers and commas take turns: "1 2" is a fault, while a comma at the end of the
            // line is accepted.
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
    std::string_view mText;
    std::optional<Token> mRadix;
    std::vector<Token> mHead;
    Mode mMode = Mode::Head;
    bool mWantNumber = true;
};

Result<void> scanAssembler(Lexer &lexer, TableCollector &tables, std::string_view text)
{
    AssemblerLine line(tables, text);
    while (!tables.isDone()) {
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
    return tables.end();
}

} // namespace

SourceTable byteTable(SourceTable table)
{
    // It comes before any other fault: the numbers stop at that.
    if (!table.aboveByte.empty())
        table.error = std::move(table.aboveByte);
    table.aboveByte.clear();
    return table;
}

Result<void> scanSourceTables(std::string_view text, SourceLanguage language,
                              const TableSink &found, Conditionals *conditionals,
                              const IncludeResolver *includes)
{
    TableCollector tables(found);
    Lexer lexer(
        text, language,
        [&](int line, std::string comment) { tables.comment(line, std::move(comment)); },
        conditionals);
    lexer.followIncludes(includes);
    return language == SourceLanguage::C ? scanC(lexer, tables, conditionals)
                                         : scanAssembler(lexer, tables, text);
}

} // namespace quillgrid
