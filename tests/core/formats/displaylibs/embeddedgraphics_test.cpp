// The embedded-graphics export: the Rust source and its raw image, the image read back by the
// layout embedded-graphics documents for a MonoFont, and the files an export of it plans.
#include "core/formats/displaylibs/embeddedgraphicsfont.h"
#include "core/formats/formatregistry.h"

#include "hostilefonts.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

using namespace quillgrid;

namespace {

// B lights just two opposite corners, the top of column 0 and the bottom of column 4, so a
// mirrored, flipped or shifted image cannot pass for the right one.
FontModel twoGlyphFont()
{
    FontModel font;
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.setGlyph('B', {0x01, 0x00, 0x00, 0x00, 0x80});
    return font;
}

/// `count` zero bytes after `bytes`.
std::string row(std::string bytes, std::size_t count)
{
    // The string is a copy, so appending leaves the caller's alone. With a count of 9, one leading
    // byte makes a full image row of ten.
    return bytes.append(count, '\0');
}

TEST(EmbeddedGraphics, WritesTheSourceAndTheImageByteForByte)
{
    std::ostringstream source;
    // The source depends only on the range and the two names, not on the glyphs, so no font is
    // passed.
    EXPECT_TRUE(writeMonoFontSource(source, {'A', 'B'}, "LCD", "lcd.raw"));
    // The image width is 80 = 16 glyphs of 5 pixels even though only two are used. In the mapping,
    // \0 opens a range and the two characters after it are its ends; the index 0 is the
    // replacement glyph, here 'A', as '?' is outside the range.
    EXPECT_EQ(source.str(),
              "// Fonts designed with \n"
              "// Tolvek! Quillgrid\n"
              "// https://tolvek.example/quillgrid\n"
              "use embedded_graphics::{\n"
              "    geometry::Size,\n"
              "    image::ImageRaw,\n"
              "    mono_font::{mapping::StrGlyphMapping, DecorationDimensions, MonoFont},\n"
              "};\n"
              "\n"
              "/// Characters U+0041 to U+0042, 5 x 8 pixels, 16 glyphs a row of lcd.raw.\n"
              "pub const LCD: MonoFont = MonoFont {\n"
              "    image: ImageRaw::new(include_bytes!(\"lcd.raw\"), 80),\n"
              "    glyph_mapping: &StrGlyphMapping::new(\"\\0\\u{41}\\u{42}\", 0),\n"
              "    character_size: Size::new(5, 8),\n"
              "    character_spacing: 1,\n"
              "    baseline: 6,\n"
              "    underline: DecorationDimensions::new(8, 1),\n"
              "    strikethrough: DecorationDimensions::new(4, 1),\n"
              "};\n");

    // A in pixels 0 .. 4 of each row, B in 5 .. 9; ten bytes a row, eight rows.
    std::ostringstream image;
    EXPECT_TRUE(writeMonoFontImage(image, twoGlyphFont(), {'A', 'B'}));
    // The top row is A's 01110 followed by B's 10000, which gives 0111 0100 = 0x74. B's other
    // corner is pixel 9 of the last row, bit 6 of the second byte, 0x40. That string is built with
    // its length because it starts with a NUL, which would otherwise end it.
    EXPECT_EQ(image.str(), row("\x74", 9) + row("\x88", 9) + row("\x88", 9) + row("\x88", 9) +
                               row("\xF8", 9) + row("\x88", 9) + row("\x88", 9) +
                               row(std::string("\0\x40", 2), 8));

    // The replacement for characters the font lacks is '?' where the range holds it.
    std::ostringstream withQuestionMark;
    // '?' is 0x3F, so its index in a range from 0x20 is 63 - 32 = 31.
    writeMonoFontSource(withQuestionMark, {0x20, 0x7E}, "ASCII", "ascii.raw");
    EXPECT_NE(withQuestionMark.str().find("StrGlyphMapping::new(\"\\0\\u{20}\\u{7e}\", 31)"),
              std::string::npos)
        << withQuestionMark.str();
}

/// What a Rust source declares, read from its text.
struct Declared
{
    // The zeros stay when a pattern does not match, so a source of another shape fails the
    // caller's assertions.
    int imageWidth = 0;
    int first = 0;
    int last = 0;
    int width = 0;
    int height = 0;
};

// Three independent searches, so one declaration that cannot be found does not hide the others.
// The text is matched as the Rust source spells it, escapes included.
Declared readDeclared(const std::string &source)
{
    Declared declared;
    std::smatch match;
    // The image name may hold only lowercase letters and underscores here, which "font.raw"
    // satisfies.
    if (std::regex_search(
            source, match,
            std::regex(R"(ImageRaw::new\(include_bytes!\("[a-z_]+\.raw"\), (\d+)\))")))
        declared.imageWidth = std::stoi(match[1]);
    if (std::regex_search(
            source, match,
            std::regex(
                R"re(StrGlyphMapping::new\("\\0\\u\{([0-9a-f]+)\}\\u\{([0-9a-f]+)\}", \d+\))re"))) {
        declared.first = std::stoi(match[1], nullptr, 16);
        declared.last = std::stoi(match[2], nullptr, 16);
    }
    if (std::regex_search(source, match,
                          std::regex(R"(character_size: Size::new\((\d+), (\d+)\))"))) {
        declared.width = std::stoi(match[1]);
        declared.height = std::stoi(match[2]);
    }
    return declared;
}

// The geometry comes from the source text alone and the pixels from the image alone, so the two
// writers are checked against each other and not just against the font.
TEST(EmbeddedGraphics, TheImageReadsBackByTheLayoutItsSourceDeclares)
{
    // ImageRaw: rows of `width` pixels, each padded to a whole byte, most significant bit the
    // leftmost pixel; MonoFont: glyph i at column i % (width / character width), row
    // i / (width / character width) of the grid of character_size cells.
    struct Case
    {
        const char *name;
        FontModel font;
        PositionRange range;
    };
    // The ranges cover a full grid of sixteen rows, a grid whose last row is half filled (40 to 63
    // is 24 glyphs, 16 and 8), and a single glyph that is not the font's first.
    const Case cases[] = {
        {"every position", test::hostileFont(), {0, 255}},
        {"a row and a half", test::hostileFont(), {40, 63}},
        {"one glyph", twoGlyphFont(), {'B', 'B'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream source;
        writeMonoFontSource(source, c.range, "FONT", "font.raw");
        std::ostringstream image;
        writeMonoFontImage(image, c.font, c.range);
        const std::string data = image.str();

        const Declared declared = readDeclared(source.str());
        // Assertions, not expectations: the loops below compute offsets into the data from these
        // values, so they must not run on wrong ones.
        ASSERT_EQ(declared.width, 5);
        ASSERT_EQ(declared.height, 8);
        ASSERT_EQ(declared.first, c.range.first);
        ASSERT_EQ(declared.last, c.range.last);
        // A width of zero would make rowBytes zero and the remainder below a division by zero.
        ASSERT_GT(declared.imageWidth, 0);
        // Rounded up to whole bytes, as each row is padded: 80 pixels take (80 + 7) / 8 = 10
        // bytes.
        const int rowBytes = (declared.imageWidth + 7) / 8;
        const int perRow = declared.imageWidth / declared.width;
        // Only whole rows of glyphs are allowed, so the image holds no stray bytes and the last
        // grid row is padded to its full height and width.
        ASSERT_EQ(data.size() % std::size_t(rowBytes * declared.height), 0u);
        const int gridRows = int(data.size()) / (rowBytes * declared.height);
        // Rounded up as well: 24 glyphs at 16 a row need (24 + 15) / 16 = 2 grid rows.
        ASSERT_EQ(gridRows, (c.range.size() + perRow - 1) / perRow);
        for (int character = declared.first; character <= declared.last; ++character) {
            const int index = character - declared.first;
            // Evaluated from left to right: with 16 glyphs a row, index 17 is in grid column 1 and
            // grid row 1, so its cell starts at pixel 5 of image row 8.
            const int left = index % perRow * declared.width;
            const int top = index / perRow * declared.height;
            Glyph drawn{};
            for (int y = 0; y < declared.height; ++y) {
                for (int x = 0; x < declared.width; ++x) {
                    // The bit's number in the whole image, with row padding counted. For index 17
                    // in an 80 pixel wide image its top left pixel is 8 * 80 + 5 = 645: byte 80,
                    // sixth bit from the left.
                    const int bit = (top + y) * rowBytes * 8 + left + x;
                    // The cast keeps a byte from 0x80 up from being shifted as a negative number.
                    // The image has rows with the leftmost pixel on top, the glyph has columns
                    // with bit 0 on top, so each bit is moved from one order to the other.
                    if ((std::uint8_t(data[std::size_t(bit / 8)]) >> (7 - bit % 8)) & 1)
                        drawn[std::size_t(x)] |= std::uint8_t(1U << y);
                }
            }
            EXPECT_EQ(drawn, c.font.glyph(character)) << "character " << character;
        }
    }
}

TEST(EmbeddedGraphics, AnExportWritesTheImageBesideTheSourceNamedAfterIt)
{
    const FontFormat &format = *findFormat("embedded-graphics");
    // Only the first position is given; the mapping expected further down ends at U+0042, the last
    // glyph of the font.
    const Result<ExportPlan> plan = planExport(format, "out/lcd_5x8.rs", {{"first", "65"}});
    ASSERT_TRUE(plan.ok()) << plan.error();
    ASSERT_EQ(plan.value().files.size(), 2u);
    // The source comes first and its image second, in the same folder, with .raw in place of the
    // suffix.
    EXPECT_EQ(plan.value().files[0].path, "out/lcd_5x8.rs");
    EXPECT_EQ(plan.value().files[1].path, "out/lcd_5x8.raw");
    // The plan adds the source's file name, without its folder, to the options it was given.
    EXPECT_EQ(plan.value().options,
              (OptionValues{{"first", "65"}, {kExportFileOption, "lcd_5x8.rs"}}));

    std::ostringstream source;
    // The writer gets the plan's options, not the caller's: the file name in them yields both the
    // constant LCD_5X8 and the image name lcd_5x8.raw.
    ASSERT_TRUE(plan.value().files[0].writeTo(source, twoGlyphFont(), plan.value().options));
    EXPECT_NE(source.str().find("pub const LCD_5X8: MonoFont = MonoFont {\n"
                                "    image: ImageRaw::new(include_bytes!(\"lcd_5x8.raw\"), 80),\n"
                                "    glyph_mapping: &StrGlyphMapping::new(\"\\0\\u{41}\\u{42}\""),
              std::string::npos)
        << source.str();

    // The reason is only part of the message, so the rest of its wording may change.
    struct Refused
    {
        const char *path;
        const char *reason;
    };
    // A source ending in .raw would have the same path as its own image. The others fail because
    // the name before the suffix becomes a Rust constant: a hyphen, a leading digit, a lone
    // underscore or nothing at all is no identifier. Keywords are refused as typed, before the
    // name is put in capitals.
    const Refused refused[] = {
        {"out/lcd.raw", "the file name must not end in .raw"},
        {"lcd-5x8.rs", "must be a Rust identifier"},
        {"5x8.rs", "must be a Rust identifier"},
        {"_.rs", "must be a Rust identifier"},
        {"out/.rs", "must be a Rust identifier"},
        {"out/", "must be a Rust identifier"},
        {"fn.rs", "must not be a Rust keyword (\"fn\" is one)"},
        {"Self.rs", "must not be a Rust keyword (\"Self\" is one)"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.path);
        const Result<ExportPlan> refusal = planExport(format, r.path, {});
        ASSERT_FALSE(refusal.ok());
        EXPECT_NE(refusal.error().find(r.reason), std::string::npos) << refusal.error();
    }
    // Other suffixes, or none, are the user's to choose.
    for (const char *path : {"font", "_font.txt", "Font9.RS"}) {
        // The suffix does not count towards the identifier, and a leading underscore is fine as
        // long as something follows it.
        SCOPED_TRACE(path);
        EXPECT_TRUE(planExport(format, path, {}).ok());
    }
    // A format of one file writes where it is told, its options as given.
    const Result<ExportPlan> single = planExport(*findFormat("c"), "fonts.raw", {{"name", "x"}});
    ASSERT_TRUE(single.ok());
    ASSERT_EQ(single.value().files.size(), 1u);
    // No file name is added to the options here, and a path ending in .raw is accepted, since
    // there is no second file for it to collide with.
    EXPECT_EQ(single.value().options, (OptionValues{{"name", "x"}}));
}

} // namespace
