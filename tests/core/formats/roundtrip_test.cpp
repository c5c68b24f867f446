// Every format Quillgrid writes, it reads back: a small but demanding font exported through
// every writer with every option value, then imported as `quillgrid-cli import` does (the
// format chosen by the bytes and the file's name; --format only for a format that cannot be
// recognised), gives the same glyphs at the same positions.
#include "core/formats/fontimport.h"
#include "core/formats/formatregistry.h"
#include "core/model/usage.h"

#include "hostilefonts.h"
#include "spacedglyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace quillgrid;

namespace {

/// One position of the fixture: its glyph and description, written out as literals.
struct FixtureGlyph
{
    int position;
    Glyph glyph;
    std::string description;
    /// What an import gives of it, where not the description: a tab becomes a space.
    std::string imported = "";
};

/// Position 0, a blank position described, descriptions in UTF-8, with escapes and controls or
/// starting with their own position as QMK and Zephyr comments do, blank positions between,
/// and high positions up to the last a font file holds.
const std::vector<FixtureGlyph> &fixtureGlyphs()
{
    static const std::vector<FixtureGlyph> glyphs = {
        {0, {0x01, 0x80, 0xFF, 0x00, 0x7E}, "zero"},
        {2, {0x00, 0x00, 0x00, 0x00, 0x01}, ""},
        {32, {0x00, 0x00, 0x00, 0x00, 0x00}, "space, blank but described"},
        {65, {0x7E, 0x11, 0x11, 0x11, 0x7E}, "0x41 A"},
        {66, {0x7F, 0x49, 0x49, 0x49, 0x36}, "caf\xC3\xA9 \xE2\x82\xAC 'q' \"dq\""},
        {92, {0x02, 0x04, 0x08, 0x10, 0x20}, "\\x41 back\\slash \\"},
        {127, {0x08, 0x1C, 0x2A, 0x08, 0x08}, "tab\there", "tab here"},
        {200, {0xAA, 0x55, 0xAA, 0x55, 0xAA}, "two hundred"},
        {254, {0xFF, 0x81, 0x81, 0x81, 0xFF}, "last"},
    };
    return glyphs;
}

FontModel fixtureFont()
{
    FontModel font;
    for (const FixtureGlyph &g : fixtureGlyphs()) {
        font.setGlyph(g.position, g.glyph);
        font.Descriptions[std::size_t(g.position)] = g.description;
    }
    // As a font file loads.
    font.GlyphCount = usedGlyphCount(font);
    return font;
}

/// What an import gives of the descriptions.
enum class Descriptions {
    /// Each as it was.
    Kept,
    /// Each as it was, but made one line as every import makes it.
    OneLine,
    /// As the C and assembler exports leave them (hostilefonts.h).
    AsExported,
    /// Not from the export: none, or each position's character.
    NotKept,
};

struct RoundTrip
{
    std::string name;
    std::string format;
    OptionValues exportOptions;
    OptionValues importOptions;
    /// The positions the export holds.
    int first;
    int last;
    Descriptions descriptions;
    /// Written with proportional spacing: each glyph comes back moved left to its first lit
    /// column, as the reader draws it from the cursor.
    bool leftAligned = false;
};

std::vector<RoundTrip> roundTrips()
{
    std::vector<RoundTrip> rows = {
        {"qgx", "qgx", {}, {}, 0, 254, Descriptions::Kept},
        {"text", "text", {}, {}, 0, 254, Descriptions::OneLine},
        {"gfx", "gfx", {}, {}, 0, 254, Descriptions::NotKept},
        {"gfx_32_to_200",
         "gfx",
         {{"first", "32"}, {"last", "200"}},
         {},
         32,
         200,
         Descriptions::NotKept},
        {"circuitpython", "circuitpython", {}, {}, 0, 254, Descriptions::NotKept},
        {"raw_of_circuitpython",
         "circuitpython",
         {},
         {{"format", "raw"}, {"skip", "2"}},
         0,
         254,
         Descriptions::NotKept},
        {"micropython", "micropython", {}, {}, 0, 254, Descriptions::OneLine},
        {"micropython_65_to_127",
         "micropython",
         {{"first", "65"}, {"last", "127"}},
         {},
         65,
         127,
         Descriptions::OneLine},
        {"micropython_254",
         "micropython",
         {{"first", "254"}, {"last", "254"}},
         {},
         254,
         254,
         Descriptions::OneLine},
        // The C reader takes Zephyr's comments whole, its "0x41 " before the description too.
        {"zephyr", "zephyr", {}, {}, 0, 254, Descriptions::NotKept},
        {"zephyr_32_to_126",
         "zephyr",
         {{"first", "32"}, {"last", "126"}},
         {},
         32,
         126,
         Descriptions::NotKept},
        {"qmk",
         "qmk",
         {},
         {},
         0,
         223,
         Descriptions::NotKept},
        {"qmk_32_to_126",
         "qmk",
         {{"first", "32"}, {"last", "126"}},
         {},
         32,
         126,
         Descriptions::NotKept},
        {"u8g2", "u8g2", {}, {}, 0, 254, Descriptions::NotKept},
        {"u8g2_32_to_126",
         "u8g2",
         {{"first", "32"}, {"last", "126"}},
         {},
         32,
         126,
         Descriptions::NotKept},
        {"u8x8", "u8x8", {}, {}, 0, 254, Descriptions::NotKept},
        {"u8x8_65_to_90",
         "u8x8",
         {{"first", "65"}, {"last", "90"}},
         {},
         65,
         90,
         Descriptions::NotKept},
    };
    for (const char *format : {"gfx", "u8g2", "bdf"}) {
        rows.push_back({std::string(format) + "_proportional",
                        format,
                        {{"spacing", "proportional"}},
                        {},
                        0,
                        254,
                        Descriptions::NotKept,
                        true});
    }
    for (const char *charset : {"latin1", "cp437", "cp1252", "koi8-r", "iso8859-5"}) {
        rows.push_back({std::string("bdf_") + charset,
                        "bdf",
                        {{"charset", charset}},
                        {{"charset", charset}},
                        0,
                        254,
                        Descriptions::NotKept});
    }
    rows.push_back({"bdf_65_to_200",
                    "bdf",
                    {{"first", "65"}, {"last", "200"}},
                    {},
                    65,
                    200,
                    Descriptions::NotKept});
    for (const char *scale : {"1", "2", "5", "32"})
        rows.push_back({std::string("png_scale_") + scale,
                        "png",
                        {{"scale", scale}},
                        {},
                        0,
                        254,
                        Descriptions::NotKept});
    // The C and assembler tables: every layout, and the positions by count, first and last;
    // a table from a later first is placed by --first, as its numbers do not say where.
    for (const char *layout : {"columns", "rows"}) {
        const std::string l = layout;
        rows.push_back({"c_" + l, "c", {{"layout", layout}}, {}, 0, 254, Descriptions::AsExported});
        rows.push_back({"c_" + l + "_count_256",
                        "c",
                        {{"layout", layout}, {"count", "256"}},
                        {},
                        0,
                        255,
                        Descriptions::AsExported});
        rows.push_back({"c_" + l + "_count_67",
                        "c",
                        {{"layout", layout}, {"count", "67"}, {"type", "uint8_t"}},
                        {},
                        0,
                        66,
                        Descriptions::AsExported});
        rows.push_back({"c_" + l + "_32_to_200",
                        "c",
                        {{"layout", layout}, {"first", "32"}, {"last", "200"}, {"name", "f8"}},
                        {{"first", "32"}},
                        32,
                        200,
                        Descriptions::AsExported});
        for (const char *directive : {".db", ".data", "DB"}) {
            for (const char *numbers : {"00h", "0x00"}) {
                const std::string d = directive[0] == '.' ? directive + 1 : directive;
                const std::string n = numbers[1] == 'x' ? "0x" : "h";
                rows.push_back(
                    {"asm_" + l + "_" + d + "_" + n,
                     "asm",
                     {{"layout", layout}, {"directive", directive}, {"numbers", numbers}},
                     {},
                     0,
                     254,
                     Descriptions::AsExported});
            }
        }
        rows.push_back({"asm_" + l + "_65_to_66",
                        "asm",
                        {{"layout", layout}, {"first", "65"}, {"last", "66"}},
                        {{"first", "65"}},
                        65,
                        66,
                        Descriptions::AsExported});
    }
    return rows;
}

void PrintTo(const RoundTrip &row, std::ostream *out)
{
    *out << row.name;
}

class ExportImport : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(ExportImport, GivesTheSameGlyphsAtTheirPositions)
{
    const RoundTrip &row = GetParam();
    const FontFormat *format = findFormat(row.format);
    ASSERT_NE(format, nullptr);
    const Result<std::string> written = format->write(fixtureFont(), row.exportOptions);
    ASSERT_TRUE(written) << written.error();
    const Result<FontModel> read =
        importFont(written.value(), format->exportFileName(), row.importOptions);
    ASSERT_TRUE(read) << read.error();
    const FontModel &font = read.value();

