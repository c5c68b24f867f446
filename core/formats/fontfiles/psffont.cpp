/*
 * Parses PSF 1 and PSF 2 fonts and fills a font model from them. readPsf tells the two apart by
 * their magic, checks the header against the data's size, copies the glyph bitmaps and reads the
 * Unicode table, if there is one, into a map from code point to glyph. readPsfFont then takes the
 * code point the character set gives a position, looks up its glyph and hands the rows to
 * GlyphPlacer. Without a table, position p takes glyph p. A glyph that does not fit ends the whole
 * import.
 */
#include "core/formats/fontfiles/psffont.h"

#include "core/formats/charsetoption.h"
#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/model/utf8.h"

namespace quillgrid {

namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint32_t kPsf2HasTable = 0x01;

// Far beyond any console font; keeps the arithmetic below small.
constexpr std::uint32_t kMaxGlyphs = 65536;
constexpr std::uint32_t kMaxSide = 256;

std::uint8_t byteAt(const std::string &bytes, std::size_t offset)
{
    // Bytes are handed on unsigned, because a signed char of 0xFF would widen to -1 and spoil the
    // numbers built from it. The offset is not checked here; callers compare it with the size
    // first.
    return std::uint8_t(bytes[offset]);
}

std::uint32_t u32At(const std::string &bytes, std::size_t offset)
{
    // Least significant byte first, whatever the host's order: 00 01 00 00 reads as 256.
    return std::uint32_t(byteAt(bytes, offset)) | std::uint32_t(byteAt(bytes, offset + 1)) << 8 |
           std::uint32_t(byteAt(bytes, offset + 2)) << 16 |
           std::uint32_t(byteAt(bytes, offset + 3)) << 24;
}

bool startsWith(const std::string &bytes, const std::uint8_t *magic, std::size_t size)
{
    if (bytes.size() < size)
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        if (byteAt(bytes, i) != magic[i])
            return false;
    }
    return true;
}

void addCodePoint(PsfFont &font, char32_t codePoint, int glyph)
{
    // A code point listed for two glyphs stays with the first, as emplace leaves an existing entry
    // alone.
    font.glyphOfCodePoint.emplace(codePoint, glyph);
}

/// PSF 1 table: 16-bit little-endian code points; 0xFFFE starts the sequences, 0xFFFF ends.
bool readPsf1Table(const std::string &bytes, std::size_t offset, PsfFont &font)
{
    for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequences = false;
        for (;;) {
            // A glyph without code points still needs its end mark, so a table that stops early is
            // refused.
            if (offset + 2 > bytes.size())
                return false;
            const unsigned value = byteAt(bytes, offset) | unsigned(byteAt(bytes, offset + 1)) << 8;
            offset += 2;
            if (value == 0xFFFF)
                break;
            // Sequences combine several code points, while a position stands for one, so they are
            // read past but not stored. The entry 0041 00C0 FFFE 0041 0300 FFFF maps U+0041 and
            // U+00C0 to the glyph and skips the rest.
            if (value == 0xFFFE)
                inSequences = true;
            else if (!inSequences)
                addCodePoint(font, value, glyph);
        }
    }
    return true;
}

/// PSF 2 table: UTF-8; 0xFE starts the sequences, 0xFF ends a glyph's entry.
bool readPsf2Table(const std::string &bytes, std::size_t offset, PsfFont &font)
{
    for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequences = false;
        for (;;) {
            if (offset >= bytes.size())
                return false;
            const std::uint8_t lead = byteAt(bytes, offset);
            // Neither 0xFF nor 0xFE occurs in UTF-8, so the lead byte alone tells a mark from a
            // character.
            if (lead == 0xFF) {
                ++offset;
                break;
            }
            if (lead == 0xFE) {
                ++offset;
                inSequences = true;
                continue;
            }
            // The loop counts on decodeUtf8 to move offset past the character it read.
            const std::optional<char32_t> codePoint = decodeUtf8(bytes, offset);
            if (!codePoint)
                return false;
            if (!inSequences)
                addCodePoint(font, *codePoint, glyph);
        }
    }
    return true;
}

} // namespace

bool PsfFont::isLit(int index, int x, int y) const
{
    // Rows are padded to whole bytes. In a 12 x 16 font a row takes 2 bytes, so pixel (9, 2) of
    // glyph 1 is in byte (16 + 2) * 2 + 1 = 37, bit 6. Nothing is checked here: index, x and y
    // must lie within the font.
    const std::size_t rowBytes = std::size_t(width + 7) / 8;
    const std::size_t offset =
        (std::size_t(index) * std::size_t(height) + std::size_t(y)) * rowBytes + std::size_t(x / 8);
    return (bitmaps[offset] >> (7 - x % 8)) & 1U;
}

bool isPsf(const std::string &bytes)
{
    return startsWith(bytes, kPsf1Magic, sizeof kPsf1Magic) ||
           startsWith(bytes, kPsf2Magic, sizeof kPsf2Magic);
}

