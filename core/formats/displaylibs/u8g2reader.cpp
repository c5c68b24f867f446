/*
 * Turns the bytes of a u8g2 font into a font model in two stages, checks first and drawing second.
 * u8g2FontOf() walks the chain of glyph sizes up to its end mark, confirms that the header's
 * offsets land on that chain, and has the Unicode part counted. After that walk, firstGlyphs() can
 * follow the same chain without bounds checks, and decodeGlyph() draws one glyph per position
 * through a BitReader. readU8g2Font() puts this behind the extraction of the bytes from C text,
 * and any failure travels up as a one-line reason.
 */
#include "core/formats/displaylibs/u8g2reader.h"

#include "core/formats/displaylibs/u8gsource.h"
#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/importnotes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>

namespace quillgrid {

namespace {

// The header's three offsets count from this byte. As no glyph starts before it, a byte position
// of 0 is free to mean "no glyph" in FirstGlyphs.
constexpr std::size_t kHeaderSize = 23;
/// The cell rows above the baseline, as the u8g2 export and the BDF export put them.
constexpr int kAscent = 7;
/// u8g2 reads each field into a byte.
constexpr unsigned kMostFieldBits = 8;

// Codes up to 255 get two hexadecimal digits and larger ones at least four: 65 gives 0x41, 256
// gives 0x0100.
std::string codeText(unsigned code)
{
    char text[16];
    std::snprintf(text, sizeof text, code > 0xFF ? "0x%04X" : "0x%02X", code);
    return text;
}

std::string bytesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The high byte comes first: 01 2C is 300. Nothing is checked here, so the caller must know that
// `at` + 1 lies within the data.
unsigned wordAt(const std::vector<std::uint8_t> &data, std::size_t at)
{
    return unsigned(data[at]) << 8 | data[at + 1];
}

/// Bit fields of a glyph, from the least significant bit of each byte on.
class BitReader
{
public:
    // `begin` and `end` are byte positions, kept as bit positions with `end` exclusive. The data
    // is held by reference and must outlive the reader.
    BitReader(const std::vector<std::uint8_t> &data, std::size_t begin, std::size_t end)
        : mData(data), mBit(begin * 8), mEnd(end * 8)
    {
    }

    /// 0 once the bits run out, which overrun() then tells.
    unsigned get(unsigned count)
    {
        unsigned value = 0;
        for (unsigned i = 0; i < count; ++i, ++mBit) {
            if (mBit >= mEnd) {
                mOverrun = true;
                return 0;
            }
            // The first bit read becomes the lowest bit of the value, and a field may straddle two
            // bytes. From the byte 0xB5, get(3) gives 5 and the next get(3) gives 6.
            value |= ((mData[mBit / 8] >> (mBit % 8)) & 1U) << i;
        }
        return value;
    }

    /// A signed field is stored plus 2^(count - 1).
    int getSigned(unsigned count) { return int(get(count)) - ((1 << count) >> 1); }

