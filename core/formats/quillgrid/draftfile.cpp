/*
 * Writes a font draft as text lines around a raw glyph table, and reads it back strictly. Both
 * writeDraft() forms end in one function that lays the sections down in a fixed order, and
 * parseDraft() expects them in that same order, so a change to one needs the same change in the
 * other. The two readDraft() forms and readDraftSummary() share parseDraft(), which drives a
 * DraftParser over a stream buffer and stops at the first fault with its reason. A summary checks
 * the same bytes as a full read but keeps only which descriptions are not empty, not their text.
 */
#include "core/formats/quillgrid/draftfile.h"

#include "core/model/visibletext.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <streambuf>

namespace quillgrid {

namespace {

constexpr std::string_view kMagic = "QUILLGRID DRAFT";
constexpr std::string_view kVersion = "1";
/// The version of a draft with a "replaced by" line.
constexpr std::string_view kMarkedVersion = "2";
// Ends in a space, unlike the keywords given to field(), which checks for the space itself.
constexpr std::string_view kMarkKeyword = "replaced by ";
/// Header lines are short; a longer one is not a draft's.
constexpr std::size_t kLineLimit = 64;

/// `mark` as a draft holds it: controls as \xNN, at most kDraftMarkLimit bytes. Any other byte
/// is kept, as the reader takes it, so that a draft read writes back as it was; whoever shows
/// the mark quotes it.
std::string markText(std::string_view mark)
{
    std::string text;
    text.reserve(mark.size());
    for (const char ch : mark) {
        // The cast matters where char is signed: without it, bytes from 0x80 up would be negative,
        // count as below 0x20 and be escaped.
        if (std::uint8_t(ch) < 0x20 || ch == '\x7F')
            appendHexEscapes(text, std::string_view(&ch, 1));
        else
            text += ch;
    }
    if (text.size() > kDraftMarkLimit) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx), so a character that straddles the
        // limit is dropped whole rather than split.
        std::size_t cut = kDraftMarkLimit;
        while (cut > 0 && (std::uint8_t(text[cut]) & 0xC0) == 0x80)
            --cut;
        // Zero means no character starts between the first byte and the limit, so the cut falls at
        // the limit itself. An empty result would make writeDraft() leave the mark out and write
        // version 1.
        text.resize(cut > 0 ? cut : kDraftMarkLimit);
    }
    return text;
}

