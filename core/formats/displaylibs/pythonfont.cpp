/*
 * Reads a font out of the text of a Python module without running it. ModuleReader walks the
 * tokens statement by statement, keeps the integer constants WIDTH, HEIGHT, FIRST and LAST, and
 * parses assigned literals by recursive descent, handing their numbers to a ValueSink. The first
 * table that holds data and fits the wanted name is kept, together with any error found in it.
 * Once the whole module is read, readPythonFont() checks the constants and places either the
 * dict's glyphs by their keys or the flat numbers from a first position on. recognisesPythonFont()
 * is separate: a line scan that uses no lexer.
 */
#include "core/formats/displaylibs/pythonfont.h"

#include "core/formats/displaylibs/pythonlexer.h"
#include "core/formats/firstcode/firstcode.h"
#include "core/formats/firstcode/glyphcomment.h"
#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/tablescanner.h"
#include "core/model/description.h"
#include "core/model/visibletext.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace quillgrid {

namespace {

/// Brackets and calls deeper than this are refused: no font nests its data more than twice.
constexpr int kMaxDepth = 16;
/// Numbers kept of a flat table after its skipped ones: all 256 positions.
constexpr std::size_t kKeptNumbers = std::size_t(kGlyphPositions) * kGlyphColumns;

std::string lineText(int line)
{
    return "line " + std::to_string(line) + ": ";
}

/// Where the numbers of a value go as they are read.
class ValueSink
{
public:
    virtual ~ValueSink() = default;
    virtual void number(std::uint8_t value, int line) = 0;
    // Does nothing by default, so a sink that has no use for comments, such as GlyphNumbers, need
    // not override it.
    virtual void comment(int, std::string_view) {}
};

/// The numbers of a list or bytes: all counted, those after `skip` kept (up to 256 glyphs'),
/// with the source lines they come from and those lines' comments.
class FlatNumbers : public ValueSink
{
public:
    struct Run
    {
        int line = 0;
        std::size_t first = 0;
        std::size_t count = 0;
        /// Into the module's text, which outlives the read: a comment may be tens of megabytes.
        std::optional<std::string_view> comment;
    };

    explicit FlatNumbers(std::size_t skip) : mSkip(skip) {}

    void number(std::uint8_t value, int line) override
    {
        // `total` goes on counting past the kept numbers, so flatFont() can still tell a table
        // that is too long or not made of whole glyphs. With a skip of 2, the numbers 0 and 1 are
        // counted and dropped, and number 2 becomes values[0].
        const std::size_t index = total++;
        if (index < mSkip || index - mSkip >= kKeptNumbers)
            return;
        if (runs.empty() || runs.back().line != line)
            runs.push_back({line, values.size(), 0, {}});
        ++runs.back().count;
        values.push_back(value);
    }

    void comment(int line, std::string_view text) override
    {
        // A comment belongs to the last run only if it stands on the same line, and the first one
        // there wins. Comments on lines without kept numbers, such as a heading above the data,
        // are dropped.
        if (!runs.empty() && runs.back().line == line && !runs.back().comment)
            runs.back().comment = text;
    }

    std::size_t total = 0;
    std::vector<std::uint8_t> values;
    std::vector<Run> runs;

private:
    std::size_t mSkip;
};

/// The numbers of one glyph, a dict's value: the first five kept, all counted.
class GlyphNumbers : public ValueSink
{
public:
    void number(std::uint8_t value, int) override
    {
        if (count < std::size_t(kGlyphColumns))
            glyph[count] = value;
        // Counting goes on past the fifth number so that dict() can refuse a glyph of 6 and name
        // the true count.
        ++count;
    }

    Glyph glyph{};
    std::size_t count = 0;
};

/// A table of the module: an assignment whose value is data.
struct PythonTable
{
    std::string name;
    int line = 0;
    bool isDict = false;
    std::string error;
    // Set for a flat table and left empty for a dict, whose glyphs go to `keyed` at the index of
    // their code. An empty slot there means no entry, which differs from a blank glyph.
    std::optional<FlatNumbers> flat;
    std::array<std::optional<Glyph>, kGlyphPositions> keyed;
    std::size_t keyedCount = 0;

