// The TrueType export read back by its consumers: FreeType draws every glyph at 8 pixels per em
// with monochrome hinting, and fontTools decompiles every table.
#include "core/formats/fontfiles/ttffont.h"
#include "core/formats/fontimport.h"
#include "core/formats/formatregistry.h"

#include "spacedglyphs.h"
#include "testfs.h"
#include "tests/support/glyphpicture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace quillgrid;
using quillgrid::test::picture;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;

namespace {

// A font of the system's X11 packages, not of this repository: the drawing test stops at its
// import where it is not installed.
const char k5x8[] = "/usr/share/fonts/X11/misc/5x8.pcf.gz";

// A failed export is reported here, but the helper returns an empty string and the test goes on.
// Callers that open the result therefore still check that there is a face.
std::string ttfExport(const FontModel &font, const OptionValues &options = {})
{
    const Result<std::string> bytes = findFormat("ttf")->write(font, options);
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes ? bytes.value() : std::string();
}

/// Full, checkerboard, a ring, each corner pixel alone and a described blank, at the edges of
/// the positions and in between.
FontModel hostileTtfFont()
{
    // Each byte is a column from left to right, with bit 0 as the top row. The checkerboards
    // matter because their pixels touch only at corners, and the ring because its hole needs a
    // contour of its own. Nine positions are used, which with .notdef makes the 10 glyphs the
    // drawing test expects.
    FontModel font;
    font.setGlyph(0, {0x01, 0x00, 0x00, 0x00, 0x00});   // top left
    font.setGlyph(1, {0x00, 0x00, 0x00, 0x00, 0x01});   // top right
    font.setGlyph(' ', {0x00, 0x00, 0x00, 0x00, 0x00}); // blank, described
    // The description is what makes the blank count as used: a blank glyph without one gets no
    // glyph in the exported font.
    font.Descriptions[' '] = "space";
    font.setGlyph('#', {0x55, 0xAA, 0x55, 0xAA, 0x55}); // checkerboard
    font.setGlyph('O', {0xFF, 0x81, 0x81, 0x81, 0xFF}); // ring: a hole in the middle
    font.setGlyph('F', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); // full
    font.setGlyph('x', {0xAA, 0x55, 0xAA, 0x55, 0xAA}); // the other checkerboard
    font.setGlyph(254, {0x80, 0x00, 0x00, 0x00, 0x00}); // bottom left
    font.setGlyph(255, {0x00, 0x00, 0x00, 0x00, 0x80}); // bottom right
    return font;
}

/// Loads each glyph of a TrueType font as a 5 × 8 cell drawn by FreeType.
class FreeTypeFace
{
public:
    // FT_New_Memory_Face does not copy the font data, so the bytes are kept in a member that lives
    // as long as the face. A failure in here is only recorded, because a constructor cannot end
    // the test; callers must check face() before they load a glyph.
    explicit FreeTypeFace(const std::string &bytes) : mBytes(bytes)
    {
        EXPECT_EQ(FT_Init_FreeType(&mLibrary), 0);
        EXPECT_EQ(FT_New_Memory_Face(mLibrary, reinterpret_cast<const FT_Byte *>(mBytes.data()),
                                     FT_Long(mBytes.size()), 0, &mFace),
                  0);
        if (mFace) {
            // A width of 0 means the same as the height. At 8 pixels for an em of 1024 units, one
            // font pixel is 128 units and falls exactly on one screen pixel.
            EXPECT_EQ(FT_Set_Pixel_Sizes(mFace, 0, 8), 0);
        }
    }
    ~FreeTypeFace()
    {
        // The face goes before the library, since closing the library also frees the faces still
        // open in it. After a failed opening there is no face to free.
        if (mFace)
            FT_Done_Face(mFace);
        FT_Done_FreeType(mLibrary);
    }
    // A copy would hold the same two handles, and both destructors would free them.
    FreeTypeFace(const FreeTypeFace &) = delete;
    FreeTypeFace &operator=(const FreeTypeFace &) = delete;

    // Null when the font could not be opened. The face still belongs to this object, so it must
    // not be freed or used after it.
    FT_Face face() const { return mFace; }

