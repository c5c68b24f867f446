/*
 * Encodes a range of a font's glyphs as u8g2 font bytes and writes those bytes as a C string
 * literal. u8g2FontData first measures the lit boxes to fix field widths shared by the whole font,
 * then tries each pair of run field sizes and keeps the smallest result. A glyph becomes a record
 * of code, size, box fields and run pairs, which RunWriter sends through BitWriter. The header
 * goes in ahead of the records with its offsets still zero, and these are filled in once the
 * records are in place.
 */
#include "core/formats/u8g2font.h"

#include "core/formats/bytelayout.h"
#include "core/formats/sourcecomment.h"
#include "core/model/usage.h"

#include <algorithm>

namespace quillgrid {

namespace {

const char kDefaultName[] = "u8g2_font_quillgrid_tf";

/// The cell rows above the baseline: row 6 sits on it, row 7 hangs below.
constexpr int kAscent = 7;
constexpr int kAdvance = kGlyphColumns + 1;
constexpr int kHeaderSize = 23;

/// A glyph's box as BDF puts it: y is the bottom row's height above the baseline.
struct Box
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// Scans every cell for the outermost lit rows and columns. A glyph lit in columns 1 to 3 and rows
// 0 to 6 gives {3, 7, 1, 0}; one that reaches down to row 7 has y = -1.
Box litBox(const Glyph &glyph)
{
    int left = kGlyphColumns;
    int right = -1;
    int top = kGlyphRows;
    int bottom = -1;
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            if (!isLit(glyph, c, r))
                continue;
            left = std::min(left, c);
            right = std::max(right, c);
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    }
    // The converter trims a blank cell down from its bottom, which leaves it at the top.
    if (right < 0)
        return {0, 0, 0, kAscent};
    return {right - left + 1, bottom - top + 1, left, kAscent - 1 - bottom};
}

// Counts halvings down to zero: 5 takes 3 bits, and 0 takes none, so a field that is 0 in every
// glyph uses no space.
int unsignedBits(int value)
{
    int bits = 0;
    for (; value != 0; value /= 2)
        ++bits;
    return bits;
}

// The bits a value needs in the form addSigned writes: 6 takes 4, while 0 and -1 take 1 each.
int signedBits(int value)
{
    return value < 0 ? unsignedBits(-value - 1) + 1 : unsignedBits(value) + 1;
}

/// Bit fields packed from each byte's least significant bit on.
class BitWriter
{
public:
    explicit BitWriter(std::vector<std::uint8_t> &bytes) : mBytes(bytes) {}

    void add(int count, unsigned value)
    {
        for (int i = 0; i < count; ++i) {
            // A new byte starts only when a bit is due for it, so bytes already in the vector stay
            // untouched and the unused high bits of the last one are 0.
            if (mBit == 0)
                mBytes.push_back(0);
            mBytes.back() |= std::uint8_t(((value >> i) & 1U) << mBit);
            mBit = (mBit + 1) % 8;
        }
    }

    // Shifts the value up by half the field's range so that it is never negative: 6 in 4 bits is
    // written as 14, and -1 in 1 bit as 0. The count must be at least what signedBits gives, or
    // high bits are lost.
    void addSigned(int count, int value) { add(count, unsigned(value + (1 << (count - 1)))); }

private:
    std::vector<std::uint8_t> &mBytes;
    int mBit = 0;
};

// Bit widths of the box fields. One set serves the whole font and is stored in its header, so each
// width must fit the largest need in the range.
struct FieldBits
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int advance = 0;
};

/// The runs of a glyph as pairs (zeros, ones) with a repeat bit after each pair: a pair the
/// same as the one before is written as a single 1 bit.
class RunWriter
{
public:
    RunWriter(BitWriter &bits, int zeroBits, int oneBits)
        : mBits(bits), mZeroBits(zeroBits), mOneBits(oneBits)
    {}

