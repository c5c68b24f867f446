// LVGL's own converter, lv_font_conv, fed with the TrueType export at 8 pixels and 1 bit a
// pixel, makes the glyphs and metrics the LVGL export writes, and LVGL draws the same from
// both: the pixel font goes through a scalable-font pipeline exactly. The converter is
// installed from npm into the build tree on the first run (a pinned version); without npm or
// the registry the test fails, saying why.
#include "core/formats/displaylibs/lvglfont.h"
#include "core/formats/fontfiles/ttffont.h"
#include "core/model/usage.h"

#include "hostilefonts.h"
#include "lvglstandin.h"
#include "spacedglyphs.h"
#include "testfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace quillgrid;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;

namespace {

const char kConverterVersion[] = "lv_font_conv@1.5.3";

/// The text of C source without its comments and string literals.
std::string codeOf(const std::string &source)
{
    std::string code;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
            code += '\n';
        } else if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
            code += ' ';
        } else if (source[i] == '"') {
            for (++i; i < source.size() && source[i] != '"'; ++i)
                i += source[i] == '\\' ? 1 : 0;
            code += "\"\"";
        } else {
            code += source[i];
        }
    }
    return code;
}

/// The glyphs and metrics of an LVGL C font, as its initialisers give them.
struct ParsedFont
{
    struct Glyph
    {
        int bitmapIndex, advance, boxWidth, boxHeight, offsetX, offsetY;
    };
    std::vector<Glyph> glyphs; ///< from id 1 on
    std::vector<std::uint8_t> bitmap;
    int lineHeight = -1;
    int baseLine = -1;

    std::vector<std::uint8_t> bytesOf(const Glyph &glyph) const
    {
        const std::size_t size = std::size_t(glyph.boxWidth * glyph.boxHeight + 7) / 8;
        return {bitmap.begin() + glyph.bitmapIndex,
                bitmap.begin() + glyph.bitmapIndex + long(size)};
    }

    /// The glyph drawn in a 5 x 8 cell as LVGL places it; nothing when a pixel falls outside.
    std::optional<quillgrid::Glyph> drawn(const Glyph &glyph) const
    {
        quillgrid::Glyph cell{};
        const int top = lineHeight - baseLine - glyph.boxHeight - glyph.offsetY;
        int bit = glyph.bitmapIndex * 8;
        for (int y = 0; y < glyph.boxHeight; ++y) {
            for (int x = 0; x < glyph.boxWidth; ++x, ++bit) {
                if (!((bitmap[std::size_t(bit / 8)] >> (7 - bit % 8)) & 1))
                    continue;
                const int column = glyph.offsetX + x;
                const int row = top + y;
                if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows)
                    return std::nullopt;
                cell[std::size_t(column)] |= std::uint8_t(1U << row);
            }
        }
        return cell;
    }
};

ParsedFont parseLvglFont(const std::string &source)
{
    const std::string code = codeOf(source);
    ParsedFont font;
    std::smatch match;
    if (std::regex_search(code, match, std::regex(R"(uint8_t \w+\[\] = \{([^}]*)\})"))) {
        const std::string bytes = match[1];
        const std::regex number("0x([0-9a-fA-F]+)");
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), number);
             it != std::sregex_iterator(); ++it)
            font.bitmap.push_back(std::uint8_t(std::stoi((*it)[1], nullptr, 16)));
    }
    const std::regex glyph(R"(\{\.bitmap_index = (\d+), \.adv_w = (\d+), \.box_w = (\d+), )"
                           R"(\.box_h = (\d+), \.ofs_x = (-?\d+), \.ofs_y = (-?\d+)\})");
    bool reserved = true;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), glyph);
         it != std::sregex_iterator(); ++it) {
        if (reserved) {
            reserved = false;
            continue;
        }
        const std::smatch &m = *it;
        font.glyphs.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                               std::stoi(m[5]), std::stoi(m[6])});
    }
    if (std::regex_search(code, match, std::regex(R"(\.line_height = (\d+))")))
        font.lineHeight = std::stoi(match[1]);
    if (std::regex_search(code, match, std::regex(R"(\.base_line = (\d+))")))
        font.baseLine = std::stoi(match[1]);
    return font;
}

class LvglConverter : public testing::Test
{
protected:
    /// The converter's program, installed into the build tree when it is not there yet.
    std::string converter()
    {
        const std::string folder = LV_FONT_CONV_DIR;
        const std::string program = folder + "/node_modules/.bin/lv_font_conv";
        if (std::filesystem::exists(program))
            return program;
        if (std::string(NPM_PATH).empty()) {
            ADD_FAILURE() << "npm is not installed: it installs " << kConverterVersion
                          << " for this test (Debian's package npm)";
            return {};
        }
        std::filesystem::create_directories(folder);
        const std::string log = folder + "/install.log";
        const std::string install = shellQuoted(NPM_PATH) + " install --no-audit --no-fund " +
                                    "--prefix " + shellQuoted(folder) + " --cache " +
                                    shellQuoted(folder + "/cache") + " " + kConverterVersion +
                                    " >" + shellQuoted(log) + " 2>&1";
        if (std::system(install.c_str()) != 0 || !std::filesystem::exists(program)) {
            ADD_FAILURE() << "npm could not install " << kConverterVersion
                          << " (is the npm registry reachable?):\n"
                          << readFile(log);
            return {};
        }
        return program;
    }