    /// The glyph of `codePoint` placed on the cell by bitmap_left and bitmap_top (the cell's
    /// top is 7 pixels above the baseline); a pixel outside the cell, or an advance other than
    /// `advance` pixels, fails the test.
    Glyph glyph(FT_ULong codePoint, int advance = 6)
    {
        Glyph cell{};
        // Index 0 is .notdef, which FreeType returns for a code point missing from the character
        // map.
        const FT_UInt index = FT_Get_Char_Index(mFace, codePoint);
        EXPECT_NE(index, 0u) << "no glyph for " << codePoint;
        // Outer contours clockwise, as TrueType has them.
        EXPECT_EQ(FT_Load_Glyph(mFace, index, FT_LOAD_NO_SCALE), 0);
        // A blank glyph has no contours and therefore no orientation to compare.
        if (mFace->glyph->outline.n_contours > 0) {
            EXPECT_EQ(FT_Outline_Get_Orientation(&mFace->glyph->outline), FT_ORIENTATION_TRUETYPE)
                << codePoint;
        }
        // This second load replaces the unscaled outline in the face's single glyph slot, so the
        // orientation has to be checked before it.
        EXPECT_EQ(FT_Load_Glyph(mFace, index, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
        const FT_GlyphSlot slot = mFace->glyph;
        // FreeType gives advances in 64ths of a pixel: 6 pixels are 384.
        EXPECT_EQ(slot->advance.x, advance * 64) << codePoint;
        const FT_Bitmap &bitmap = slot->bitmap;
        // A blank glyph renders to a bitmap without rows, whose pixel mode is not checked.
        EXPECT_TRUE(bitmap.rows == 0 || bitmap.pixel_mode == FT_PIXEL_MODE_MONO);
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                // Rows are `pitch` bytes apart, which can be more than the width needs. Within a
                // byte, bit 7 is the leftmost pixel.
                const unsigned char byte = bitmap.buffer[int(y) * bitmap.pitch + int(x / 8)];
                if (!(byte & (0x80 >> (x % 8))))
                    continue;
                const int column = slot->bitmap_left + int(x);
                // bitmap_top is the height of the bitmap's first row above the baseline. A glyph
                // reaching the cell's top has 7 there and starts at row 0; one with just its
                // bottom row lit has 0 and starts at row 7.
                const int row = 7 - slot->bitmap_top + int(y);
                if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows) {
                    ADD_FAILURE() << codePoint << ": pixel outside the cell at " << column << ", "
                                  << row;
                    // The pixel must be skipped as well as reported, because its column or row
                    // would index outside the cell.
                    continue;
                }
                cell[std::size_t(column)] |= std::uint8_t(1U << row);
            }
        }
        return cell;
    }

private:
    // FreeType reads from this buffer until the face is closed, so it must not change or move
    // after the constructor.
    std::string mBytes;
    // Both handles start as null, so the destructor can tell whether a face was opened.
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

// Compares in pixels, so an error in an outline, a bearing, an advance or the hinting shows as a
// wrong picture. Each font is exported in both spacings, and the glyph count stays the same
// because spacing only changes where a glyph starts and how far it advances.
TEST(TtfExport, FreeTypeDrawsEveryGlyphAsTheFontsPixels)
{
    const Result<FontModel> imported = importFont(readFile(k5x8), k5x8);
    ASSERT_TRUE(imported) << imported.error();
    const struct
    {
        const char *what;
        FontModel font;
        int glyphs; ///< used positions and .notdef
        const char *spacing;
    } cases[] = {
        {"hostile", hostileTtfFont(), 10, "fixed"},
        {"5x8.pcf.gz", imported.value(), 192, "fixed"},
        // Drawn from the first lit column, advancing its lit width and a blank column.
        {"hostile, proportional", hostileTtfFont(), 10, "proportional"},
        {"5x8.pcf.gz, proportional", imported.value(), 192, "proportional"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const bool proportional = std::string(c.spacing) == "proportional";
        // Built anew for each case, so no face outlives the font bytes it reads.
        FreeTypeFace face(ttfExport(c.font, {{"spacing", c.spacing}}));
        ASSERT_NE(face.face(), nullptr);
        EXPECT_EQ(face.face()->num_glyphs, c.glyphs);
        for (int p = 0; p < kGlyphPositions; ++p) {
            const Glyph glyph = c.font.glyph(p);
            // The same rule the export follows: a blank position without a description is unused,
            // and asking for it would fail with "no glyph".
            if (glyph == Glyph{} && c.font.Descriptions[std::size_t(p)].empty())
                continue;
            // In Latin-1 the position is the code point.
            EXPECT_EQ(picture(face.glyph(FT_ULong(p),
                                         proportional ? test::proportionalAdvance(glyph) : 6)),
                      picture(proportional ? test::leftAligned(glyph) : glyph))
                << p;
        }
    }
}

// Glyphs are numbered by position: 0xE1, 0xE2, 0xE3 and 0xF7 become 1, 2, 3 and 4. U+0410 to
// U+0412 then need glyphs 1, 2 and 4, so a map that treated them as one run with a fixed offset
// would draw U+0412 as glyph 3, the one for U+0426.
TEST(TtfExport, TheCharacterMapFollowsTheCharacterSet)
{
    // KOI8-R holds А Б Ц at 0xE1 .. 0xE3 and В at 0xF7: consecutive characters whose glyphs
    // are not consecutive.
    const struct
    {
        FT_ULong codePoint;
        int position;
        // Each glyph has one pixel, in a column and row no other case uses, so a swapped mapping
        // cannot go unnoticed.
        Glyph glyph;
    } cases[] = {
        {0x0410, 0xE1, {0x01, 0x00, 0x00, 0x00, 0x00}},
        {0x0411, 0xE2, {0x00, 0x02, 0x00, 0x00, 0x00}},
        {0x0426, 0xE3, {0x00, 0x00, 0x04, 0x00, 0x00}},
        {0x0412, 0xF7, {0x00, 0x00, 0x00, 0x08, 0x00}},
    };
    FontModel font;
    for (const auto &c : cases)
        font.setGlyph(c.position, c.glyph);
    FreeTypeFace face(ttfExport(font, {{"charset", "koi8-r"}}));
    ASSERT_NE(face.face(), nullptr);
    for (const auto &c : cases)
        EXPECT_EQ(picture(face.glyph(c.codePoint)), picture(c.glyph)) << c.codePoint;
}

// Exports one small font in both spacings, lets a Python script print what fontTools reads, and
// compares that text whole. The script prints stored values beside the ones fontTools
// recalculates, so a wrong metric shows even where the font would still draw correctly.
TEST(TtfExport, FontToolsReadsEveryTableAndFindsTheMetricsItWouldWrite)
{
    FontModel font;
    font.setGlyph(' ', {});
    font.Descriptions[' '] = "space";
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.setGlyph(0x80, {0x14, 0x3E, 0x55, 0x41, 0x22}); // the euro sign in cp1252
    // Used but without a character: it gets a glyph, named char129, and no entry in the character
    // map, so the two lists in the log differ by it and .notdef.
    font.setGlyph(0x81, {0x00, 0x00, 0x80, 0x00, 0x00}); // no character in cp1252
    quillgrid::test::TemporaryFolder folder;
    // A warning of fontTools goes into the log and breaks the comparison.
    writeFile(folder / "check.py", R"(
import io, logging, struct, sys
logging.basicConfig(level=logging.WARNING, format='warning: %(message)s', stream=sys.stdout)
from fontTools.ttLib import TTFont
data = open(sys.argv[1], 'rb').read()
print('sum %08x' % (sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF))
font = TTFont(sys.argv[1], checkChecksums=2)
font.saveXML(sys.argv[2])
print('tables', ' '.join(sorted(font.keys())))
print('glyphs', ' '.join(font.getGlyphOrder()))
print('cmap', ' '.join('%04X=%s' % kv for kv in sorted(font['cmap'].getBestCmap().items())))
print('advances', sorted({font['hmtx'][g][0] for g in font.getGlyphOrder()}))
print('bearings', all(font['hmtx'][g][1] == getattr(font['glyf'][g], 'xMin', 0)
                      for g in font.getGlyphOrder()))
head, hhea, maxp, os2 = font['head'], font['hhea'], font['maxp'], font['OS/2']
print('em', head.unitsPerEm, 'box', head.xMin, head.yMin, head.xMax, head.yMax)
print('hhea', hhea.ascent, hhea.descent, hhea.lineGap)
print('average', os2.xAvgCharWidth, 'recalculated', os2.recalcAvgCharWidth(font),
      'fixed pitch', font['post'].isFixedPitch, 'proportion', os2.panose.bProportion)
print('os2', os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap, os2.usWinAscent,
      os2.usWinDescent, os2.usFirstCharIndex, os2.usLastCharIndex, os2.ulCodePageRange1)
print('names', '|'.join(font['name'].getDebugName(i) for i in range(1, 7)))
ranges = lambda: (os2.ulUnicodeRange1, os2.ulUnicodeRange2, os2.ulUnicodeRange3, os2.ulUnicodeRange4)
written = ranges()
os2.recalcUnicodeRanges(font)
print('unicode ranges', written, 'recalculated', ranges())
fields = lambda f: (f['head'].xMin, f['head'].yMin, f['head'].xMax, f['head'].yMax,
                    f['hhea'].advanceWidthMax, f['hhea'].minLeftSideBearing,
                    f['hhea'].minRightSideBearing, f['hhea'].xMaxExtent,
                    f['maxp'].numGlyphs, f['maxp'].maxPoints, f['maxp'].maxContours)
written = fields(font)
saved = io.BytesIO()
font.save(saved)
print('written', written, 'recalculated', fields(TTFont(saved)))
)");
    const std::string log = folder / "python.log";
    // The paths are the same in both passes, so one command serves for both. -B keeps Python from
    // writing bytecode files, and errors go into the log with the normal output, where a failing
    // pass prints them.
    const std::string command =
        shellQuoted(PYTHON_PATH) + " -B " + shellQuoted(folder / "check.py") + ' ' +
        shellQuoted(folder / "font.ttf") + ' ' + shellQuoted(folder / "font.ttx") + " >" +
        shellQuoted(log) + " 2>&1";
    // Proportional: the blank space 3 columns, char129 its one lit column and a blank one.
    const struct
    {
        const char *spacing;
        const char *advances;
        const char *average;
    } cases[] = {
        {"fixed", "advances [768]\n", "average 768 recalculated 768 fixed pitch 1 proportion 9\n"},
        {"proportional", "advances [256, 384, 768]\n",
         "average 589 recalculated 589 fixed pitch 0 proportion 0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spacing);
        // Overwrites the previous pass's font, so it has to come before the command that reads it.
        writeFile(folder / "font.ttf", ttfExport(font, {{"name", "Test (Font) 1"},
                                                        {"charset", "cp1252"},
                                                        {"spacing", c.spacing}}));
        // The script ends with an error when a table cannot be read or a checksum is wrong; its
        // traceback is then in the log shown here.
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);
        // The first line is the sum of the whole file as big-endian 32-bit words, which the
        // checksum adjustment in the head table brings to this constant for any valid TrueType
        // font. The box is 5 columns of 128 units wide and runs from one row below the baseline,
        // -128, to seven above, 896. The last name is the PostScript one, from which spaces and
        // parentheses are dropped.
        EXPECT_EQ(readFile(log),
                  std::string("sum b1b0afba\n") +
                      "tables GlyphOrder OS/2 cmap glyf head hhea hmtx loca maxp name post prep\n"
                      "glyphs .notdef uni0020 uni0041 uni20AC char129\n"
                      "cmap 0020=uni0020 0041=uni0041 20AC=uni20AC\n" +
                      c.advances +
                      "bearings True\n"
                      "em 1024 box 0 -128 640 896\n"
                      "hhea 896 -128 0\n" +
                      c.average +
                      "os2 896 -128 0 896 128 32 8364 1\n"
                      "names Test (Font) 1|Regular|Quillgrid: Test (Font) 1|Test (Font) 1|"
                      "Version 1.000|TestFont1\n"
                      "unicode ranges (1, 2, 0, 0) recalculated (1, 2, 0, 0)\n"
                      "written (0, -128, 640, 896, 768, 0, 128, 640, 5, 48, 12) "
                      "recalculated (0, -128, 640, 896, 768, 0, 128, 640, 5, 48, 12)\n");
    }
}

// The length limit is inclusive: 63 characters pass and 64 do not. "  -- " is printable throughout
// but has no letter or digit, and the accented name fails for its bytes outside ASCII.
TEST(TtfExport, FamilyNamesArePrintableAsciiWithALetterOrDigit)
{
    const struct
    {
        std::string name;
        bool allowed;
    } cases[] = {
        {"Test Font", true},           {"5", true},          {std::string(63, 'x'), true},
        {std::string(64, 'x'), false}, {"", false},          {"  -- ", false},
        {"caf\xC3\xA9", false},        {"tab\there", false}, {"line\nfeed", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bool(checkTtfFamilyName(c.name)), c.allowed) << c.name;
}

} // namespace