    /// Any lengths: runs too long for their fields are cut into pieces.
    void add(int zeros, int ones)
    {
        const int maxZeros = (1 << mZeroBits) - 1;
        const int maxOnes = (1 << mOneBits) - 1;
        // With both fields 2 bits wide, add(7, 4) writes (3, 0), (3, 0), (1, 3), (0, 1). The zeros
        // left over go with the first piece of the ones, and later pieces carry none, or the
        // pixels would shift.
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
    void finish() { mBits.add(1, 0); }

private:
    void addPair(int zeros, int ones)
    {
        if (mHasPair && zeros == mZeros && ones == mOnes) {
            mBits.add(1, 1);
            return;
        }
        // The bit that closes a pair depends on the next one, so it is held back until that pair
        // arrives; finish() writes it for the last pair.
        if (mHasPair)
            mBits.add(1, 0);
        mBits.add(mZeroBits, unsigned(zeros));
        mBits.add(mOneBits, unsigned(ones));
        mHasPair = true;
        mZeros = zeros;
        mOnes = ones;
    }

    BitWriter &mBits;
    int mZeroBits;
    int mOneBits;
    bool mHasPair = false;
    int mZeros = 0;
    int mOnes = 0;
};

/// The lengths of the alternating runs of 0 and 1 pixels in a box, rows top down, starting
/// with a run of zeros and ending with a run of ones (either may be empty).
std::vector<int> runLengths(const Glyph &glyph, const Box &box)
{
    std::vector<int> runs;
    bool lit = false;
    int length = 0;
    // Undoes litBox's change of axis: y = 0 and height 7 give top row 0. Runs carry on across row
    // ends, so a run may span several rows.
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
    // An odd count means the box ends in unlit pixels, so an empty run of ones completes the pair.
    // A blank glyph gives {0, 0}, for which RunWriter writes no pair, only the closing bit.
    if (runs.size() % 2 == 1)
        runs.push_back(0);
    return runs;
}

std::vector<std::uint8_t> glyphData(int code, const Glyph &glyph, const Box &box,
                                    const FieldBits &fields, int zeroBits, int oneBits)
{
    std::vector<std::uint8_t> bytes = {std::uint8_t(code), 0};
    BitWriter bits(bytes);
    bits.add(fields.width, unsigned(box.width));
    bits.add(fields.height, unsigned(box.height));
    bits.addSigned(fields.x, box.x);
    bits.addSigned(fields.y, box.y);
    bits.addSigned(fields.advance, kAdvance);
    RunWriter runs(bits, zeroBits, oneBits);
    const std::vector<int> lengths = runLengths(glyph, box);
    for (std::size_t i = 0; i < lengths.size(); i += 2)
        runs.add(lengths[i], lengths[i + 1]);
    runs.finish();
    // The size covers the whole record, including the code and this byte, so it is known only
    // after the last bit. u8g2FontData steps from record to record by it.
    bytes[1] = std::uint8_t(bytes.size());
    return bytes;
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
    const auto box = [&](char ch) { return litBox(font.glyph(static_cast<unsigned char>(ch))); };
    const auto has = [&](char ch) { return isUsed(font, static_cast<unsigned char>(ch)); };
    // Height plus y is the top edge above the baseline: an 'A' that fills rows 0 to 6 gives 7 + 0
    // = 7. A missing glyph gives 0, which lets '1' take over below.
    const int ascentA = has('A') ? box('A').height + box('A').y : 0;
    const int ascentOne = has('1') ? box('1').height + box('1').y : 0;
    Metrics m;
    m.ascentA = ascentA > 0 ? ascentA : ascentOne;
    m.descentG = has('g') ? box('g').y : 0;
    if (has('(')) {
        m.ascentParenthesis = box('(').height + box('(').y;
        m.descentParenthesis = box('(').y;
    } else {
        m.ascentParenthesis = ascentA != 0 ? ascentA : ascentOne;
        m.descentParenthesis = m.descentG;
    }
    return m;
}

// Overwrites two bytes that must already exist, high byte first.
void addWord(std::vector<std::uint8_t> &bytes, std::size_t at, std::size_t value)
{
    bytes[at] = std::uint8_t(value >> 8);
    bytes[at + 1] = std::uint8_t(value & 0xFF);
}

// Writes no leading zeros: 10 becomes "12". The loop runs at least once, so 0 gives "0" and not an
// empty escape.
std::string octal(unsigned value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + value % 8));
        value /= 8;
    } while (value != 0);
    return digits;
}

