/*
 * Turns a draft into bytes and back. DraftParser holds the unread rest of the input as its only
 * state, and its steps take from the front of it, so readDraft() must call them in the order in
 * which writeDraft() writes the parts. The first step that fails ends the reading with its reason.
 * The parser hands out views into the input, and readDraft() copies what the draft keeps, so the
 * result does not depend on the input afterwards.
 */
#include "core/formats/draftfile.h"

#include <algorithm>
#include <limits>

namespace quillgrid {

namespace {

constexpr std::string_view kMagic = "QUILLGRID DRAFT";
constexpr std::string_view kVersion = "1";
/// Header lines are short; a longer one is not a draft's.
constexpr std::size_t kLineLimit = 64;

/// Reads a draft front to back, each step failing with why.
class DraftParser
{
public:
    explicit DraftParser(std::string_view bytes) : mRest(bytes) {}

    // Takes the next line, without its line feed, off the front of the rest. The view returned
    // points into the caller's bytes.
    Result<std::string_view> line()
    {
        // The search covers 64 bytes with the line feed among them, so a line holds at most 63
        // characters, and a large input without line feeds is not scanned to its end.
        const std::size_t end = mRest.substr(0, kLineLimit).find('\n');
        // With fewer than 64 bytes left, the whole rest was searched and the input simply stops.
        // Otherwise the line exceeds the limit.
        if (end == std::string_view::npos)
            return failure(mRest.size() < kLineLimit ? "The draft ends early" : "A line too long");
        const std::string_view text = mRest.substr(0, end);
        mRest.remove_prefix(end + 1);
        return text;
    }

    Result<void> expect(std::string_view wanted)
    {
        const Result<std::string_view> text = line();
        if (!text)
            return failure(text.error());
        if (text.value() != wanted)
            return failure("Expected \"" + std::string(wanted) + "\"");
        return {};
    }

    /// "keyword N": N from `low` to `high`.
    Result<std::int64_t> field(std::string_view keyword, std::int64_t low, std::int64_t high)
    {
        const Result<std::string_view> text = line();
        if (!text)
            return failure(text.error());
        std::string_view value = text.value();
        // The order of the two tests matters: substr() throws when its start lies beyond the end,
        // and only a matching keyword proves that the line is long enough for the second one. A
        // line of just the keyword yields an empty piece there and is refused.
        if (value.substr(0, keyword.size()) != keyword || value.substr(keyword.size(), 1) != " ")
            return failure("Expected \"" + std::string(keyword) + "\"");
        value.remove_prefix(keyword.size() + 1);
        return number(keyword, value, low, high);
    }

    /// A line of just a number, from 0 to `high`.
    Result<std::int64_t> length(std::string_view what, std::int64_t high)
    {
        const Result<std::string_view> text = line();
        if (!text)
            return failure(text.error());
        // The number is read without an upper limit first, so that a length larger than the input
        // is reported as a draft that ends early, not as a number out of range.
        const Result<std::int64_t> value =
            number(what, text.value(), 0, std::numeric_limits<std::int64_t>::max());
        if (value && value.value() > high)
            return failure("The draft ends in " + std::string(what));
        return value;
    }

    std::size_t left() const { return mRest.size(); }

    /// "editor PID START".
    Result<void> editor(Draft &draft)
    {
        const Result<std::string_view> text = line();
        if (!text)
            return failure(text.error());
        std::string_view value = text.value();
        constexpr std::string_view keyword = "editor ";
        // In "editor 4711 1234567" the search starts at index 7 and finds the space at 11, so the
        // id is the 4 characters from 7 and the start time is all that follows the space. A
        // further word would end up in the start time, where number() refuses its space.
        const std::size_t space = value.find(' ', keyword.size());
        if (value.substr(0, keyword.size()) != keyword || space == std::string_view::npos)
            return failure("Expected \"editor\"");
        const Result<std::int64_t> pid =
            number("editor", value.substr(keyword.size(), space - keyword.size()), 1,
                   std::numeric_limits<std::int32_t>::max());
        if (!pid)
            return failure(pid.error());
        const Result<std::int64_t> start =
            number("editor", value.substr(space + 1), 0, std::numeric_limits<std::int64_t>::max());
        if (!start)
            return failure(start.error());
        draft.pid = pid.value();
        draft.processStart = start.value();
        return {};
    }

    // Takes `count` bytes and the line feed that must follow them. The bytes are counted and not
    // searched, so they may contain line feeds themselves.
    Result<std::string_view> bytes(std::size_t count, const std::string &what)
    {
        if (mRest.size() < count)
            return failure("The draft ends in " + what);
        const std::string_view taken = mRest.substr(0, count);
        mRest.remove_prefix(count);
        // At the end of the input substr() gives an empty view, so a missing line feed fails here
        // as a wrong byte does.
        if (mRest.substr(0, 1) != "\n")
            return failure("No line feed after " + what);
        mRest.remove_prefix(1);
        return taken;
    }