/// A read-only stream buffer over bytes that stay the caller's, so nothing is copied.
class ViewBuffer : public std::streambuf
{
public:
    explicit ViewBuffer(std::string_view bytes)
    {
        // setg() takes a plain char pointer, but this buffer only has a get area and nothing
        // writes through it. At its end the inherited underflow() reports end of file, which
        // take() and atEnd() rely on.
        char *begin = const_cast<char *>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

/// Whether the descriptions' bytes are kept, or only read through.
enum class Keep { Descriptions, Nothing };

/// Reads a draft front to back from a stream of `size` bytes, each step failing with why.
class DraftParser
{
public:
    // Keeps a reference to the stream buffer, which must outlive the parser. `size` bounds the
    // length a draft may claim before memory is set aside for it.
    DraftParser(std::streambuf &in, std::size_t size) : mIn(in), mLeft(size) {}

    // The text up to the next line feed, which is consumed but not returned. The line feed counts
    // towards `limit`: with 64, the longest text accepted has 63 bytes. Endless input without a
    // line feed therefore stops early instead of filling memory.
    Result<std::string> line(std::size_t limit = kLineLimit)
    {
        std::string text;
        while (text.size() < limit) {
            const int ch = take();
            if (ch == std::char_traits<char>::eof())
                return failure("The draft ends early");
            if (ch == '\n')
                return text;
            text += char(ch);
        }
        return failure("A line too long");
    }

    // Compares the whole line, so trailing spaces or a carriage return make it fail.
    Result<void> expect(std::string_view wanted)
    {
        const Result<std::string> text = line();
        if (!text)
            return failure(text.error());
        if (text.value() != wanted)
            return failure("Expected \"" + std::string(wanted) + "\"");
        return {};
    }

    /// "keyword N": N from `low` to `high`.
    Result<std::int64_t> field(std::string_view keyword, std::int64_t low, std::int64_t high)
    {
        const Result<std::string> text = line();
        if (!text)
            return failure(text.error());
        std::string_view value = text.value();
        // The keyword is compared first, so the second substr() never starts past the end of a
        // shorter line. A line of the keyword alone gives an empty second part and fails too. For
        // "count 256", six characters are removed and number() gets "256".
        if (value.substr(0, keyword.size()) != keyword || value.substr(keyword.size(), 1) != " ")
            return failure("Expected \"" + std::string(keyword) + "\"");
        value.remove_prefix(keyword.size() + 1);
        return number(keyword, value, low, high);
    }

    /// "editor PID START".
    Result<void> editor(Draft &draft)
    {
        const Result<std::string> text = line();
        if (!text)
            return failure(text.error());
        const std::string_view value = text.value();
        constexpr std::string_view keyword = "editor ";
        // For "editor 4711 99" the space is found at index 11, so the PID is the four characters
        // from index 7 and the start is "99". A third number would stay in the start's text, where
        // its space makes number() fail.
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
        // Set only once both numbers are good, so a bad start leaves the PID untouched as well.
        draft.pid = pid.value();
        draft.processStart = start.value();
        return {};
    }

    /// "replaced by TEXT": TEXT of 1 to kDraftMarkLimit bytes, no control character.
    Result<void> mark(Draft &draft)
    {
        // The limit counts the line feed too.
        const Result<std::string> text = line(kMarkKeyword.size() + kDraftMarkLimit + 1);
        if (!text)
            return failure(text.error());
        const std::string_view value = text.value();
        if (value.substr(0, kMarkKeyword.size()) != kMarkKeyword ||
            value.size() == kMarkKeyword.size())
            return failure("Expected \"replaced by\"");
        draft.replacedBy = value.substr(kMarkKeyword.size());
        // line() stops only at a line feed, so other control characters reach this point.
        // markText() escapes them when writing, so one found here did not come from writeDraft().
        if (std::any_of(draft.replacedBy.begin(), draft.replacedBy.end(),
                        [](char ch) { return std::uint8_t(ch) < 0x20 || ch == '\x7F'; }))
            return failure("A control character in \"replaced by\"");
        return {};
    }

    /// The glyph section, then its line feed.
    Result<void> glyphs(FontModel &font)
    {
        // The table is raw bytes that may include line feeds, so it is read by its fixed size and
        // never through line().
        auto *table = reinterpret_cast<char *>(font.GlyphTable.data());
        if (mLeft < font.GlyphTable.size() ||
            mIn.sgetn(table, std::streamsize(font.GlyphTable.size())) !=
                std::streamsize(font.GlyphTable.size()))
            return failure("The draft ends in the glyphs");
        mLeft -= font.GlyphTable.size();
        return lineFeedAfter("the glyphs");
    }

    /// Description `position`: its length line, its bytes (kept in `text` or read through)
    /// and its line feed. Whether it is empty goes to `described`.
    Result<void> description(int position, Keep keep, std::string &text,
                             std::bitset<kGlyphPositions> &described)
    {
        const std::string what = "description " + std::to_string(position);
        const Result<std::string> digits = line();
        if (!digits)
            return failure(digits.error());
        const Result<std::int64_t> length =
            number(what, digits.value(), 0, std::numeric_limits<std::int64_t>::max());
        if (!length)
            return failure(length.error());
        // Both limits are checked before readKept() resizes its string, so a false length cannot
        // ask for more memory than the description limit or the bytes left.
        const auto size = std::uint64_t(length.value());
        if (size > kDraftDescriptionLimit)
            return failure("Description " + std::to_string(position) + " is too long");
        if (size > mLeft)
            return failure("The draft ends in " + what);
        // The length alone decides this, so it works the same when the text is not kept.
        described[std::size_t(position)] = size != 0;
        // Both ways look for a line feed, so a summary refuses the same descriptions as a full
        // read.
        const bool lineFeed =
            keep == Keep::Descriptions ? readKept(std::size_t(size), text) : readThrough(size);
        if (lineFeed)
            return failure("A line feed in " + what);
        return lineFeedAfter(what);
    }

    // Peeks without consuming, and asks the stream itself rather than trusting mLeft.
    bool atEnd() { return mIn.sgetc() == std::char_traits<char>::eof(); }

private:
    // Every single byte is read through here so that mLeft stays in step. The bulk reads in
    // glyphs(), readKept() and readThrough() subtract their own.
    int take()
    {
        const int ch = mIn.sbumpc();
        if (ch != std::char_traits<char>::eof())
            --mLeft;
        return ch;
    }

    Result<void> lineFeedAfter(const std::string &what)
    {
        if (take() != '\n')
            return failure("No line feed after " + what);
        return {};
    }

    /// Reads `size` bytes, which are there, into `text`; whether they hold a line feed.
    bool readKept(std::size_t size, std::string &text)
    {
        text.resize(size);
        // Shrinks to what really came, with a negative count taken as none. If the stream gave
        // less than promised, the missing line feed after the description then fails the read.
        text.resize(std::size_t(
            std::max<std::streamsize>(mIn.sgetn(text.data(), std::streamsize(size)), 0)));
        mLeft -= text.size();
        return text.find('\n') != std::string::npos;
    }

    /// Reads `size` bytes, which are there, a piece at a time; whether they hold a line feed.
    bool readThrough(std::uint64_t size)
    {
        char piece[16384];
        bool lineFeed = false;
        while (size > 0) {
            const auto wanted = std::streamsize(std::min<std::uint64_t>(size, sizeof piece));
            const std::streamsize got = mIn.sgetn(piece, wanted);
            // A stream that runs dry would otherwise loop forever. The caller then finds no line
            // feed and fails.
            if (got <= 0)
                break;
            lineFeed = lineFeed || std::memchr(piece, '\n', std::size_t(got)) != nullptr;
            size -= std::uint64_t(got);
            mLeft -= std::size_t(got);
        }
        return lineFeed;
    }

    // Accepts plain decimal digits in one spelling: "0" is good, while "", "007", "+5" and "-1"
    // are not. `low` must not be negative, as it is compared unsigned.
    static Result<std::int64_t> number(std::string_view what, std::string_view digits,
                                       std::int64_t low, std::int64_t high)
    {
        const auto bad = [what] { return failure("Bad number in \"" + std::string(what) + "\""); };
        // 19 digits are enough for the largest int64, 9223372036854775807, and even 19 nines fit
        // in a uint64. The loop therefore cannot overflow, and the range check below catches what
        // is too large for the caller.
        if (digits.empty() || digits.size() > 19 || (digits.size() > 1 && digits[0] == '0'))
            return bad();
        std::uint64_t value = 0;
        for (char ch : digits) {
            if (ch < '0' || ch > '9')
                return bad();
            value = value * 10 + std::uint64_t(ch - '0');
        }
        if (value < std::uint64_t(low) || value > std::uint64_t(high))
            return failure("\"" + std::string(what) + "\" out of range");
        return std::int64_t(value);
    }

    std::streambuf &mIn;
    /// The bytes the stream holds beyond what was read.
    std::size_t mLeft;
};

/// Reads the draft of `size` bytes in `in` into `draft`, its descriptions only when `keep`
/// says so; which are not empty goes to `described` either way.
Result<void> parseDraft(std::streambuf &in, std::size_t size, Keep keep, Draft &draft,
                        std::bitset<kGlyphPositions> &described)
{
    DraftParser parser(in, size);
    // The draft holds no value for this flag, so it is set here.
    draft.font.SavedFlag = 0;

    const Result<std::string> magic = parser.line();
    // A first line that is too long or cut short gets this same message instead of line()'s, since
    // such bytes are most simply not a draft.
    if (!magic || magic.value().substr(0, kMagic.size() + 1) != std::string(kMagic) + ' ')
        return failure("Not a Quillgrid draft");
    const std::string version = magic.value().substr(kMagic.size() + 1);
    if (version != kVersion && version != kMarkedVersion)
        return failure("A draft of an unknown version");
    if (Result<void> editor = parser.editor(draft); !editor)
        return editor;

    const Result<std::int64_t> written =
        parser.field("written", 0, std::numeric_limits<std::int64_t>::max());
    if (!written)
        return failure(written.error());
    draft.writtenAt = written.value();
    // The version alone tells whether the mark line is there: version 2 must have it, and in
    // version 1 it would fail as a wrong "position" line.
    if (version == kMarkedVersion) {
        if (Result<void> mark = parser.mark(draft); !mark)
            return mark;
    }
    const Result<std::int64_t> position = parser.field("position", 0, kLastPosition);
    if (!position)
        return failure(position.error());
    draft.font.CurrentPosition = int(position.value());
    const Result<std::int64_t> count = parser.field("count", 1, kGlyphPositions);
    if (!count)
        return failure(count.error());
    draft.font.GlyphCount = int(count.value());
    // Can only be checked here, as the position comes before the count. With a count of 1, only
    // position 0 passes.
    if (draft.font.CurrentPosition >= draft.font.GlyphCount)
        return failure("The position is beyond the glyph count");

    if (Result<void> glyphs = parser.expect("glyphs"); !glyphs)
        return glyphs;
    if (Result<void> glyphs = parser.glyphs(draft.font); !glyphs)
        return glyphs;

    if (Result<void> descriptions = parser.expect("descriptions"); !descriptions)
        return descriptions;
    // Goes through all positions whatever the glyph count says, as the writer does.
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (Result<void> read =
                parser.description(p, keep, draft.font.Descriptions[std::size_t(p)], described);
            !read)
            return read;
    }
    if (Result<void> end = parser.expect("end"); !end)
        return end;
    if (!parser.atEnd())
        return failure("Bytes after the end of the draft");
    return {};
}

/// The bytes `in` holds from where it stands, told by seeking to its end and back.
Result<std::size_t> bytesLeft(std::istream &in)
{
    // Needs a stream that can seek. The test comes after seeking back, so a failure in any of the
    // steps shows in it.
    const std::istream::pos_type here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (here == std::istream::pos_type(-1) || end < here || !in)
        return failure("The draft cannot be read");
    return std::size_t(end - here);
}

} // namespace

