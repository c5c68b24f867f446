// The PSF reader and gunzip on fonts made here, byte by byte.
#include "core/formats/fontfiles/gzipdata.h"
#include "core/formats/fontfiles/psffont.h"
#include "core/formats/fontimport.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillgrid;
using quillgrid::test::gzipped;

namespace {

// Builds the little-endian form of a 32-bit header field: each cast to char keeps the low eight
// bits, so 10 becomes 0A 00 00 00. The braces make a string of exactly four characters, so zero
// bytes count towards its length.
std::string u32(std::uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

/// A PSF 2 header; the glyph size follows from width and height unless given.
std::string psf2Header(std::uint32_t flags, std::uint32_t count, std::uint32_t height,
                       std::uint32_t width, std::uint32_t glyphSize = 0)
{
    // Width rounds up to whole bytes per row: 2 rows of 10 pixels give 2 * 2 = 4 bytes. A caller
    // that wants a size contradicting the cell, such as 9 for 5 x 8, passes it, so 0 itself cannot
    // be tested here.
    if (glyphSize == 0)
        glyphSize = height * ((width + 7) / 8);
    // The explicit 4 keeps the magic's length independent of its bytes. Seven fields follow it,
    // making the 32 bytes that the third one states as the header size; height stands before
    // width, the reverse of the usual order.
    return std::string("\x72\xB5\x4A\x86", 4) + u32(0) + u32(32) + u32(flags) + u32(count) +
           u32(glyphSize) + u32(height) + u32(width);
}

// Row 0 is 80 40: bit 7 of its first byte is x = 0, and bit 6 of its second is x = 9. Row 1 is 00
// 80, which lights x = 8. A reader that used one byte per row would take 40 for the second row.
TEST(PsfFont, ReadsAWideGlyphAcrossItsRowBytes)
{
    // One glyph 10 pixels wide, 2 rows: two bytes per row, the leftmost pixel in bit 7.
    const std::string font = psf2Header(0, 1, 2, 10) + "\x80\x40" + std::string("\x00\x80", 2);
    const Result<PsfFont> result = readPsf(font);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result.value().isLit(0, 0, 0));
    EXPECT_TRUE(result.value().isLit(0, 9, 0));
    EXPECT_TRUE(result.value().isLit(0, 8, 1));
    EXPECT_FALSE(result.value().isLit(0, 1, 0));
    EXPECT_FALSE(result.value().hasUnicodeTable);
}

// In a PSF 2 table FE opens a sequence and FF ends the glyph's entry. The string literals are
// split after FE and 80 because a following A or B would otherwise be read as another hexadecimal
// digit of the escape.
TEST(PsfFont, UnicodeTableMapsCodePointsAndSkipsSequences)
{
    // Glyph 0: U+0041 and U+00E9, then the sequence U+0041 U+0301; glyph 1: U+2500, U+0042.
    const std::string table = std::string("A\xC3\xA9\xFE"
                                          "A\xCC\x81\xFF") +
                              "\xE2\x94\x80"
                              "B\xFF";
    // Flag 1 announces the table. A cell of 5 x 1 takes one byte, so F8 and 80 are the two glyphs
    // and the table starts right after them.
    const Result<PsfFont> result = readPsf(psf2Header(1, 2, 1, 5) + "\xF8\x80" + table);
    ASSERT_TRUE(result.ok()) << result.error();
    // U+0301 occurs only inside the sequence and so must be absent, while U+0041 keeps the mapping
    // it got before the sequence.
    const std::map<char32_t, int> expected = {{0x41, 0}, {0xE9, 0}, {0x2500, 1}, {0x42, 1}};
    EXPECT_EQ(result.value().glyphOfCodePoint, expected);

    // PSF 1 in mode 3: 512 glyphs, then a table of 16-bit code points; glyph 300 is U+0041.
    std::string bits(512, '\0');
    // With a height of 1 each glyph is one byte, so the index is the glyph number. F8 lights the
    // five leftmost pixels.
    bits[300] = '\xF8';
    std::string psf1Table;
    // FF FF ends each glyph's entry, and glyph 300 has 41 00 before it. That string needs its
    // length given, or it would stop at the zero byte.
    for (int glyph = 0; glyph < 512; ++glyph)
        psf1Table += glyph == 300 ? std::string("\x41\x00\xFF\xFF", 4) : std::string("\xFF\xFF");
    const std::string psf1 = std::string("\x36\x04\x03\x01", 4) + bits + psf1Table;
    const Result<PsfFont> psf1Result = readPsf(psf1);
    ASSERT_TRUE(psf1Result.ok()) << psf1Result.error();
    EXPECT_EQ(psf1Result.value().glyphCount, 512);
    EXPECT_EQ(psf1Result.value().glyphOfCodePoint, (std::map<char32_t, int>{{0x41, 300}}));
    // Glyph 300 lies beyond the 256 positions, so it can reach 'A' only through the table. Bit 0
    // of a column byte is the top row, hence a 1 in each of the five columns.
    const Result<FontModel> imported = importFont(psf1);
    ASSERT_TRUE(imported.ok()) << imported.error();
    EXPECT_EQ(imported.value().glyph('A'), (Glyph{1, 1, 1, 1, 1})); // the top row lit
}

// Each input breaks one rule and is otherwise as complete as that rule needs, so the reason shows
// which check refused it.
TEST(PsfFont, RefusesBrokenFontsWithAReason)
{
    struct Case
    {
        const char *what;
        std::string bytes;
        std::string reason;
    };
    // Sizes sit just off the valid ones where that is possible: 31 of 32 header bytes, 15 of 2 * 8
    // glyph bytes, a stated glyph size of 9 where 5 x 8 takes 8. The overlong forms E0 81 81 and
    // F0 80 81 81 both carry the value 0x41, and F4 90 80 80 carries 0x110000, one past the last
    // code point.
    const Case cases[] = {
        {"no magic", "hello", "Not a PSF font"},
        {"PSF 1 header cut", std::string("\x36\x04\x00", 3), "Truncated PSF header"},
        {"PSF 1 glyphs cut", std::string("\x36\x04\x00\x08", 4) + std::string(100, '\0'),
         "Truncated PSF glyphs"},
        {"PSF 1 zero height", std::string("\x36\x04\x00\x00", 4), "Bad PSF glyph"},
        {"PSF 1 table cut", std::string("\x36\x04\x02\x01", 4) + std::string(256, '\0') + "A",
         "Bad PSF Unicode table"},
        {"PSF 2 header cut", psf2Header(0, 1, 8, 5).substr(0, 31), "Truncated PSF header"},
        {"PSF 2 glyph size", psf2Header(0, 1, 8, 5, 9) + std::string(9, '\0'), "does not match"},
        {"PSF 2 no glyphs", psf2Header(0, 0, 8, 5), "Bad PSF glyph count"},
        {"PSF 2 huge count", psf2Header(0, 0xFFFFFFFF, 8, 5), "Bad PSF glyph count"},
        {"PSF 2 huge width", psf2Header(0, 1, 1, 0xFFFFFFF8, 1), "Bad PSF glyph count"},
        {"PSF 2 glyphs cut", psf2Header(0, 2, 8, 5) + std::string(15, '\0'),
         "Truncated PSF glyphs"},
        {"PSF 2 table cut", psf2Header(1, 1, 1, 5) + "\x80" + "A", "Bad PSF Unicode table"},
        {"PSF 2 bad UTF-8", psf2Header(1, 1, 1, 5) + "\x80" + "\xC3(\xFF", "Bad PSF Unicode table"},
        {"PSF 2 overlong U+0041 in 3 bytes", psf2Header(1, 1, 1, 5) + "\x80" + "\xE0\x81\x81\xFF",
         "Bad PSF Unicode table"},
        {"PSF 2 overlong U+0041 in 4 bytes",
         psf2Header(1, 1, 1, 5) + "\x80" + "\xF0\x80\x81\x81\xFF", "Bad PSF Unicode table"},
        {"PSF 2 surrogate U+D800", psf2Header(1, 1, 1, 5) + "\x80" + "\xED\xA0\x80\xFF",
         "Bad PSF Unicode table"},
        {"PSF 2 beyond U+10FFFF", psf2Header(1, 1, 1, 5) + "\x80" + "\xF4\x90\x80\x80\xFF",
         "Bad PSF Unicode table"},
    };
    for (const Case &c : cases) {
        const Result<PsfFont> result = readPsf(c.bytes);
        EXPECT_FALSE(result.ok()) << c.what;
        // The expected reason is a fragment, such as "does not match", so the rest of the message
        // may change without breaking the test.
        EXPECT_NE(result.error().find(c.reason), std::string::npos) << c.what << ": " << result.error();
    }
}

TEST(Gunzip, ReadsMembersInARowAndRefusesCutOrOversizedData)
{
    // Members that follow one another join into a single output, and the limit is on decompressed
    // bytes.
    Result<std::string> out = gunzip(gzipped("one ") + gzipped("two"), 100);
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out.value(), "one two");