    // An error counts as data, so a damaged table can still be chosen and its error reported,
    // where skipping it would end in a message that no table was found. An empty list or `bytes()`
    // holds nothing and is passed over.
    bool holdsData() const { return !error.empty() || keyedCount > 0 || (flat && flat->total > 0); }
};

/// What reading a value gave: data, something else (not a table), or a reason to refuse.
enum class Parsed { Data, NotData, Failed };

/// Reads the module statement by statement, keeping the constants and the chosen table.
class ModuleReader
{
public:
    ModuleReader(std::string_view text, std::string wanted, std::size_t skip)
        : mLexer(text), mWanted(std::move(wanted)), mSkip(skip)
    {
        // Loads the first token: the parsing methods all expect `mToken` to be the token they
        // start on, and leave it on the one after what they consumed.
        advance();
    }

    Result<void> read();

    std::optional<PythonTable> chosen;
    std::map<std::string, std::uint32_t> constants;
    std::vector<std::string> names;

private:
    void advance()
    {
        mToken = mLexer.next();
        // Comments are taken out here, so the parsing methods never meet one. They are offered to
        // the sink while the token before them is being consumed, which is why a number must reach
        // the sink before advance() is called: otherwise its line would have no run yet to take
        // the comment.
        while (mToken.kind == PythonTokenKind::Comment) {
            if (mSink)
                mSink->comment(mToken.line, mToken.text);
            mToken = mLexer.next();
        }
    }

    bool isPunctuation(char c) const
    {
        return mToken.kind == PythonTokenKind::Punctuation && mToken.text.size() == 1 &&
               mToken.text[0] == c;
    }

    bool atStatementEnd() const
    {
        // Error and End count as statement ends, so loops that skip to the end of a statement stop
        // there too; read() then deals with either at its next turn.
        return mToken.kind == PythonTokenKind::Newline || mToken.kind == PythonTokenKind::End ||
               mToken.kind == PythonTokenKind::Error || isPunctuation(';');
    }

    Parsed fail(int line, const std::string &reason)
    {
        mReason = lineText(line) + reason;
        return Parsed::Failed;
    }

    /// Why the value of `name` is refused when the current token follows its literal.
    std::string goesOn(int line, const std::string &name) const
    {
        return lineText(line) + quotedToken(name) + " goes on after its literal with " +
               quotedToken(mToken.text) + ": only literals are read";
    }

    Parsed unclosed(int line, char bracket)
    {
        return fail(line, std::string("a ") + bracket + " that is not closed");
    }

    Parsed number(ValueSink &sink);
    Parsed data(ValueSink &sink, int depth);
    Parsed call(ValueSink &sink, int depth);
    /// Nothing for a key that is no position: a reason when it is wrong in itself, else
    /// `longText` for a string of other than one character, or neither for another value.
    std::optional<int> key(std::string &label, bool &longText);
    Parsed dict(PythonTable &table);
    void table(const std::string &name, int line);

