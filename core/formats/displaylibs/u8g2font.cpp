#include "core/formats/displaylibs/u8g2font.h"

#include "core/formats/displaylibs/u8g2reader.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/bytelayout.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/formats/sourcetables/sourcename.h"
#include "core/formats/sourcetables/sourcetable.h"
#include "core/model/usage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillgrid {

namespace {

const char kDefaultName[] = "u8g2_font_quillgrid_tf";

/// The cell rows above the baseline: row 6 sits on it, row 7 hangs below.
constexpr int kAscent = 7;
constexpr int kHeaderSize = 23;

/// A glyph's box as BDF puts it: y is the bottom row's height above the baseline.
struct Box
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

Box bdfBox(const Glyph &glyph)
{
    const LitBox lit = litBox(glyph);
    // The converter trims a blank cell down from its bottom, which leaves it at the top.
    if (lit.isEmpty())
        return {0, 0, 0, kAscent};
    return {lit.width, lit.height, lit.left, kAscent - lit.top - lit.height};
}

int unsignedBits(int value)
{
    int bits = 0;
    for (; value != 0; value /= 2)
        ++bits;
    return bits;
}

int signedBits(int value)
{
    return value < 0 ? unsignedBits(-value - 1) + 1 : unsignedBits(value) + 1;
}

/// Bit fields packed from each byte's least significant bit on; finish() writes the last byte,
/// its unused bits 0.
class BitWriter
{
public:
    explicit BitWriter(std::vector<std::uint8_t> &bytes) : mBytes(bytes) {}

    /// `count` bits of `value`, up to 16.
    void add(int count, unsigned value)
    {
        mPending |= (value & ((1U << count) - 1)) << mPendingBits;
        mPendingBits += count;
        for (; mPendingBits >= 8; mPendingBits -= 8, mPending >>= 8)
            mBytes.push_back(std::uint8_t(mPending));
    }

    void addSigned(int count, int value) { add(count, unsigned(value + (1 << (count - 1)))); }

    void finish()
    {
        if (mPendingBits > 0)
            mBytes.push_back(std::uint8_t(mPending));
        mPending = 0;
        mPendingBits = 0;
    }

private:
    std::vector<std::uint8_t> &mBytes;
    unsigned mPending = 0;
    int mPendingBits = 0;
};

struct FieldBits
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int advance = 0;
};

/// The runs of a glyph as pairs (zeros, ones) with a repeat bit after each pair: a pair the
/// same as the one before is written as a single 1 bit. Without bits to write to, the bits
/// are only counted.
class RunWriter
{
public:
    RunWriter(BitWriter *bits, int zeroBits, int oneBits)
        : mBits(bits), mZeroBits(zeroBits), mOneBits(oneBits)
    {
    }

    /// Any lengths: runs too long for their fields are cut into pieces.
    void add(int zeros, int ones)
    {
        const int maxZeros = (1 << mZeroBits) - 1;
        const int maxOnes = (1 << mOneBits) - 1;
        for (; zeros >= maxZeros; zeros -= maxZeros)
            addPair(maxZeros, 0);
        for (; ones >= maxOnes; ones -= maxOnes) {
            addPair(zeros, maxOnes);
            zeros = 0;
        }
        if (zeros != 0 || ones != 0)
            addPair(zeros, ones);
    }

    /// The last pair's closing 0 bit.
    void finish() { emit(1, 0); }

    int bitCount() const { return mCount; }

private:
    void addPair(int zeros, int ones)
    {
        if (mHasPair && zeros == mZeros && ones == mOnes) {
            emit(1, 1);
            return;
        }
        if (mHasPair)
            emit(1, 0);
        emit(mZeroBits, unsigned(zeros));
        emit(mOneBits, unsigned(ones));
        mHasPair = true;
        mZeros = zeros;
        mOnes = ones;
    }

    void emit(int count, unsigned value)
    {
        mCount += count;
        if (mBits)
            mBits->add(count, value);
    }

    BitWriter *mBits;
    int mZeroBits;
    int mOneBits;
    int mCount = 0;
    bool mHasPair = false;
    int mZeros = 0;
    int mOnes = 0;
};

/// The lengths of the alternating runs of 0 and 1 pixels in a box, rows top down, starting
/// with a run of zeros and ending with a run of ones (either may be empty).
std::vector<int> runLengths(const Glyph &glyph, const Box &box)
{
    std::vector<int> runs;
    runs.reserve(std::size_t(box.width * box.height + 2));
    bool lit = false;
    int length = 0;
    const int top = kAscent - box.y - box.height;
    for (int r = top; r < top + box.height; ++r) {
        for (int c = box.x; c < box.x + box.width; ++c) {
            if (isLit(glyph, c, r) != lit) {
                runs.push_back(length);
                lit = !lit;
                length = 0;
            }
            ++length;
        }
    }
    runs.push_back(length);
    if (runs.size() % 2 == 1)
        runs.push_back(0);
    return runs;
}