std::string writeDraft(const Draft &draft)
{
    return writeDraft(draft.font, draft.pid, draft.processStart, draft.writtenAt, draft.replacedBy);
}

// Numbers and descriptions are written unchecked, so the caller keeps them within what
// parseDraft() accepts: a PID of at least 1, no negative times, a position below the count, and
// descriptions without line feeds and within kDraftDescriptionLimit.
std::string writeDraft(const FontModel &font, std::int64_t pid, std::int64_t processStart,
                       std::int64_t writtenAt, std::string_view replacedBy)
{
    const std::string mark = markText(replacedBy);
    std::string out;
    // Only an estimate to avoid regrowing: room for the header lines, and 12 bytes a description
    // for its length and two line feeds. A longer draft still comes out whole.
    std::size_t size = 200 + font.GlyphTable.size();
    for (const std::string &description : font.Descriptions)
        size += description.size() + 12;
    out.reserve(size);
    // Decided by the escaped mark, the same test that adds the mark line below, so version and
    // line always agree.
    out.append(kMagic).append(" ").append(mark.empty() ? kVersion : kMarkedVersion).append("\n");
    out += "editor " + std::to_string(pid) + ' ' + std::to_string(processStart) + '\n';
    out += "written " + std::to_string(writtenAt) + '\n';
    if (!mark.empty())
        out.append(kMarkKeyword).append(mark).append("\n");
    out += "position " + std::to_string(font.CurrentPosition) + '\n';
    out += "count " + std::to_string(font.GlyphCount) + '\n';
    out += "glyphs\n";
    out.append(reinterpret_cast<const char *>(font.GlyphTable.data()), font.GlyphTable.size());
    out += "\ndescriptions\n";
    for (const std::string &description : font.Descriptions)
        out.append(std::to_string(description.size()))
            .append("\n")
            .append(description)
            .append("\n");
    out += "end\n";
    return out;
}