bool isIdentifier(const std::string &text)
{
    const auto start = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (text.empty() || !start(text[0]))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

Result<std::string> writeU8g2Text(const FontModel &font, const OptionValues &options)
{
    const Result<std::string> name = u8gFontName(options, kDefaultName);
    if (!name)
        return failure(name.error());
    const Result<PositionRange> range = u8gExportRange(font, options);
    if (!range)
        return failure(range.error());
    return u8g2FontSource(u8g2FontData(font, range.value()), name.value(), "U8G2_FONT_SECTION");
}

} // namespace

std::vector<std::uint8_t> u8g2FontData(const FontModel &font, PositionRange range)
{
    std::vector<Box> boxes;
    FieldBits fields;
    fields.advance = signedBits(kAdvance);
    Box bounds;
    for (int p = range.first; p <= range.last; ++p) {
        const Box box = litBox(font.glyph(p));
        fields.width = std::max(fields.width, unsignedBits(box.width));
        fields.height = std::max(fields.height, unsignedBits(box.height));
        fields.x = std::max(fields.x, signedBits(box.x));
        fields.y = std::max(fields.y, signedBits(box.y));
        // The first box is taken as it is; joining it with the zeroed default would pull the
        // bounds to the origin.
        if (boxes.empty()) {
            bounds = box;
        } else {
            // As the converter grows it: a blank glyph's empty box counts with its corner.
            const int left = std::min(bounds.x, box.x);
            const int bottom = std::min(bounds.y, box.y);
            const int right = std::max(bounds.x + bounds.width, box.x + box.width);
            const int top = std::max(bounds.y + bounds.height, box.y + box.height);
            // Boxes {3, 7, 1, 0} and a blank {0, 0, 0, 7} join to {4, 7, 0, 0}: the blank's corner
            // at x = 0 adds a column.
            bounds = {right - left, top - bottom, left, bottom};
        }
        boxes.push_back(box);
    }

    // Measures when `out` is null and appends when it is not, so the size compared and the bytes
    // written come from the same code.
    const auto encode = [&](int zeroBits, int oneBits, std::vector<std::uint8_t> *out) {
        std::size_t size = 0;
        for (int p = range.first; p <= range.last; ++p) {
            const std::vector<std::uint8_t> glyph =
                glyphData(p, font.glyph(p), boxes[std::size_t(p - range.first)], fields,
                          zeroBits, oneBits);
            size += glyph.size();
            if (out)
                out->insert(out->end(), glyph.begin(), glyph.end());
        }
        return size;
    };
    int zeroBits = 0;
    int oneBits = 0;
    std::size_t smallest = 0;
    for (int zeros = 2; zeros <= 8; ++zeros) {
        for (int ones = 2; ones <= 6; ++ones) {
            const std::size_t size = encode(zeros, ones, nullptr);
            // A zero zeroBits marks that nothing has been tried yet. On a tie the earlier pair
            // stays, the one with the smaller zeros field, then the smaller ones field.
            if (zeroBits == 0 || size < smallest) {
                smallest = size;
                zeroBits = zeros;
                oneBits = ones;
            }
        }
    }

    const Metrics m = metrics(font);
    // The header, kHeaderSize bytes in all. Negative metrics keep their low eight bits, so -1 is
    // stored as 0xFF. The six zeros at the end hold room for three words at 17, 19 and 21, written
    // below.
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
        std::uint8_t(m.ascentA),
        std::uint8_t(m.descentG),
        std::uint8_t(m.ascentParenthesis),
        std::uint8_t(m.descentParenthesis),
        0, 0, 0, 0, 0, 0,
    };
    encode(zeroBits, oneBits, &data);
    // A glyph first in the font is at offset 0, as a missing one: the search starts there.
    std::size_t at = kHeaderSize;
    // Offsets count from the end of the header. A range without 'A' or 'a' leaves that word 0.
    for (int p = range.first; p <= range.last; at += data[at + 1], ++p) {
        if (p == 'A' || p == 'a')
            addWord(data, p == 'A' ? 17 : 19, at - kHeaderSize);
    }
    data.insert(data.end(), {0, 0});
    // Taken between the two inserts, so that it points just past the zero pair that ends the
    // records and at the block appended next.
    addWord(data, 21, data.size() - kHeaderSize);
    data.insert(data.end(), {0, 4, 0xFF, 0xFF, 0, 0});
    return data;
}