    const std::string big = gzipped(std::string(1000, 'x'));
    out = gunzip(big, 1000); // exactly the limit
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out.value(), std::string(1000, 'x'));
    // One byte under the real size is refused, and the value is then empty: no partial output is
    // handed on.
    out = gunzip(big, 999);
    EXPECT_FALSE(out);
    EXPECT_EQ(out.error(), "Too large once decompressed");
    EXPECT_EQ(out.value(), "");
    // A gzip member ends in a 4-byte checksum and a 4-byte length. Cutting four bytes leaves the
    // compressed data whole and removes just the length, and the limit of 2000 rules out size as
    // the cause.
    out = gunzip(big.substr(0, big.size() - 4), 2000);
    EXPECT_FALSE(out);
    EXPECT_NE(out.error(), "");
    out = gunzip(big + "junk", 2000);
    EXPECT_FALSE(out);
    EXPECT_NE(out.error(), "");

    // Zero bytes after the last member are padding, as gzip -d takes them; nothing else is.
    out = gunzip(gzipped("one ") + gzipped("two") + std::string(1000, '\0'), 100);
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out.value(), "one two");
    // Padding ends the data: whatever follows the zeros must be zero too.
    out = gunzip(gzipped("one") + std::string(10, '\0') + "junk", 100);
    EXPECT_FALSE(out);
    EXPECT_NE(out.error(), "");
}

TEST(Import, GzippedPsfEqualsThePlainOne)
{
    // 0x50 is 0101 0000, so each of the 8 rows lights x = 1 and x = 3, which as column bytes is
    // 0xFF. With no Unicode table, a glyph's number is its position.
    const std::string font = psf2Header(0, 256, 8, 5) + std::string(256 * 8, '\x50');
    const Result<FontModel> plain = importFont(font);
    const Result<FontModel> packed = importFont(gzipped(font));
    ASSERT_TRUE(plain.ok() && packed.ok()) << plain.error() << packed.error();
    EXPECT_EQ(plain.value(), packed.value());
    EXPECT_EQ(plain.value().glyph(0x41), (Glyph{0, 0xFF, 0, 0xFF, 0})); // columns 1 and 3 lit
    EXPECT_EQ(plain.value().Descriptions[0x41], "A");
    // A gzip inside the gzip is not looked into.
    EXPECT_FALSE(importFont(gzipped(gzipped(font))).ok());
}

} // namespace