    PythonLexer mLexer;
    PythonToken mToken;
    ValueSink *mSink = nullptr;
    // Empty unless a failure is on its way up. dict() relies on this to tell a faulty key from one
    // that is merely no position, so table() clears it once the reason is stored.
    std::string mReason;
    std::string mWanted;
    std::size_t mSkip;
    std::size_t mTableCount = 0;
};

Parsed ModuleReader::number(ValueSink &sink)
{
    const int line = mToken.line;
    bool negative = false;
    std::string shown;
    // The sign is a token of its own. `-0` passes as 0, `-3` is refused as below 0, and a minus
    // before anything but a number makes the value no table at all.
    if (isPunctuation('-')) {
        negative = true;
        shown = "-";
        advance();
        if (mToken.kind != PythonTokenKind::Number)
            return Parsed::NotData;
    }
    shown += mToken.text;
    const std::optional<std::uint32_t> value = pythonInteger(mToken.text);
    if (!value)
        return fail(line, quotedToken(shown) + " is not an integer");
    if (negative && *value != 0)
        return fail(line, quotedToken(shown) + " is below 0");
    if (*value > 255)
        return fail(line, quotedToken(shown) + " is above 255");
    // The number is delivered before the token is consumed, so that a comment behind it on the
    // line finds its run (see advance()).
    sink.number(std::uint8_t(*value), line);
    advance();
    return Parsed::Data;
}

Parsed ModuleReader::data(ValueSink &sink, int depth)
{
    // Each bracket or call goes one level deeper, so this bound also limits the recursion on
    // hostile or broken nesting.
    if (depth > kMaxDepth)
        return fail(mToken.line, "data nested more than " + std::to_string(kMaxDepth) + " deep");
    if (mToken.kind == PythonTokenKind::Number || isPunctuation('-'))
        return number(sink);
    if (mToken.kind == PythonTokenKind::String) {
        if (!isBytesLiteral(mToken.text))
            return Parsed::NotData;
        // Literals side by side are one: b'\x00' b'\x7C' (the export writes one a line).
        while (mToken.kind == PythonTokenKind::String) {
            const int line = mToken.line;
            // A text string at the start means the value is no table, but one that follows bytes
            // is refused, as Python does not join the two kinds.
            if (!isBytesLiteral(mToken.text))
                return fail(line, "bytes joined to a string");
            const Result<void> read = forEachUnit(
                mToken.text, [&](char32_t unit) { sink.number(std::uint8_t(unit), line); });
            if (!read)
                return fail(line, read.error());
            advance();
        }
        return Parsed::Data;
    }
    if (mToken.kind == PythonTokenKind::Name)
        return call(sink, depth);
    const char close = isPunctuation('[') ? ']' : isPunctuation('(') ? ')' : '\0';
    if (close == '\0')
        return Parsed::NotData;
    const int line = mToken.line;
    advance();
    while (!isPunctuation(close)) {
        if (mToken.kind == PythonTokenKind::End)
            return unclosed(line, close == ']' ? '[' : '(');
        // Nested brackets feed the same sink, so `[[1, 2, 3, 4, 5], [6, 7, 8, 9, 10]]` arrives as
        // ten numbers in a row. An item that is no data makes the whole value no data; what the
        // sink already took is dropped by table().
        const Parsed item = data(sink, depth + 1);
        if (item != Parsed::Data)
            return item;
        // A comma may stand before the closing bracket, as Python allows. A token that is neither
        // a comma nor the bracket, as in `[1 + 2]`, makes the value something other than a plain
        // literal.
        if (isPunctuation(','))
            advance();
        else if (mToken.kind == PythonTokenKind::End)
            return unclosed(line, close == ']' ? '[' : '(');
        else if (!isPunctuation(close))
            return Parsed::NotData;
    }
    advance();
    return Parsed::Data;
}

/// bytes(...), bytearray(...), memoryview(...), tuple(...), list(...) and array('B', ...).
Parsed ModuleReader::call(ValueSink &sink, int depth)
{
    std::string callee(mToken.text);
    advance();
    // Collects a dotted name, so both `array('B', ...)` and `array.array('B', ...)` are known
    // below. Any other name, a plain variable included, ends as no data.
    while (isPunctuation('.')) {
        advance();
        if (mToken.kind != PythonTokenKind::Name)
            return Parsed::NotData;
        callee += '.';
        callee += mToken.text;
        advance();
    }
    const bool isArray = callee == "array" || callee == "array.array";
    if (!isArray && callee != "bytes" && callee != "bytearray" && callee != "memoryview" &&
        callee != "tuple" && callee != "list")
        return Parsed::NotData;
    if (!isPunctuation('('))
        return Parsed::NotData;
    const int line = mToken.line;
    advance();
    if (mToken.kind == PythonTokenKind::End)
        return unclosed(line, '(');
    if (isArray) {
        // Only type code B is taken, since its items are single unsigned bytes like the columns of
        // a glyph. Other codes make the value no table.
        if (mToken.kind != PythonTokenKind::String ||
            (mToken.text != "'B'" && mToken.text != "\"B\""))
            return Parsed::NotData;
        advance();
        if (!isPunctuation(','))
            return Parsed::NotData;
        advance();
    }
    if (!isPunctuation(')')) {
        if (mToken.kind == PythonTokenKind::Number)
            return Parsed::NotData; // bytes(5): five zeros, not data written out
        const Parsed argument = data(sink, depth + 1);
        if (argument != Parsed::Data)
            return argument;
        // One comma after the argument is allowed; a second argument then fails the test for the
        // closing bracket and makes the value no data.
        if (isPunctuation(','))
            advance();
        if (mToken.kind == PythonTokenKind::End)
            return unclosed(line, '(');
        if (!isPunctuation(')'))
            return Parsed::NotData;
    }
    advance();
    return Parsed::Data;
}

/// A dict key as a position: an integer, or a string or bytes of one character.
std::optional<int> ModuleReader::key(std::string &label, bool &longText)
{
    // Set before the kind is checked, so that dict() can quote a key of any kind in its message.
    label = quotedToken(mToken.text);
    if (mToken.kind == PythonTokenKind::Number) {
        const std::optional<std::uint32_t> value = pythonInteger(mToken.text);
        if (!value) {
            fail(mToken.line, quotedToken(mToken.text) + " is not an integer");
            return std::nullopt;
        }
        advance();
        // Capped so that the conversion to int cannot overflow. A capped value still lies beyond
        // 255, so dict() refuses it where its value is a glyph.
        return int(std::min<std::uint32_t>(*value, 0x7FFFFFFF));
    }
    if (mToken.kind != PythonTokenKind::String)
        return std::nullopt;
    std::vector<char32_t> units;
    const int line = mToken.line;
    while (mToken.kind == PythonTokenKind::String) {
        label = quotedToken(mToken.text);
        const Result<void> read = forEachUnit(mToken.text, [&](char32_t unit) {
            // Two units are enough to tell one character from more, so a long string used as a key
            // takes no memory. The keys 65, 0x41, 'A' and b'A' all come to position 65.
            if (units.size() < 2)
                units.push_back(unit);
        });
        if (!read) {
            fail(line, read.error());
            return std::nullopt;
        }
        advance();
    }
    if (units.size() != 1) {
        longText = true;
        return std::nullopt;
    }
    return int(std::min<char32_t>(units.front(), 0x7FFFFFFF));
}

Parsed ModuleReader::dict(PythonTable &table)
{
    table.isDict = true;
    const int opened = mToken.line;
    advance();
    while (!isPunctuation('}')) {
        if (mToken.kind == PythonTokenKind::End)
            return unclosed(opened, '{');
        // Until a glyph is stored, an entry that does not look like one means the dict is
        // something else and is passed over. After that the dict is taken for a font, and the same
        // entry is an error: in `{'A': [1, 2, 3, 4, 5], 'B': 7}` the 7 is refused, while in `{'B':
        // 7}` it only rules the dict out.
        const bool firstEntry = table.keyedCount == 0;
        const int line = mToken.line;
        std::string label;
        bool longText = false;
        const std::optional<int> position = key(label, longText);
        if (!position) {
            // key() left a reason, so the key is wrong in itself, such as 1.5, and the dict is
            // refused even at its first entry.
            if (!mReason.empty())
                return Parsed::Failed;
            // {'width': 5} is settings, not a font.
            if (firstEntry)
                return Parsed::NotData;
            return fail(line,
                        "the key " + label +
                            (longText ? " is not one character" : " is not a code or a character"));
        }
        if (!isPunctuation(':'))
            return firstEntry ? Parsed::NotData : fail(line, "no : after the key " + label);
        advance();
        GlyphNumbers glyph;
        // A number alone is a setting ({'width': 5}), not a glyph.
        const bool single = mToken.kind == PythonTokenKind::Number || isPunctuation('-');
        const Parsed value = single ? Parsed::NotData : data(glyph, 1);
        if (value == Parsed::Failed)
            return value;
        if (value == Parsed::NotData)
            return firstEntry ? Parsed::NotData
                              : fail(line, "the value of " + label + " is not a glyph of numbers");
        if (glyph.count != std::size_t(kGlyphColumns))
            return fail(line, "the glyph of " + label + " holds " + std::to_string(glyph.count) +
                                  (glyph.count == 1 ? " number" : " numbers") +
                                  ", not 5 column bytes");
        // Checked after the value, so that a dict with large codes whose values are no glyphs is
        // still passed over as something else. Only a real glyph at code 256 or above is refused.
        if (*position > kLastPosition)
            return fail(line, "the key " + label + " is code " + std::to_string(*position) +
                                  ", beyond the 256 positions");
        auto &slot = table.keyed[std::size_t(*position)];
        // Counts filled slots, not entries, so a repeated key leaves the count as it is.
        if (!slot)
            ++table.keyedCount;
        // A later entry of the same key replaces the earlier one, as in Python.
        slot = glyph.glyph;
        if (isPunctuation(','))
            advance();
        else if (mToken.kind == PythonTokenKind::End)
            return unclosed(opened, '{');
        else if (!isPunctuation('}'))
            return fail(mToken.line, "no , or } after the value of " + label);
    }
    advance();
    return Parsed::Data;
}

void ModuleReader::table(const std::string &name, int line)
{
    PythonTable table;
    table.name = name;
    table.line = line;
    // Tables that are not wanted are parsed all the same, as their names are listed when the
    // wanted one is missing. After a table is chosen, a later one of the same name does not
    // replace it.
    const bool wanted = !chosen && (mWanted.empty() || mWanted == name);
    Parsed parsed;
    if (isPunctuation('{')) {
        parsed = dict(table);
    } else {
        table.flat.emplace(mSkip);
        // Set for flat tables alone, so comments inside a dict go nowhere. It must be cleared
        // before `table` is moved or goes out of scope, as it points into that local.
        mSink = &*table.flat;
        parsed = data(*table.flat, 0);
        mSink = nullptr;
    }
    if (parsed == Parsed::NotData)
        return;
    if (parsed == Parsed::Failed) {
        // The error stays with the table and does not end the read: it matters only if this table
        // is the chosen one.
        table.error = mReason;
        mReason.clear();
    } else if (!atStatementEnd()) {
        // A complete literal followed by more, such as `[1, 2] * 3`, has another value than the
        // numbers read, so the table is marked as faulty.
        table.error = goesOn(mToken.line, name);
    }
    if (!table.holdsData())
        return;
    // Eight names are enough for the message that lists what the module holds.
    if (names.size() < 8)
        names.push_back(quotedToken(name));
    if (wanted)
        chosen = std::move(table);
}

bool opensData(const PythonToken &token)
{
    if (token.kind == PythonTokenKind::String)
        return isBytesLiteral(token.text);
    // Any name will do here, as it may start a call such as `bytes(...)`; call() sorts out the
    // rest. Such an assignment therefore counts towards the table limit even if it turns out to
    // hold no data.
    if (token.kind == PythonTokenKind::Name)
        return true;
    return token.kind == PythonTokenKind::Punctuation && token.text.size() == 1 &&
           (token.text[0] == '{' || token.text[0] == '[' || token.text[0] == '(');
}

Result<void> ModuleReader::read()
{
    // Each turn takes one statement and its end. A lexer error met inside a value makes the
    // parsing methods stop, and is reported here at the next turn, ahead of any error kept in a
    // table.
    for (;;) {
        if (mToken.kind == PythonTokenKind::Error)
            return failure(mLexer.error());
        if (mToken.kind == PythonTokenKind::End)
            return {};
        if (mToken.kind == PythonTokenKind::Name && mToken.startsStatement) {
            const std::string name(mToken.text);
            const int line = mToken.line;
            advance();
            if (isPunctuation('=')) {
                advance();
                if (name == "WIDTH" || name == "HEIGHT" || name == "FIRST" || name == "LAST") {
                    const std::optional<std::uint32_t> value =
                        mToken.kind == PythonTokenKind::Number ? pythonInteger(mToken.text)
                                                               : std::nullopt;
                    // These constants decide how the numbers are laid out, so one that cannot be
                    // read as a plain integer ends the whole read.
                    if (!value)
                        return failure(lineText(line) + name +
                                       " is not an integer: only literals are read");
                    advance();
                    if (!atStatementEnd())
                        return failure(goesOn(line, name));
                    // A later assignment overwrites an earlier one, as in Python. The constants
                    // are used only after the read, so they may stand below the table.
                    constants[name] = *value;
                } else if (opensData(mToken)) {
                    // Reading them all would take seconds on a file of millions of little ones.
                    if (++mTableCount > kTableCountLimit)
                        return failure(lineText(line) + "more than " +
                                       std::to_string(kTableCountLimit) + " tables of numbers");
                    table(name, line);
                }
            }
        }
        // Skips whatever is left: statements that are no assignment, values that are no data, and
        // the rest of a value whose parsing stopped halfway.
        while (!atStatementEnd())
            advance();
        if (mToken.kind == PythonTokenKind::Newline || isPunctuation(';'))
            advance();
    }
}

/// A comment's text as a description: the export's `0x41 text` gives `text`, escapes undone;
/// any other comment its text without the blanks round it.
std::string commentDescription(std::string_view text)
{
    if (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    if (text.size() >= 4 && text[0] == '0' && text[1] == 'x' && isHex(text[2]) && isHex(text[3]) &&
        (text.size() == 4 || text[4] == ' ')) {
        // Takes off the code and the single blank behind it, nothing more: further blanks belong
        // to the description and survive the round trip. `0x410` does not match, as its fifth
        // character is no blank.
        text.remove_prefix(text.size() == 4 ? 4 : 5);
    } else {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
    }
    std::string description;
    description.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Pairs of backslashes are tested first. `\\x41` gives the text `\x41`, while `\x41` gives
        // the byte `A`; in the other order the second half of a pair could start an escape. A lone
        // backslash is kept.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            description += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   isHex(text[i + 2]) && isHex(text[i + 3])) {
            description += char(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            description += text[i];
        }
    }
    return description;
}

Result<int> positionOption(const OptionValues &options, const std::string &name, int fallback,
                           long long maximum)
{
    const auto given = options.find(name);
    if (given == options.end())
        return fallback;
    // The fallback is returned above without a range check, so a caller that takes it from the
    // module must check it first, as flatFont() does with FIRST.
    const std::optional<long long> value = optionNumber(given->second);
    if (!value || *value > maximum)
        return failure("--" + name + " must be 0 .. " + std::to_string(maximum) + ", not \"" +
                       quotedToken(given->second) + "\"");
    return int(*value);
}

Result<FontModel> flatFont(const PythonTable &table, const ModuleReader &module,
                           const OptionValues &options, std::size_t skip)
{
    const FlatNumbers &flat = *table.flat;
    const auto constant = [&](const char *name) -> std::optional<std::uint32_t> {
        const auto found = module.constants.find(name);
        return found == module.constants.end() ? std::nullopt
                                               : std::optional<std::uint32_t>(found->second);
    };
    const std::string where = lineText(table.line) + quotedToken(table.name) + " holds ";
    if (flat.total <= skip)
        return failure(where + std::to_string(flat.total) + " numbers, none after --skip " +
                       std::to_string(skip));
    const std::size_t numbers = flat.total - skip;
    // An example: 475 numbers and no skip are 95 glyphs, while 476 leave one over and are refused,
    // as it is unknown which glyph lacks its columns.
    if (numbers % kGlyphColumns != 0)
        return failure(where + std::to_string(numbers) + " numbers" +
                       (skip > 0 ? " after --skip " + std::to_string(skip) : std::string()) +
                       ", not whole glyphs of 5 column bytes");
    const std::size_t count = numbers / kGlyphColumns;
    const std::optional<std::uint32_t> firstConstant = constant("FIRST");
    const std::optional<std::uint32_t> lastConstant = constant("LAST");
    const bool firstGiven = options.count("first") > 0;
    if (!firstGiven && firstConstant && *firstConstant > std::uint32_t(kLastPosition))
        return failure("FIRST is " + std::to_string(*firstConstant) + ", beyond position 255");
    // FIRST 32 and LAST 126 name 126 - 32 + 1 = 95 glyphs. The order is tested first because the
    // subtraction is unsigned and would wrap. A given --first replaces FIRST and sets this check
    // aside.
    if (!firstGiven && firstConstant && lastConstant &&
        (*lastConstant < *firstConstant || *lastConstant - *firstConstant + 1 != count))
        return failure(where + std::to_string(count) + (count == 1 ? " glyph" : " glyphs") +
                       ", FIRST " + std::to_string(*firstConstant) + " .. LAST " +
                       std::to_string(*lastConstant) + " name another count");
    // Limited to the 256 glyphs whose numbers FlatNumbers kept, so the indexing below stays inside
    // `values` even when `count` is larger.
    std::vector<Glyph> glyphs(std::min(count, std::size_t(kGlyphPositions)));
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        for (std::size_t c = 0; c < glyphs[g].size(); ++c)
            glyphs[g][c] = flat.values[g * kGlyphColumns + c];
    }
    std::vector<std::string_view> comments(glyphs.size());
    for (const FlatNumbers::Run &run : flat.runs) {
        // A comment describes a glyph only if its line holds exactly that glyph. A run with first
        // 10 and count 5 is glyph 2; a line of ten numbers, or of five that start mid-glyph, gives
        // no description.
        if (run.comment && run.count == std::size_t(kGlyphColumns) &&
            run.first % kGlyphColumns == 0 && run.first / kGlyphColumns < comments.size())
            comments[run.first / kGlyphColumns] = *run.comment;
    }
    int fallback = firstConstant ? int(*firstConstant) : 0;
    // Only when neither the option nor the module tells the position are the glyphs and comments
    // used to work it out, with 0 left as the fallback. A table of more than 256 glyphs fits
    // nowhere and skips this.
    if (!firstGiven && !firstConstant && count == glyphs.size()) {
        const FirstCodeDecision decision = decideFirstCode(glyphs, comments, {}, fallback);
        fallback = decision.first.value_or(fallback);
        if (!decision.note.empty())
            addImportNote(decision.note);
    }
    const Result<int> first = positionOption(options, "first", fallback, kLastPosition);
    if (!first)
        return failure(first.error());
    // 95 glyphs from position 32 end at 126, but from 200 they would need 295 positions. This test
    // also bounds the loop below: past it, `count` is at most 256 and equals the size of `glyphs`
    // and `comments`.
    if (std::size_t(first.value()) + count > std::size_t(kGlyphPositions))
        return failure(std::to_string(count) + " glyphs do not fit from position " +
                       std::to_string(first.value()));
    FontModel font;
    for (std::size_t g = 0; g < count; ++g) {
        font.setGlyph(first.value() + int(g), glyphs[g]);
        // The escapes are undone first, so oneLineDescription() sees the control characters
        // themselves and not their `\xNN` spelling.
        if (!comments[g].empty())
            font.Descriptions[std::size_t(first.value()) + g] =
                unquotedDescription(oneLineDescription(commentDescription(comments[g])));
    }
    return font;
}

} // namespace