/// A glyph as the encoding needs it, whatever the field widths.
struct GlyphRuns
{
    int code = 0;
    Box box;
    int advance = 0;
    std::vector<int> runs;
    /// The longest runs of 0 and 1 pixels; the pairs of runs written, and those written as a
    /// repeat bit, when no run is cut into pieces.
    int longestZeros = 0;
    int longestOnes = 0;
    int pairs = 0;
    int repeats = 0;
};

GlyphRuns glyphRuns(int code, const Glyph &glyph, Spacing spacing)
{
    const GlyphSpacing spaced = glyphSpacing(glyph, spacing);
    GlyphRuns result{code, bdfBox(glyph), spaced.advance, {}};
    result.runs = runLengths(glyph, result.box);
    // The runs are read from the cell; the box is then moved by the shift.
    result.box.x -= spaced.left;
    for (std::size_t i = 0; i < result.runs.size(); i += 2) {
        const int zeros = result.runs[i];
        const int ones = result.runs[i + 1];
        result.longestZeros = std::max(result.longestZeros, zeros);
        result.longestOnes = std::max(result.longestOnes, ones);
        if (zeros == 0 && ones == 0)
            continue;
        if (result.pairs + result.repeats > 0 && zeros == result.runs[i - 2] &&
            ones == result.runs[i - 1])
            ++result.repeats;
        else
            ++result.pairs;
    }
    return result;
}

/// The glyph's bits beyond its code and size bytes, before its runs.
int fieldBitCount(const FieldBits &fields)
{
    return fields.width + fields.height + fields.x + fields.y + fields.advance;
}

void writeGlyph(const GlyphRuns &glyph, const FieldBits &fields, int zeroBits, int oneBits,
                std::vector<std::uint8_t> &out)
{
    const std::size_t start = out.size();
    out.insert(out.end(), {std::uint8_t(glyph.code), 0});
    BitWriter bits(out);
    bits.add(fields.width, unsigned(glyph.box.width));
    bits.add(fields.height, unsigned(glyph.box.height));
    bits.addSigned(fields.x, glyph.box.x);
    bits.addSigned(fields.y, glyph.box.y);
    bits.addSigned(fields.advance, glyph.advance);
    RunWriter runs(&bits, zeroBits, oneBits);
    for (std::size_t i = 0; i < glyph.runs.size(); i += 2)
        runs.add(glyph.runs[i], glyph.runs[i + 1]);
    runs.finish();
    bits.finish();
    out[start + 1] = std::uint8_t(out.size() - start);
}

/// The glyph's bits after its fields when no run is cut, `pairBits` the width of a pair of run
/// lengths: each pair after the first is preceded by a 0 bit, a repeat is a 1 bit, and a 0 bit
/// ends them all. Cutting runs only adds pairs, so this is never more than the bits written.
int uncutRunBits(const GlyphRuns &glyph, int pairBits)
{
    return glyph.pairs * pairBits + std::max(glyph.pairs - 1, 0) + glyph.repeats + 1;
}

std::size_t sizeOfBits(const FieldBits &fields, int runBits)
{
    return 2 + std::size_t(fieldBitCount(fields) + runBits + 7) / 8;
}

/// The size in bytes writeGlyph() gives the glyph.
std::size_t glyphSize(const GlyphRuns &glyph, const FieldBits &fields, int zeroBits, int oneBits)
{
    if (glyph.longestZeros < (1 << zeroBits) - 1 && glyph.longestOnes < (1 << oneBits) - 1)
        return sizeOfBits(fields, uncutRunBits(glyph, zeroBits + oneBits));
    RunWriter runs(nullptr, zeroBits, oneBits);
    for (std::size_t i = 0; i < glyph.runs.size(); i += 2)
        runs.add(glyph.runs[i], glyph.runs[i + 1]);
    runs.finish();
    return sizeOfBits(fields, runs.bitCount());
}

/// The bits for the lengths of runs of zeros and of ones.
struct RunFieldBits
{
    int zeros = 0;
    int ones = 0;
};

/**
 * The run fields that make the font smallest, the first in the converter's order (zeros 2 to
 * 8, then ones 2 to 6) among equals. Each choice's size without cut runs is a lower bound of
 * its size, so choices are sized in the order of their bounds and the search stops at a bound
 * above the best size found.
 */
