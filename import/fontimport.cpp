/*
 * Turns the bytes of a bitmap font file into a font model. Gzip data is unpacked first, then PSF
 * data goes to the PSF reader and everything else to FreeType. Both routes walk the file positions
 * and hand each glyph found to a GlyphPlacer as a pixel test. The first glyph that fails ends the
 * import, and the result then carries a reason and an empty font.
 */
#include "import/fontimport.h"

#include "fontfile/fontfile.h"
#include "import/glyphplacer.h"
#include "import/gzipdata.h"
#include "import/psffont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quillgrid {

namespace {

/// Far above any bitmap font of small cells, low enough to refuse a decompression bomb.
constexpr std::size_t kDecompressedLimit = std::size_t(64) << 20;

std::string cellText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

ImportResult failure(std::string reason)
{
    return {false, std::move(reason), {}};
}

ImportResult importPsf(const std::string &bytes)
{
    const PsfResult psf = readPsf(bytes);
    if (!psf.ok)
        return failure(psf.error);
    const PsfFont &source = psf.font;

    ImportResult result;
    // The placer writes straight into result.font through a reference, so result has to be
    // declared first.
    GlyphPlacer placer(result.font, cellText(source.width, source.height));
    for (int p = 0; p < kFilePositions; ++p) {
        int index = p;
        // With a Unicode table the position is a code point to look up, and a missing one is
        // skipped. Without a table the position is itself the glyph index, so the first index past
        // the end finishes the loop.
        if (source.hasUnicodeTable) {
            const auto found = source.glyphOfCodePoint.find(char32_t(p));
            if (found == source.glyphOfCodePoint.end())
                continue;
            index = found->second;
        } else if (p >= source.glyphCount) {
            break;
        }
        const auto isLit = [&](int x, int y) { return source.isLit(index, x, y); };
        if (!placer.place(p, source.width, source.height, 0, 0, isLit))
            return failure(placer.error());
    }
    return result;
}

struct FreeTypeLibrary
{
    FT_Library library = nullptr;
    ~FreeTypeLibrary()
    {
        if (library)
            FT_Done_FreeType(library);
    }
};

struct FreeTypeFace
{
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face)
            FT_Done_Face(face);
    }
};

/// The strike closest to 8 pixels high, preferring the smaller one on a tie.
int chooseStrike(FT_Face face)
{
    // Starting from strike 0 requires the face to have at least one, which the caller checks. With
    // heights 13, 10 and 6 the choice moves from 13 to 10, then to 6, as both are 2 away from 8
    // and the smaller wins.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        const int distance = std::abs(face->available_sizes[i].height - kGlyphRows);
        const int bestDistance = std::abs(face->available_sizes[best].height - kGlyphRows);
        if (distance < bestDistance ||
            (distance == bestDistance &&
             face->available_sizes[i].height < face->available_sizes[best].height))
            best = i;
    }
    return best;
}

bool bitmapPixel(const FT_Bitmap &bitmap, int x, int y)
{
    // A negative pitch means the rows are stored bottom-up from the buffer's start.
    const int pitch = bitmap.pitch;
    // With 8 rows and a pitch of -1, row 0 is read from byte 7 of the buffer.
    const unsigned char *row =
        pitch >= 0 ? bitmap.buffer + std::ptrdiff_t(y) * pitch
                   : bitmap.buffer + std::ptrdiff_t(int(bitmap.rows) - 1 - y) * -pitch;
    // Eight pixels share a byte, the leftmost in the highest bit: x = 10 is bit 5 of byte 1.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return (row[x / 8] >> (7 - x % 8)) & 1U;
    return row[x] >= 128;
}

ImportResult importWithFreeType(const std::string &bytes)
{
    FreeTypeLibrary library;
    if (FT_Init_FreeType(&library.library) != 0)
        return failure("Cannot start FreeType");
    // Declared after the library so that it is destroyed before it: FT_Done_FreeType also frees
    // the library's open faces, and a later FT_Done_Face would touch freed memory.
    FreeTypeFace face;
    // FreeType reads from this buffer without copying it, so bytes must outlive the face.
    if (FT_New_Memory_Face(library.library, reinterpret_cast<const FT_Byte *>(bytes.data()),
                           FT_Long(bytes.size()), 0, &face.face) != 0)
        return failure("Not a BDF, PCF or PSF font");
    // Purely scalable fonts have no fixed sizes and are refused here, before a strike is chosen.
    if (face.face->num_fixed_sizes <= 0)
        return failure("Not a bitmap font");

    const int strike = chooseStrike(face.face);
    if (FT_Select_Size(face.face, strike) != 0)
        return failure("Cannot select the font's size");
    const FT_Bitmap_Size &size = face.face->available_sizes[strike];
    // The ascender is in 1/64 pixel; adding 63 rounds up, so 416 (6.5 pixels) becomes 7.
    const int ascent = int((face.face->size->metrics.ascender + 63) >> 6);

    // Without a Unicode map the first map is used, and positions are then looked up as that map's
    // own codes.
    if (FT_Select_Charmap(face.face, FT_ENCODING_UNICODE) != 0 &&
        (face.face->num_charmaps == 0 || FT_Set_Charmap(face.face, face.face->charmaps[0]) != 0))
        return failure("The font has no character map");

    ImportResult result;
    GlyphPlacer placer(result.font, cellText(size.width, size.height));
    for (int p = 0; p < kFilePositions; ++p) {
        const FT_UInt index = FT_Get_Char_Index(face.face, FT_ULong(p));
        // Index 0 stands for a missing glyph, so the position is left as it was in the new model.
        if (index == 0)
            continue;
        if (FT_Load_Glyph(face.face, index,
                          FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
            return failure("Cannot load the glyph of position " + std::to_string(p));
        // Each load reuses this one slot, so the bitmap is valid only until the next
        // FT_Load_Glyph.
        const FT_GlyphSlot slot = face.face->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return failure("Unsupported pixel format in the glyph of position " +
                           std::to_string(p));
        const auto isLit = [&](int x, int y) { return bitmapPixel(bitmap, x, y); };
        // bitmap_top counts up from the baseline, while cell rows count down from the top: an
        // ascent of 7 and a bitmap_top of 5 put the first row at row 2.
        if (!placer.place(p, int(bitmap.width), int(bitmap.rows), slot->bitmap_left,
                          ascent - slot->bitmap_top, isLit))
            return failure(placer.error());
    }
    return result;
}

} // namespace

ImportResult importFont(const std::string &bytes)
{
    // One layer of gzip, as fonts are installed; the readers below see plain bytes.
    std::string plain;
    if (isGzip(bytes)) {
        std::string error;
        if (!gunzip(bytes, kDecompressedLimit, plain, error))
            return failure(error);
    }
    // Binds to one of the two existing strings, so plain input is not copied.
    const std::string &data = isGzip(bytes) ? plain : bytes;
    if (isPsf(data))
        return importPsf(data);
    return importWithFreeType(data);
}

} // namespace quillgrid