Result<FontModel> readPythonFont(const std::string &bytes, const OptionValues &options)
{
    // Needed before the read, as the flat sink drops the skipped numbers as they come. It has no
    // effect on a dict.
    const Result<int> skip = positionOption(options, "skip", 0, 1 << 26);
    if (!skip)
        return failure(skip.error());
    const std::string wanted = optionValue(options, "table", {});
    ModuleReader module(bytes, wanted, std::size_t(skip.value()));
    if (const Result<void> read = module.read(); !read)
        return failure(read.error());
    // Checked before the table's own error, so a font eight columns wide is refused for its WIDTH
    // and not for an odd count of numbers. A module without WIDTH or HEIGHT passes, and a HEIGHT
    // below 8 is accepted.
    if (const auto width = module.constants.find("WIDTH");
        width != module.constants.end() && width->second != std::uint32_t(kGlyphColumns))
        return failure("WIDTH is " + std::to_string(width->second) +
                       ": only glyphs 5 columns wide are read");
    if (const auto height = module.constants.find("HEIGHT");
        height != module.constants.end() &&
        (height->second == 0 || height->second > std::uint32_t(kGlyphRows)))
        return failure("HEIGHT is " + std::to_string(height->second) +
                       ": only glyphs of 1 to 8 rows are read");
    if (!module.chosen) {
        if (wanted.empty())
            return failure("No dict, list, tuple or bytes of numbers in the module");
        std::string known;
        for (const std::string &name : module.names)
            known += (known.empty() ? " (" : ", ") + name;
        return failure("No dict, list, tuple or bytes named " + quotedToken(wanted) +
                       (known.empty() ? "" : known + ")"));
    }
    const PythonTable &table = *module.chosen;
    // Errors of the other tables are not looked at: a module may hold unreadable data beside the
    // font.
    if (!table.error.empty())
        return failure(table.error);
    if (!table.isDict)
        return flatFont(table, module, options, std::size_t(skip.value()));
    FontModel font;
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (const std::optional<Glyph> &glyph = table.keyed[std::size_t(p)]) {
            font.setGlyph(p, *glyph);
            // A dict's comments are not collected, so the description comes from the position that
            // the key names.
            font.Descriptions[std::size_t(p)] = describePosition(p);
        }
    }
    return font;
}