    std::vector<const FixtureGlyph *> at(kGlyphPositions, nullptr);
    for (const FixtureGlyph &g : fixtureGlyphs())
        at[std::size_t(g.position)] = &g;
    for (int p = 0; p < kGlyphPositions; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        const bool written = p >= row.first && p <= row.last && at[std::size_t(p)];
        const Glyph glyph = written ? at[std::size_t(p)]->glyph : Glyph{};
        EXPECT_EQ(font.glyph(p), row.leftAligned ? test::leftAligned(glyph) : glyph);
        const std::string description = written ? at[std::size_t(p)]->description : "";
        const std::string imported = written && !at[std::size_t(p)]->imported.empty()
                                         ? at[std::size_t(p)]->imported
                                         : description;
        if (row.descriptions == Descriptions::Kept) {
            EXPECT_EQ(font.Descriptions[std::size_t(p)], description);
        } else if (row.descriptions == Descriptions::OneLine) {
            EXPECT_EQ(font.Descriptions[std::size_t(p)], imported);
        } else if (row.descriptions == Descriptions::AsExported) {
            EXPECT_EQ(font.Descriptions[std::size_t(p)], test::importedDescription(description));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, ExportImport, testing::ValuesIn(roundTrips()),
                         [](const testing::TestParamInfo<RoundTrip> &info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(ExportImport, EveryReadableWriterHasARow)
{
    std::vector<std::string> covered;
    for (const RoundTrip &row : roundTrips())
        covered.push_back(row.format);
    for (const FontFormat &format : fontFormats()) {
        // TrueType, LVGL and embedded-graphics fonts are read by no import; the text picture
        // is a picture of a text.
        if (!format.canWrite() || format.name == "ttf" || format.name == "picture" ||
            format.name == "lvgl" || format.name == "embedded-graphics")
            continue;
        EXPECT_NE(std::find(covered.begin(), covered.end(), format.name), covered.end())
            << format.name;
    }
}

/// The fonts whose descriptions break naive writers read back through the writers that keep
/// descriptions exactly, each made one line as every import makes it.
TEST(ExportImport, HostileDescriptionsComeBackByteForByteButTheirControls)
{
    for (const char *name : {"micropython", "text"}) {
        SCOPED_TRACE(name);
        const FontFormat *format = findFormat(name);
        for (FontModel font : test::fontsToProve()) {
            font.Descriptions[255].clear();
            font.setGlyph(255, {});
            const Result<std::string> written =
                format->write(font, {{"first", "0"}, {"last", "254"}});
            ASSERT_TRUE(written) << written.error();
            const Result<FontModel> read = importFont(written.value(), format->exportFileName());
            ASSERT_TRUE(read) << read.error();
            EXPECT_TRUE(read.value().GlyphTable == font.GlyphTable);
            for (int p = 0; p < kGlyphPositions; ++p)
                EXPECT_EQ(read.value().Descriptions[std::size_t(p)],
                          test::oneLine(font.Descriptions[std::size_t(p)]))
                    << p;
        }
    }
}

} // namespace