RunFieldBits smallestRunFields(const std::vector<GlyphRuns> &glyphs, const FieldBits &fields)
{
    struct Choice
    {
        RunFieldBits bits;
        std::size_t leastSize = 0;
    };
    // The bound depends on the two widths' sum alone: 4 to 14.
    std::array<std::size_t, 8 + 6 + 1> leastSizeOfSum{};
    for (int sum = 4; sum <= 8 + 6; ++sum) {
        for (const GlyphRuns &glyph : glyphs)
            leastSizeOfSum[std::size_t(sum)] += sizeOfBits(fields, uncutRunBits(glyph, sum));
    }
    std::vector<Choice> choices;
    for (int zeros = 2; zeros <= 8; ++zeros) {
        for (int ones = 2; ones <= 6; ++ones)
            choices.push_back({{zeros, ones}, leastSizeOfSum[std::size_t(zeros + ones)]});
    }
    const auto order = [&](const Choice &choice) { return std::size_t(&choice - choices.data()); };
    std::vector<const Choice *> byBound;
    for (const Choice &choice : choices)
        byBound.push_back(&choice);
    std::stable_sort(byBound.begin(), byBound.end(),
                     [](const Choice *a, const Choice *b) { return a->leastSize < b->leastSize; });
    const Choice *best = nullptr;
    std::size_t smallest = 0;
    for (const Choice *choice : byBound) {
        if (best && choice->leastSize > smallest)
            break;
        if (best && choice->leastSize == smallest && order(*choice) > order(*best))
            continue;
        std::size_t size = 0;
        for (const GlyphRuns &glyph : glyphs)
            size += glyphSize(glyph, fields, choice->bits.zeros, choice->bits.ones);
        if (!best || size < smallest || (size == smallest && order(*choice) < order(*best))) {
            best = choice;
            smallest = size;
        }
    }
    return best->bits;
}

struct Metrics
{
    int ascentA = 0;
    int descentG = 0;
    int ascentParenthesis = 0;
    int descentParenthesis = 0;
};

/// The heights the converter takes from 'A', '1', 'g' and '(', with its stand-ins for a
/// glyph that is missing.
Metrics metrics(const FontModel &font)
{
    const auto box = [&](char ch) { return bdfBox(font.glyph(static_cast<unsigned char>(ch))); };
    const auto has = [&](char ch) { return isUsed(font, static_cast<unsigned char>(ch)); };
    const int ascentA = has('A') ? box('A').height + box('A').y : 0;
    const int ascentOne = has('1') ? box('1').height + box('1').y : 0;
    Metrics heights;
    heights.ascentA = ascentA > 0 ? ascentA : ascentOne;
    heights.descentG = has('g') ? box('g').y : 0;
    if (has('(')) {
        heights.ascentParenthesis = box('(').height + box('(').y;
        heights.descentParenthesis = box('(').y;
    } else {
        heights.ascentParenthesis = ascentA != 0 ? ascentA : ascentOne;
        heights.descentParenthesis = heights.descentG;
    }
    return heights;
}

void addWord(std::vector<std::uint8_t> &bytes, std::size_t at, std::size_t value)
{
    bytes[at] = std::uint8_t(value >> 8);
    bytes[at + 1] = std::uint8_t(value & 0xFF);
}

/// A byte as an octal escape, with no more digits than it needs, as printf's %o writes it.
void appendOctalEscape(std::string &text, unsigned value)
{
    text += '\\';
    if (value >= 64)
        text += char('0' + value / 64);
    if (value >= 8)
        text += char('0' + value / 8 % 8);
    text += char('0' + value % 8);
}

Result<std::string> writeU8g2Text(const FontModel &font, const OptionValues &options)
{
    const Result<std::string> name = sourceName(options, kDefaultName);
    if (!name)
        return failure(name.error());
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    const Result<Spacing> spacing = spacingOf(options);
    if (!spacing)
        return failure(spacing.error());
    noteDescriptionsLeftOut(font, range.value().first, range.value().last, "u8g2");
    return generatedByComment(options, "// ") +
           u8g2FontSource(u8g2FontData(font, range.value(), spacing.value()), name.value(),
                          "U8G2_FONT_SECTION");
}

} // namespace