bool recognisesPythonFont(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    bool assigns = false;
    // The byte order mark is no name character, so if it stayed, an assignment on the first line
    // would be missed.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        // Tested on every line, even after an assignment was found, because a C preprocessor line
        // anywhere rules the text out. That is why the loop does not return as soon as `assigns`
        // is set.
        for (const char *directive : {"#include", "#define", "#if", "#pragma"}) {
            if (line.substr(0, std::string_view(directive).size()) == directive)
                return false;
        }
        if (assigns || line.empty())
            continue;
        std::size_t i = 0;
        const auto isNameStart = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        };
        // Only names at the very start of a line count, so indented code does not. In `int a[] =
        // {` the name `int` is followed by `a` and not by `=`, so C declarations drop out below.
        if (!isNameStart(line[0]))
            continue;
        while (i < line.size() && (isNameStart(line[i]) || (line[i] >= '0' && line[i] <= '9')))
            ++i;
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size() || line[i] != '=')
            continue;
        ++i;
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::string_view value = line.substr(i);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        // An assignment that ends in a semicolon reads as C. The trailing blanks and the CR are
        // cut first, so that lines ending in CR LF are judged the same way.
        if (line.empty() || line.back() == ';')
            continue;
        for (const char *opener : {"{", "[", "(", "b'", "b\"", "B'", "B\"", "bytes(", "bytearray(",
                                   "array(", "array.array("}) {
            // For `a == b` the value starts with the second `=`, which matches no opener, so
            // comparisons are not taken for assignments.
            if (value.substr(0, std::string_view(opener).size()) == opener)
                assigns = true;
        }
    }
    return assigns;
}

} // namespace quillgrid