    bool overrun() const { return mOverrun; }

private:
    const std::vector<std::uint8_t> &mData;
    std::size_t mBit;
    std::size_t mEnd;
    bool mOverrun = false;
};

/// Bytes 2 .. 8 of the header: the bit widths of a glyph's fields.
struct FieldBits
{
    // The members stand in the order of the header bytes, because u8g2FontOf() fills them by
    // position. Reordering them would swap widths without an error.
    unsigned zeros = 0;
    unsigned ones = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned x = 0;
    unsigned y = 0;
    unsigned advance = 0;
};

/// The glyph whose code byte is at `at`, drawn into a cell.
Result<Glyph> decodeGlyph(const std::vector<std::uint8_t> &data, const FieldBits &fields,
                          std::size_t at)
{
    const unsigned code = data[at];
    const std::size_t size = data[at + 1];
    const std::string glyph =
        "the glyph of code " + codeText(code) + " at byte " + std::to_string(at);
    const auto cut = [&]() {
        return failure(glyph + " needs more bits than its " + bytesText(size) + " hold");
    };
    // The size counts the code and size bytes too, so the bits fill size - 2 bytes. u8g2FontOf()
    // has already made sure that they lie within the data.
    BitReader bits(data, at + 2, at + size);
    const unsigned width = bits.get(fields.width);
    const unsigned height = bits.get(fields.height);
    const int x = bits.getSigned(fields.x);
    const int y = bits.getSigned(fields.y);
    // The advance has no place in a cell. It is read to move on to the first run, and so that the
    // check below covers it.
    bits.getSigned(fields.advance);
    if (bits.overrun())
        return cut();
    Glyph cell{};
    // As u8g2 draws it: an empty box has no runs.
    if (width == 0 || height == 0)
        return cell;
    const std::string box = std::to_string(width) + " x " + std::to_string(height);
    const std::size_t total = std::size_t(width) * height;
    // The cell row of the box's top: a box 6 high at y -1 starts at 7 - 5 = row 2 and ends at row
    // 7, one below the baseline.
    const int top = kAscent - (y + int(height));
    std::size_t pixel = 0;
    // The outer loop reads a new pair of runs, the inner one repeats it. Each inner pass takes at
    // least the repeat bit, so even runs of 0 zeros and 0 ones end, at the latest when the bits
    // run out.
    do {
        const unsigned zeros = bits.get(fields.zeros);
        const unsigned ones = bits.get(fields.ones);
        do {
            if (bits.overrun())
                return cut();
            // Checked before `pixel` moves, so that a run cannot wrap into rows below the box.
            if (pixel + zeros + ones > total)
                return failure(glyph + ": its runs go past its " + box + " box");
            pixel += zeros;
            for (unsigned k = 0; k < ones; ++k, ++pixel) {
                // Pixels count along the rows: in a box 5 wide, pixel 7 is column 2 of the second
                // row. Lit pixels alone are tested against the cell, so a box may reach outside it
                // with zeros.
                const int column = x + int(pixel % width);
                const int row = top + int(pixel / width);
                if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows)
                    return failure(doesNotFitReason(int(code), "its box is " + box + " at x " +
                                                                   std::to_string(x) + ", y " +
                                                                   std::to_string(y)));
                cell[std::size_t(column)] |= std::uint8_t(1U << row);
            }
        } while (bits.get(1) != 0);
        // A missing repeat bit reads as 0 and ends the inner loop like a real one. This tells the
        // two apart.
        if (bits.overrun())
            return cut();
    } while (pixel < total);
    return cell;
}

/// Where each code's glyph is when a search starts at `start`: 0 for none.
using FirstGlyphs = std::array<std::size_t, 256>;

// `start` must be a glyph or the end mark on the checked chain. From anywhere else the steps could
// miss `end` and run out of the data.
FirstGlyphs firstGlyphs(const std::vector<std::uint8_t> &data, std::size_t start, std::size_t end)
{
    FirstGlyphs first{};
    for (std::size_t at = start; at != end; at += data[at + 1]) {
        // When a code occurs twice, the earlier glyph stays, as a search from `start` meets it
        // first.
        if (first[data[at]] == 0)
            first[data[at]] = at;
    }
    return first;
}

/// The glyphs after the lookup table of the Unicode part, counted into `read`.
Result<void> countUnicodeGlyphs(const std::vector<std::uint8_t> &data, U8g2Font &read)
{
    // The table must hold at least one entry of 4 bytes, as the loop below reads the first one
    // before it checks for more.
    const std::size_t unicode = kHeaderSize + wordAt(data, 21);
    const std::string fontSize = "the font's " + bytesText(data.size());
    if (unicode + 4 > data.size())
        return failure("the Unicode part at byte " + std::to_string(unicode) + " lies past " +
                       fontSize);
    // Entries of an offset and the last code of a block; the last one's code is 0xFFFF.
    for (std::size_t entry = unicode; wordAt(data, entry + 2) != 0xFFFF;) {
        entry += 4;
        if (entry + 4 > data.size())
            return failure("the Unicode lookup table at byte " + std::to_string(unicode) +
                           " has no last entry (0xFFFF) within " + fontSize);
    }
    // The first entry's offset counts from the table's own start: with a single entry it can be 4,
    // which puts the glyphs right behind the table.
    for (std::size_t at = unicode + wordAt(data, unicode);;) {
        if (at + 2 > data.size())
            return failure("the Unicode glyphs run past " + fontSize + " with no end mark");
        const unsigned code = wordAt(data, at);
        if (code == 0)
            return {};
        // A code of two bytes at the very end of the data has no size byte. It counts as size 0
        // and is refused below, as is any size that could not cover code and size.
        const std::size_t size = at + 2 < data.size() ? data[at + 2] : 0;
        if (size < 3 || at + size > data.size())
            return failure("the glyph of code " + codeText(code) + " at byte " +
                           std::to_string(at) + " is " + bytesText(size) + " long, " +
                           (size < 3 ? "less than its code and size" : "past " + fontSize));
        read.leftOut.add(char32_t(code));
        at += size;
    }
}

} // namespace