std::vector<std::uint8_t> u8g2FontData(const FontModel &font, PositionRange range, Spacing spacing)
{
    std::vector<GlyphRuns> glyphs;
    FieldBits fields;
    Box bounds;
    for (int p = range.first; p <= range.last; ++p) {
        glyphs.push_back(glyphRuns(p, font.glyph(p), spacing));
        const Box &box = glyphs.back().box;
        fields.advance = std::max(fields.advance, signedBits(glyphs.back().advance));
        fields.width = std::max(fields.width, unsignedBits(box.width));
        fields.height = std::max(fields.height, unsignedBits(box.height));
        fields.x = std::max(fields.x, signedBits(box.x));
        fields.y = std::max(fields.y, signedBits(box.y));
        if (p == range.first) {
            bounds = box;
        } else {
            // As the converter grows it: a blank glyph's empty box counts with its corner.
            const int left = std::min(bounds.x, box.x);
            const int bottom = std::min(bounds.y, box.y);
            const int right = std::max(bounds.x + bounds.width, box.x + box.width);
            const int top = std::max(bounds.y + bounds.height, box.y + box.height);
            bounds = {right - left, top - bottom, left, bottom};
        }
    }

    const RunFieldBits runFields = smallestRunFields(glyphs, fields);
    const int zeroBits = runFields.zeros;
    const int oneBits = runFields.ones;

    const Metrics heights = metrics(font);
    std::vector<std::uint8_t> data = {
        std::uint8_t(range.size()),
        0,
        std::uint8_t(zeroBits),
        std::uint8_t(oneBits),
        std::uint8_t(fields.width),
        std::uint8_t(fields.height),
        std::uint8_t(fields.x),
        std::uint8_t(fields.y),
        std::uint8_t(fields.advance),
        std::uint8_t(bounds.width),
        std::uint8_t(bounds.height),
        std::uint8_t(bounds.x),
        std::uint8_t(bounds.y),
        std::uint8_t(heights.ascentA),
        std::uint8_t(heights.descentG),
        std::uint8_t(heights.ascentParenthesis),
        std::uint8_t(heights.descentParenthesis),
    };
    // The offsets of 'A', 'a' and the Unicode part, filled in below.
    data.resize(kHeaderSize);
    for (const GlyphRuns &glyph : glyphs)
        writeGlyph(glyph, fields, zeroBits, oneBits, data);
    // A glyph first in the font is at offset 0, as a missing one: the search starts there.
    std::size_t at = kHeaderSize;
    for (int p = range.first; p <= range.last; at += data[at + 1], ++p) {
        if (p == 'A' || p == 'a')
            addWord(data, p == 'A' ? 17 : 19, at - kHeaderSize);
    }
    data.insert(data.end(), {0, 0});
    addWord(data, 21, data.size() - kHeaderSize);
    data.insert(data.end(), {0, 4, 0xFF, 0xFF, 0, 0});
    return data;
}

std::string u8g2FontSource(const std::vector<std::uint8_t> &data, const std::string &name,
                           const std::string &section)
{
    constexpr std::size_t kBytesPerLine = 32;
    const bool zeroLast = !data.empty() && data.back() == 0;
    const std::size_t written = zeroLast ? data.size() - 1 : data.size();
    std::string text = exportBanner("// ");
    text.reserve(text.size() + 4 * written + 3 * name.size() + 64);
    text += "const uint8_t " + name + '[' + std::to_string(written + 1) + "] " + section + "(\"" +
            name + "\") =\n  \"";
    bool afterQuestionMark = false;
    for (std::size_t i = 0; i < written; ++i) {
        const std::uint8_t byte = data[i];
        const bool escaped = byte < 32 || byte >= 127 || byte == '"' || byte == '\\' ||
                             (byte >= '0' && byte <= '9') || (byte == '?' && afterQuestionMark);
        if (escaped)
            appendOctalEscape(text, byte);
        else
            text += char(byte);
        afterQuestionMark = !escaped && byte == '?';
        if ((i + 1) % kBytesPerLine == 0 && i + 1 < written) {
            text += "\"\n  \"";
            afterQuestionMark = false;
        }
    }
    text += "\";\n";
    return text;
}

FontFormat u8g2Format()
{
    FontFormat format;
    format.name = "u8g2";
    format.title = "u8g2";
    format.description = "A u8g2 font (U8G2_FONT_SECTION string), as u8g2's bdfconv writes one";
    format.suffixes = {".h"};
    format.fileName = "*_u8g2.h";
    format.uses = ExportUse | ImportUse;
    format.options = namedUsedRangeOptions(tableNameOption(kDefaultName, "u8g2_font_*_tf"));
    format.options.push_back(spacingOption());
    format.readOptions = {tableChoiceOption(), macroDefinitionOption()};
    format.read = readU8g2Font;
    format.recognises = recognisesU8g2Font;
    format.writeTo = writeMade<writeU8g2Text>;
    return format;
}

} // namespace quillgrid