Result<PsfFont> readPsf(const std::string &bytes)
{
    PsfFont font;
    std::size_t headerSize = 0;
    std::uint64_t glyphSize = 0;
    const bool psf1 = startsWith(bytes, kPsf1Magic, sizeof kPsf1Magic);

    if (psf1) {
        if (bytes.size() < kPsf1HeaderSize)
            return failure("Truncated PSF header");
        const std::uint8_t mode = byteAt(bytes, 2);
        headerSize = kPsf1HeaderSize;
        // PSF 1 glyphs are 8 pixels wide, one byte a row, which makes the glyph size equal to the
        // height.
        font.width = 8;
        font.height = byteAt(bytes, 3);
        font.glyphCount = (mode & kPsf1Has512) ? 512 : 256;
        // Either flag means that a table follows, even the one for sequences alone.
        font.hasUnicodeTable = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
        glyphSize = std::uint64_t(font.height);
    } else if (startsWith(bytes, kPsf2Magic, sizeof kPsf2Magic)) {
        if (bytes.size() < kPsf2HeaderSize)
            return failure("Truncated PSF header");
        headerSize = u32At(bytes, 8);
        const std::uint32_t flags = u32At(bytes, 12);
        const std::uint32_t count = u32At(bytes, 16);
        glyphSize = u32At(bytes, 20);
        const std::uint32_t height = u32At(bytes, 24);
        const std::uint32_t width = u32At(bytes, 28);
        // The glyphs start where the header says it ends, so a longer header is skipped whole. The
        // upper bound also keeps the subtraction from bytes.size() below from wrapping around.
        if (headerSize < kPsf2HeaderSize || headerSize > bytes.size())
            return failure("Bad PSF header size");
        if (count == 0 || count > kMaxGlyphs || width == 0 || width > kMaxSide || height == 0 ||
            height > kMaxSide)
            return failure("Bad PSF glyph count or size");
        // A 12 x 24 glyph must take 24 * 2 = 48 bytes. Glyphs are later located from width and
        // height alone, so another size would shift those after the first.
        if (glyphSize != std::uint64_t(height) * ((width + 7) / 8))
            return failure("PSF glyph size does not match its width and height");
        font.width = int(width);
        font.height = int(height);
        font.glyphCount = int(count);
        font.hasUnicodeTable = (flags & kPsf2HasTable) != 0;
    } else {
        return failure("Not a PSF font");
    }
    // Reached with height 0 by PSF 1 only; the PSF 2 branch has already refused it.
    if (font.height == 0)
        return failure("Bad PSF glyph count or size");

    // The limits above hold this to 65536 * 256 * 32 bytes, or 512 MiB, so the product cannot
    // overflow.
    const std::uint64_t bitmapSize = glyphSize * std::uint64_t(font.glyphCount);
    if (bitmapSize > bytes.size() - headerSize)
        return failure("Truncated PSF glyphs");
    font.bitmaps.assign(bytes.begin() + std::ptrdiff_t(headerSize),
                        bytes.begin() + std::ptrdiff_t(headerSize + bitmapSize));

    const std::size_t tableOffset = headerSize + std::size_t(bitmapSize);
    if (font.hasUnicodeTable &&
        !(psf1 ? readPsf1Table(bytes, tableOffset, font) : readPsf2Table(bytes, tableOffset, font)))
        return failure("Bad PSF Unicode table");
    return font;
}

Result<FontModel> readPsfFont(const std::string &bytes, const OptionValues &options)
{
    const Result<Charset> charset = charsetOf(options);
    if (!charset)
        return failure(charset.error());
    const Result<PsfFont> psf = readPsf(bytes);
    if (!psf)
        return failure(psf.error());
    const PsfFont &source = psf.value();

    FontModel font;
    GlyphPlacer placer(font, charset.value(), source.width, source.height);
    const std::size_t rowBytes = std::size_t(source.width + 7) / 8;
    for (int p = 0; p < kFilePositions; ++p) {
        int index = p;
        // With a table, a position whose character is missing from the set or from the font is
        // left untouched, and the loop goes on.
        if (source.hasUnicodeTable) {
            const std::optional<char32_t> codePoint = charset.value().codePoint(p);
            if (!codePoint)
                continue;
            const auto found = source.glyphOfCodePoint.find(*codePoint);
            if (found == source.glyphOfCodePoint.end())
                continue;
            index = found->second;
        } else if (p >= source.glyphCount) {
            // Later positions are higher still, so the loop can end: a font of 100 glyphs would
            // fill 0 to 99.
            break;
        }
        GlyphBitmap bitmap;
        bitmap.width = source.width;
        bitmap.height = source.height;
        // Points into the bitmaps owned by psf, which lives until the function returns.
        bitmap.top =
            source.bitmaps.data() + std::size_t(index) * rowBytes * std::size_t(source.height);
        bitmap.pitch = std::ptrdiff_t(rowBytes);
        // The glyph's top left corner goes to the cell's, so an 8 x 16 glyph fits if its lit
        // pixels all lie in the first five columns and eight rows.
        if (Result<void> placed = placer.place(p, bitmap, 0, 0); !placed)
            return failure(placed.error());
    }
    return font;
}

bool recognisesPsf(std::string_view bytes)
{
    // Four bytes cover the longer magic and spare a copy of the whole data; substr takes fewer
    // when there are fewer.
    return isPsf(std::string(bytes.substr(0, 4)));
}

FontFormat psfFormat()
{
    FontFormat format;
    format.name = "psf";
    format.title = "PSF";
    format.description = "PC Screen Font 1 or 2, the Linux console's";
    format.suffixes = {".psf", ".psfu", ".psf.gz", ".psfu.gz"};
    format.uses = ImportUse;
    format.readOptions = {charsetOption()};
    format.read = readPsfFont;
    format.recognises = recognisesPsf;
    return format;
}

} // namespace quillgrid