    quillgrid::test::TemporaryFolder mFolder;
};

TEST_F(LvglConverter, MakesTheGlyphsAndMetricsOfTheLvglExportFromTheTrueTypeExport)
{
    // Every printable Latin-1 position lit at random, the space blank but used, and the
    // control characters left out: the converter draws no glyph for them.
    FontModel font = test::hostileFont();
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (p < 0x20 || (p >= 0x7F && p < 0xA0)) {
            font.setGlyph(p, {});
            font.Descriptions[std::size_t(p)].clear();
        }
    }
    font.setGlyph(' ', {});
    font.Descriptions[' '] = "space";
    // A description of one character puts the LVGL export's glyph at that character, where the
    // TrueType export keeps the position's: position 254's "\\" would go to U+005C.
    font.Descriptions[254] = "thorn";
    const Charset latin1 = Charset::named("latin1").value();

    const std::string program = converter();
    ASSERT_FALSE(program.empty());
    std::vector<int> positions;
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (isUsed(font, p))
            positions.push_back(p);
    }
    // Proportional: both drawn from the first lit column, advancing its lit width and a blank
    // column.
    for (const Spacing spacing : {Spacing::Fixed, Spacing::Proportional}) {
        const bool proportional = spacing == Spacing::Proportional;
        SCOPED_TRACE(proportional ? "proportional" : "fixed");
        writeFile(mFolder / "font.ttf", ttfFont(font, latin1, "Quillgrid Fonts", spacing));
        const std::string output = mFolder / "font5x8.c";
        const std::string log = mFolder / "convert.log";
        const std::string command = shellQuoted(program) + " --font " +
                                    shellQuoted(mFolder / "font.ttf") +
                                    " --size 8 --bpp 1 --format lvgl --no-compress --no-prefilter "
                                    "--no-kerning -r 0x20-0x7E -r 0xA0-0xFF -o " +
                                    shellQuoted(output) + " >" + shellQuoted(log) + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);
        const ParsedFont converted = parseLvglFont(readFile(output));

        std::ostringstream written;
        writeLvglFont(written, font, latin1, {0, 255}, "font5x8", spacing);
        const ParsedFont ours = parseLvglFont(written.str());

        EXPECT_EQ(converted.lineHeight, 8);
        EXPECT_EQ(converted.baseLine, 1);
        EXPECT_EQ(ours.lineHeight, converted.lineHeight);
        EXPECT_EQ(ours.baseLine, converted.baseLine);
        ASSERT_EQ(ours.glyphs.size(), 95u + 96u);
        ASSERT_EQ(converted.glyphs.size(), ours.glyphs.size());
        for (std::size_t i = 0; i < ours.glyphs.size(); ++i) {
            const int position = positions[i];
            SCOPED_TRACE("position " + std::to_string(position));
            const ParsedFont::Glyph &mine = ours.glyphs[i];
            const ParsedFont::Glyph &theirs = converted.glyphs[i];
            const Glyph glyph = font.glyph(position);
            const Glyph drawn = proportional ? test::leftAligned(glyph) : glyph;
            EXPECT_EQ(mine.advance, 16 * (proportional ? test::proportionalAdvance(glyph) : 6));
            EXPECT_EQ(theirs.advance, mine.advance);
            EXPECT_EQ(ours.drawn(mine), std::optional<Glyph>(drawn));
            EXPECT_EQ(converted.drawn(theirs), std::optional<Glyph>(drawn));
            // The converter gives a blank glyph a box of one blank pixel; we give it none.
            if (glyph == Glyph{})
                continue;
            EXPECT_EQ(theirs.boxWidth, mine.boxWidth);
            EXPECT_EQ(theirs.boxHeight, mine.boxHeight);
            EXPECT_EQ(theirs.offsetX, mine.offsetX);
            EXPECT_EQ(theirs.offsetY, mine.offsetY);
            EXPECT_EQ(converted.bytesOf(theirs), ours.bytesOf(mine));
        }

        // Drawn by LVGL: the same glyphs. U+007F, one past the first run, has none in ours;
        // the converter's map of consecutive glyphs gives LVGL 8 the first of the next run
        // there, U+00A0's, as LVGL 8.3 and 8.4 look up.
        std::vector<char32_t> letters;
        for (const int position : positions)
            letters.push_back(char32_t(position));
        letters.push_back(0x7F);
        for (const int version : test::kLvglVersions) {
            SCOPED_TRACE("LVGL " + std::to_string(version));
            const std::string mode = "-x c -std=c11";
            const std::string theirDrawing =
                test::lvglDrawn(mFolder, readFile(output), letters, version, mode);
            const std::string ourDrawing =
                test::lvglDrawn(mFolder, written.str(), letters, version, mode);
            // 'Y', the advance and five columns a glyph.
            const std::size_t glyphs = positions.size() * 7;
            ASSERT_EQ(ourDrawing.size(), glyphs + 1);
            EXPECT_TRUE(theirDrawing.substr(0, glyphs) == ourDrawing.substr(0, glyphs));
            EXPECT_EQ(ourDrawing.back(), 'N');
            const std::size_t a0 = std::size_t(std::find(positions.begin(), positions.end(), 0xA0) -
                                               positions.begin());
            EXPECT_EQ(theirDrawing.substr(glyphs),
                      version == 8 ? ourDrawing.substr(a0 * 7, 7) : std::string("N"));
        }
    }
}

} // namespace