Result<U8g2Font> u8g2FontOf(const std::vector<std::uint8_t> &data)
{
    if (data.size() < kHeaderSize)
        return failure("A u8g2 font starts with a header of 23 bytes: this one has " +
                       bytesText(data.size()));
    // The limit also keeps each field at 255 or less, which bounds the sums and shifts in
    // decodeGlyph().
    for (std::size_t at = 2; at <= 8; ++at) {
        if (data[at] > kMostFieldBits)
            return failure("byte " + std::to_string(at) + " of the header gives a field of " +
                           std::to_string(data[at]) + " bits, more than the 8 u8g2 reads");
    }
    const FieldBits fields{data[2], data[3], data[4], data[5], data[6], data[7], data[8]};
    const std::string fontSize = "the font's " + bytesText(data.size());

    // The glyphs of codes below 256, each a code and its size; a size of 0 ends them.
    const std::size_t upperA = kHeaderSize + wordAt(data, 17);
    const std::size_t lowerA = kHeaderSize + wordAt(data, 19);
    bool upperFound = false;
    bool lowerFound = false;
    std::size_t end = kHeaderSize;
    for (;;) {
        if (end + 2 > data.size())
            return failure("the glyphs run past " + fontSize + " with no end mark");
        // Compared before the end mark is recognised, so an offset that names the end mark passes.
        // A font without codes from 'a' on can point there, and its search then finds nothing.
        upperFound = upperFound || end == upperA;
        lowerFound = lowerFound || end == lowerA;
        const std::size_t size = data[end + 1];
        if (size == 0)
            break;
        if (size < 2 || end + size > data.size())
            return failure("the glyph of code " + codeText(data[end]) + " at byte " +
                           std::to_string(end) + " is " + bytesText(size) + " long, " +
                           (size < 2 ? "less than its code and size" : "past " + fontSize));
        end += size;
    }
    for (const auto &[found, at, letter] :
         {std::tuple(upperFound, 17, 'A'), std::tuple(lowerFound, 19, 'a')}) {
        if (!found)
            return failure("the header's offset of glyph '" + std::string(1, letter) + "' (" +
                           std::to_string(wordAt(data, std::size_t(at))) +
                           ") is not where a glyph starts");
    }

    U8g2Font read;
    if (Result<void> counted = countUnicodeGlyphs(data, read); !counted)
        return failure(counted.error());

    // u8g2 searches codes from 'A' on from glyph 'A', those from 'a' on from glyph 'a'.
    const FirstGlyphs fromStart = firstGlyphs(data, kHeaderSize, end);
    // Safe to walk, as both offsets were met on the chain above.
    const FirstGlyphs fromUpper = firstGlyphs(data, upperA, end);
    const FirstGlyphs fromLower = firstGlyphs(data, lowerA, end);
    for (int code = 0; code < kGlyphPositions; ++code) {
        // The test for 'a' comes first, since those codes are also from 'A' on. A glyph for 'B'
        // placed before the offset of 'A' is thus not found, even though it is in the data.
        const FirstGlyphs &first = code >= 'a' ? fromLower : code >= 'A' ? fromUpper : fromStart;
        if (first[std::size_t(code)] == 0)
            continue;
        const Result<Glyph> glyph = decodeGlyph(data, fields, first[std::size_t(code)]);
        if (!glyph)
            return failure(glyph.error());
        read.font.setGlyph(code, glyph.value());
        read.font.Descriptions[std::size_t(code)] = describePosition(code);
    }
    return read;
}

bool recognisesU8g2Font(std::string_view text)
{
    return declaresU8gFont(text, U8gFamily::U8g2);
}

Result<FontModel> readU8g2Font(const std::string &bytes, const OptionValues &options)
{
    const Result<std::vector<std::uint8_t>> data =
        u8gFontBytes(bytes, U8gFamily::U8g2, options);
    if (!data)
        return failure(data.error());
    Result<U8g2Font> read = u8g2FontOf(data.value());
    if (!read)
        return failure(read.error());
    // The note goes into the font itself, so it has to be made before the font is moved out.
    if (Result<void> noted = noteCodesLeftOut(read.value().leftOut, read.value().font); !noted)
        return failure(noted.error());
    return std::move(read.value().font);
}

} // namespace quillgrid