    bool atEnd() const { return mRest.empty(); }

private:
    // Accepts plain decimal digits only: a sign, a space or a leading zero is refused, while a
    // lone "0" passes. Both limits must be 0 or more, since they are compared as unsigned values.
    static Result<std::int64_t> number(std::string_view what, std::string_view digits,
                                       std::int64_t low, std::int64_t high)
    {
        const std::string bad = "Bad number in \"" + std::string(what) + "\"";
        // The limit of 19 digits keeps the sum below from overflowing: the largest such number,
        // just under 10^19, fits in 64 unsigned bits, whereas 20 digits might not. Values above
        // the signed maximum are then caught by the range test, before the cast.
        if (digits.empty() || digits.size() > 19 || (digits.size() > 1 && digits[0] == '0'))
            return failure(bad);
        std::uint64_t value = 0;
        for (char ch : digits) {
            if (ch < '0' || ch > '9')
                return failure(bad);
            value = value * 10 + std::uint64_t(ch - '0');
        }
        if (value < std::uint64_t(low) || value > std::uint64_t(high))
            return failure("\"" + std::string(what) + "\" out of range");
        return std::int64_t(value);
    }

    std::string_view mRest;
};

} // namespace

std::string writeDraft(const Draft &draft)
{
    std::string out;
    // An estimate that spares reallocations: 200 bytes for the fixed lines, and 12 per description
    // for its length and two line feeds. The output is right even if it falls short.
    std::size_t size = 200 + draft.font.GlyphTable.size();
    for (const std::string &description : draft.font.Descriptions)
        size += description.size() + 12;
    out.reserve(size);
    out.append(kMagic).append(" ").append(kVersion).append("\n");
    out += "editor " + std::to_string(draft.pid) + ' ' + std::to_string(draft.processStart) + '\n';
    out += "written " + std::to_string(draft.writtenAt) + '\n';
    out += "position " + std::to_string(draft.font.CurrentPosition) + '\n';
    out += "count " + std::to_string(draft.font.GlyphCount) + '\n';
    out += "glyphs\n";
    // The glyph bytes go out raw and without a length, because the reader takes the size from its
    // own GlyphTable. A change of that table's size therefore changes the format.
    out.append(reinterpret_cast<const char *>(draft.font.GlyphTable.data()),
               draft.font.GlyphTable.size());
    out += "\ndescriptions\n";
    for (const std::string &description : draft.font.Descriptions)
        out.append(std::to_string(description.size()))
            .append("\n")
            .append(description)
            .append("\n");
    out += "end\n";
    return out;
}

Result<Draft> readDraft(std::string_view bytes)
{
    DraftParser parser(bytes);
    Draft draft;
    draft.font.SavedFlag = 0;

    const Result<std::string_view> magic = parser.line();
    // The name and the version are tested apart, so that "QUILLGRID DRAFT 2" is reported as an
    // unknown version and not as a foreign file. An input whose first line cannot be read counts
    // as foreign too.
    if (!magic || magic.value().substr(0, kMagic.size() + 1) != std::string(kMagic) + ' ')
        return failure("Not a Quillgrid draft");
    if (magic.value().substr(kMagic.size() + 1) != kVersion)
        return failure("A draft of an unknown version");
    if (Result<void> editor = parser.editor(draft); !editor)
        return failure(editor.error());

    const Result<std::int64_t> written =
        parser.field("written", 0, std::numeric_limits<std::int64_t>::max());
    if (!written)
        return failure(written.error());
    draft.writtenAt = written.value();
    const Result<std::int64_t> position = parser.field("position", 0, kLastPosition);
    if (!position)
        return failure(position.error());
    draft.font.CurrentPosition = int(position.value());
    const Result<std::int64_t> count = parser.field("count", 1, kGlyphPositions);
    if (!count)
        return failure(count.error());
    draft.font.GlyphCount = int(count.value());
    // This can be tested only now, since the count comes after the position in the file. Position
    // 3 needs a count of at least 4.
    if (draft.font.CurrentPosition >= draft.font.GlyphCount)
        return failure("The position is beyond the glyph count");

    if (Result<void> glyphs = parser.expect("glyphs"); !glyphs)
        return failure(glyphs.error());
    // The view has exactly the table's size, so the copy below fills the table completely and
    // cannot run past it.
    const Result<std::string_view> table = parser.bytes(draft.font.GlyphTable.size(), "the glyphs");
    if (!table)
        return failure(table.error());
    std::copy(table.value().begin(), table.value().end(), draft.font.GlyphTable.begin());

    if (Result<void> descriptions = parser.expect("descriptions"); !descriptions)
        return failure(descriptions.error());
    for (int p = 0; p < kGlyphPositions; ++p) {
        const std::string what = "description " + std::to_string(p);
        // left() is evaluated before the length line is taken, so this bound still includes that
        // line and is only a coarse one. It keeps the value within the input's size; bytes() makes
        // the exact check against what remains.
        const Result<std::int64_t> length = parser.length(what, std::int64_t(parser.left()));
        if (!length)
            return failure(length.error());
        const Result<std::string_view> text = parser.bytes(std::size_t(length.value()), what);
        if (!text)
            return failure(text.error());
        draft.font.Descriptions[std::size_t(p)] = std::string(text.value());
    }
    if (Result<void> end = parser.expect("end"); !end)
        return failure(end.error());
    if (!parser.atEnd())
        return failure("Bytes after the end of the draft");
    return draft;
}

} // namespace quillgrid