Result<Draft> readDraft(std::string_view bytes)
{
    // The size is passed on directly, because this buffer does not support the seeking that
    // bytesLeft() does.
    ViewBuffer buffer(bytes);
    Draft draft;
    std::bitset<kGlyphPositions> described;
    if (Result<void> read = parseDraft(buffer, bytes.size(), Keep::Descriptions, draft, described);
        !read)
        return failure(read.error());
    return draft;
}

// Reads from where the stream stands to its end. Parsing goes through rdbuf(), so it does not set
// the stream's own end or fail flags.
Result<Draft> readDraft(std::istream &in)
{
    const Result<std::size_t> size = bytesLeft(in);
    if (!size)
        return failure(size.error());
    Draft draft;
    std::bitset<kGlyphPositions> described;
    if (Result<void> read =
            parseDraft(*in.rdbuf(), size.value(), Keep::Descriptions, draft, described);
        !read)
        return failure(read.error());
    return draft;
}

Result<DraftSummary> readDraftSummary(std::istream &in)
{
    const Result<std::size_t> size = bytesLeft(in);
    if (!size)
        return failure(size.error());
    // A scratch draft that takes the parsed fields. Its descriptions stay empty, and on failure it
    // is dropped half filled.
    Draft draft;
    DraftSummary summary;
    if (Result<void> read =
            parseDraft(*in.rdbuf(), size.value(), Keep::Nothing, draft, summary.described);
        !read)
        return failure(read.error());
    summary.pid = draft.pid;
    summary.processStart = draft.processStart;
    summary.writtenAt = draft.writtenAt;
    summary.replacedBy = std::move(draft.replacedBy);
    summary.glyphCount = draft.font.GlyphCount;
    summary.glyphs = draft.font.GlyphTable;
    return summary;
}

// Each glyph is kGlyphColumns bytes in a row, so with five columns position 65 starts at byte 325.
// The position is not checked and must be from 0 to below kGlyphPositions.
Glyph DraftSummary::glyph(int position) const
{
    Glyph glyph{};
    std::copy_n(glyphs.begin() + position * kGlyphColumns, kGlyphColumns, glyph.begin());
    return glyph;
}

// A blank glyph still counts as used when it has a description.
bool DraftSummary::isUsed(int position) const
{
    const Glyph columns = glyph(position);
    return described[std::size_t(position)] ||
           std::any_of(columns.begin(), columns.end(),
                       [](std::uint8_t column) { return column != 0; });
}

// Counts over all positions, including any at or beyond glyphCount.
int DraftSummary::usedCount() const
{
    int count = 0;
    for (int p = 0; p < kGlyphPositions; ++p)
        count += isUsed(p) ? 1 : 0;
    return count;
}

} // namespace quillgrid