std::string u8g2FontSource(const std::vector<std::uint8_t> &data, const std::string &name,
                           const std::string &section)
{
    constexpr std::size_t kBytesPerLine = 32;
    // The literal's own terminating NUL supplies a final zero byte, so that byte is not written:
    // 100 bytes ending in 0 give 99 in the text and a declared size of [100].
    const bool zeroLast = !data.empty() && data.back() == 0;
    const std::size_t written = zeroLast ? data.size() - 1 : data.size();
    std::string text = exportBanner("// ");
    text += "const uint8_t " + name + '[' + std::to_string(written + 1) + "] " + section +
            "(\"" + name + "\") =\n  \"";
    bool afterQuestionMark = false;
    for (std::size_t i = 0; i < written; ++i) {
        const std::uint8_t byte = data[i];
        // Digits are escaped because octal escapes here have no fixed length: byte 1 followed by
        // '7' becomes \1\67, where \17 would read as a single byte. A second '?' in a row is
        // escaped so that no trigraph can form.
        const bool escaped = byte < 32 || byte >= 127 || byte == '"' || byte == '\\' ||
                             (byte >= '0' && byte <= '9') || (byte == '?' && afterQuestionMark);
        if (escaped)
            text += '\\' + octal(byte);
        else
            text += char(byte);
        afterQuestionMark = !escaped && byte == '?';
        // Splits the literal in two, which C joins again after reading the escapes. The last byte
        // gets no break, which would leave an empty literal behind it.
        if ((i + 1) % kBytesPerLine == 0 && i + 1 < written) {
            text += "\"\n  \"";
            afterQuestionMark = false;
        }
    }
    text += "\";\n";
    return text;
}

Result<PositionRange> u8gExportRange(const FontModel &font, const OptionValues &options)
{
    const Result<PositionRange> used = usedPositions(font);
    // A blank font still exports the positions asked for by both options.
    if (!used && (!options.count("first") || !options.count("last")))
        return failure(used.error());
    return positionRange(options, used ? used.value() : PositionRange{});
}

Result<std::string> u8gFontName(const OptionValues &options, const std::string &fallback)
{
    const std::string name = optionValue(options, "name", fallback);
    // The fallback goes through the same check as a name the user gave.
    if (!isIdentifier(name))
        return failure("The font name must be a C identifier, not \"" + name + "\"");
    return name;
}

FontFormat u8g2Format()
{
    FontFormat format;
    format.name = "u8g2";
    format.title = "u8g2";
    format.description = "A u8g2 font (U8G2_FONT_SECTION string), as u8g2's bdfconv writes one";
    format.suffixes = {".h"};
    format.uses = ExportUse;
    format.options = {
        tableNameOption(kDefaultName),
        firstPositionOption("First position to write (default: the first used one)"),
        lastPositionOption("Last position to write (default: the last used one)"),
    };
    format.write = writeU8g2Text;
    return format;
}

} // namespace quillgrid
