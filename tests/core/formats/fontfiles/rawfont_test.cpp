// Raw binaries of column bytes, read with --format raw after --skip header bytes.
#include "core/formats/fontimport.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillgrid;
using namespace std::string_literals;

namespace {

/// A raw font as a firmware's build dumps it: a 2-byte header (its first code and count),
/// then five column bytes a glyph: a smiley, "A", a blank glyph, "B".
const std::string kRawWithHeader = "\x20\x04"
                                   "\x3E\x5B\x4F\x5B\x3E"
                                   "\x7C\x12\x11\x12\x7C"
                                   "\x00\x00\x00\x00\x00"
                                   "\x7F\x49\x49\x49\x36"s;

// After the 2-byte header, 20 bytes are left: four glyphs at positions 32 to 35.
TEST(RawImport, ReadsColumnBytesAfterTheSkippedHeaderFromFirst)
{
    const Result<FontModel> font =
        importFont(kRawWithHeader, "font.bin", {{"format", "raw"}, {"skip", "2"}, {"first", "32"}});
    ASSERT_TRUE(font) << font.error();
    EXPECT_EQ(font.value().glyph(32), (Glyph{0x3E, 0x5B, 0x4F, 0x5B, 0x3E}));
    EXPECT_EQ(font.value().glyph(33), (Glyph{0x7C, 0x12, 0x11, 0x12, 0x7C}));
    EXPECT_EQ(font.value().glyph(35), (Glyph{0x7F, 0x49, 0x49, 0x49, 0x36}));
    // Position 34 holds the blank glyph of the data, so it equals the positions outside the range.
    // Raw bytes carry no descriptions, so those stay empty even where a glyph was read.
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (p < 32 || p > 35 || p == 34) {
            EXPECT_EQ(font.value().glyph(p), Glyph{}) << p;
        }
        EXPECT_EQ(font.value().Descriptions[std::size_t(p)], "") << p;
    }
    // Without options: from 0, no header.
    const Result<FontModel> plain = importFont(kRawWithHeader.substr(2), "x", {{"format", "raw"}});
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain.value().glyph(0), (Glyph{0x3E, 0x5B, 0x4F, 0x5B, 0x3E}));
    EXPECT_EQ(plain.value().glyph(3), (Glyph{0x7F, 0x49, 0x49, 0x49, 0x36}));
}

// The length left after the skip must be a non-zero multiple of 5, and the glyphs must end by
// position 255. The messages name the option to change, so they are compared whole.
TEST(RawImport, RefusesLengthsThatAreNotWholeGlyphsNamingSkip)
{
    // From 22 bytes, skipping 0, 1 or 3 leaves remainders of 2, 1 and 4. Skipping 22 is allowed as
    // an offset but leaves nothing, while 23 is past the end, and each has its own message. Four
    // glyphs from 253 would reach position 256, one too far.
    const struct
    {
        std::string bytes;
        OptionValues options;
        std::string reason;
    } cases[] = {
        {kRawWithHeader,
         {},
         "22 bytes after --skip 0 are not whole glyphs of 5 column bytes: set --skip to the "
         "header's size"},
        {kRawWithHeader,
         {{"skip", "1"}},
         "21 bytes after --skip 1 are not whole glyphs of 5 column bytes: set --skip to the "
         "header's size"},
        {kRawWithHeader,
         {{"skip", "3"}},
         "19 bytes after --skip 3 are not whole glyphs of 5 column bytes: set --skip to the "
         "header's size"},
        {kRawWithHeader, {{"skip", "22"}}, "No bytes after --skip 22 (the file holds 22)"},
        {kRawWithHeader, {{"skip", "23"}}, "--skip 23 is beyond the file's 22 bytes"},
        {"", {}, "No bytes after --skip 0 (the file holds 0)"},
        {kRawWithHeader,
         {{"skip", "2"}, {"first", "253"}},
         "4 glyphs do not fit from position 253"},
        {std::string(257 * 5, '\0'), {}, "257 glyphs do not fit from position 0"},
        {kRawWithHeader,
         {{"skip", "-1"}},
         "--skip: -1 is not a number: write it in decimal, or in hexadecimal after 0x"},
        {kRawWithHeader, {{"first", "256"}}, "--first: Value 256 not in range 0 to 255"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        // The case is const, so the format is added to a copy. This keeps the table down to the
        // options that differ.
        OptionValues options = c.options;
        options["format"] = "raw";
        const Result<FontModel> font = importFont(c.bytes, "font.bin", options);
        ASSERT_FALSE(font);
        EXPECT_EQ(font.error(), c.reason);
    }
}

TEST(RawImport, AutoNeverTakesABinaryAsRaw)
{
    // A .bin file goes to the CircuitPython reader, which says how to read it as raw.
    const Result<FontModel> font = importFont(kRawWithHeader, "font.bin");
    ASSERT_FALSE(font);
    // The header bytes 0x20 and 0x04 are taken as a width of 32 and a height of 4, which is how
    // the message gets its numbers.
    EXPECT_EQ(font.error(), "The header says glyphs of 32 x 4 pixels: only 5 x 8 are read (for a "
                            "raw binary: --format raw)");
    // No format lists the suffix .fnt, and the same bytes under it resolve to bdf rather than raw.
    EXPECT_EQ(importFormat(kRawWithHeader, "font.fnt")->name, "bdf");
}

} // namespace
