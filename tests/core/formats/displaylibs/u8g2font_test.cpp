// The u8g2 and u8x8 exports read back as the libraries read them: the C text built by gcc,
// and its bytes walked by a decoder written from u8g2's own description of its font formats.
#include "core/formats/displaylibs/u8g2font.h"
#include "core/formats/displaylibs/u8x8font.h"
#include "core/formats/fontimport.h"
#include "core/formats/formatregistry.h"

#include "testfs.h"
#include "tests/support/glyphpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace quillgrid;
using quillgrid::test::picture;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;
namespace fs = std::filesystem;

namespace {

const char k5x8[] = "/usr/share/fonts/X11/misc/5x8.pcf.gz";

// ---- u8g2's font format, read as the library reads it ----

unsigned byteAt(const std::string &data, std::size_t at)
{
    return at < data.size() ? static_cast<unsigned char>(data[at]) : 0x100;
}

unsigned wordAt(const std::string &data, std::size_t at)
{
    return byteAt(data, at) << 8 | byteAt(data, at + 1);
}

/// Bit fields from the least significant bit of each byte on, within [at, end).
class BitReader
{
public:
    BitReader(const std::string &data, std::size_t at, std::size_t end)
        : mData(data), mAt(at), mEnd(std::min(end, data.size()))
    {
    }

    unsigned get(unsigned count)
    {
        unsigned value = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (mAt >= mEnd) {
                mOverrun = true;
                return 0;
            }
            value |= ((static_cast<unsigned char>(mData[mAt]) >> mBit) & 1U) << i;
            if (++mBit == 8) {
                mBit = 0;
                ++mAt;
            }
        }
        return value;
    }

    /// A signed field is stored plus 2^(count - 1).
    int getSigned(unsigned count) { return int(get(count)) - (count > 0 ? 1 << (count - 1) : 0); }

    bool overrun() const { return mOverrun; }

private:
    const std::string &mData;
    std::size_t mAt;
    std::size_t mEnd;
    unsigned mBit = 0;
    bool mOverrun = false;
};

constexpr std::size_t kHeader = 23;

struct DecodedGlyph
{
    Glyph cell{};
    int advance = 0;
    std::string error;
};

/// Draws the glyph at `at` (its code byte) into a cell whose baseline is under row 6, as
/// u8g2 draws it: the box's top row goes to baseline - (height + y), its left column to x.
DecodedGlyph decodeGlyph(const std::string &data, std::size_t at)
{
    DecodedGlyph glyph;
    BitReader bits(data, at + 2, at + byteAt(data, at + 1));
    const unsigned width = bits.get(byteAt(data, 4));
    const unsigned height = bits.get(byteAt(data, 5));
    const int x = bits.getSigned(byteAt(data, 6));
    const int y = bits.getSigned(byteAt(data, 7));
    glyph.advance = bits.getSigned(byteAt(data, 8));
    if (width == 0)
        return glyph;
    const int top = 7 - (int(height) + y);
    unsigned lx = 0;
    unsigned ly = 0;
    const auto run = [&](unsigned length, bool lit) {
        for (unsigned i = 0; i < length; ++i) {
            const int column = x + int(lx);
            const int row = top + int(ly);
            if (ly >= height || column < 0 || column >= kGlyphColumns || row < 0 ||
                row >= kGlyphRows) {
                glyph.error = "a run reaches beyond the box or the cell";
                return;
            }
            if (lit)
                glyph.cell[std::size_t(column)] |= std::uint8_t(1U << row);
            if (++lx == width) {
                lx = 0;
                ++ly;
            }
        }
    };
    for (int pairs = 0; pairs < 1000; ++pairs) {
        const unsigned zeros = bits.get(byteAt(data, 2));
        const unsigned ones = bits.get(byteAt(data, 3));
        do {
            run(zeros, false);
            run(ones, true);
        } while (bits.get(1) != 0 && glyph.error.empty() && !bits.overrun());
        if (ly >= height || !glyph.error.empty() || bits.overrun())
            break;
    }
    if (bits.overrun())
        glyph.error = "the bits run beyond the glyph's size";
    else if (glyph.error.empty() && (ly != height || lx != 0))
        glyph.error = "the runs end inside the box";
    return glyph;
}

/// The glyph of `code` (0 .. 255), searched for as the library does: from glyph 'a' or 'A'
/// on for codes from there, up to the glyph whose size byte is 0.
std::optional<std::size_t> findGlyph(const std::string &data, unsigned code)
{
    std::size_t at = kHeader;
    if (code >= 'a')
        at += wordAt(data, 19);
    else if (code >= 'A')
        at += wordAt(data, 17);
    while (at + 1 < data.size() && byteAt(data, at + 1) != 0) {
        if (byteAt(data, at) == code)
            return at;
        at += byteAt(data, at + 1);
    }
    return std::nullopt;
}

/// Every position of `range` drawn from the u8g2 font `data` as `font` has it, with an
/// advance of 6; no other code below 256 found; the Unicode search ends at once.
void expectU8g2Glyphs(const std::string &data, const FontModel &font, int first, int last)
{
    ASSERT_GT(data.size(), kHeader);
    EXPECT_EQ(byteAt(data, 0), unsigned(last - first + 1) & 0xFF);
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const std::optional<std::size_t> at = findGlyph(data, code);
        if (int(code) < first || int(code) > last) {
            EXPECT_FALSE(at);
            continue;
        }
        ASSERT_TRUE(at);
        const DecodedGlyph glyph = decodeGlyph(data, *at);
        EXPECT_EQ(glyph.error, "");
        EXPECT_EQ(picture(glyph.cell), picture(font.glyph(int(code))));
        EXPECT_EQ(glyph.advance, 6);
    }
    // The end of glyphs 0 .. 255, then the Unicode part at its offset: a lookup table entry
    // to skip, whose code 0xFFFF ends the table, and the end of the Unicode glyphs.
    std::size_t end = kHeader;
    while (end + 1 < data.size() && byteAt(data, end + 1) != 0)
        end += byteAt(data, end + 1);
    EXPECT_EQ(byteAt(data, end), 0U);
    const std::size_t unicode = kHeader + wordAt(data, 21);
    EXPECT_EQ(unicode, end + 2);
    EXPECT_EQ(wordAt(data, unicode + 2), 0xFFFFU);
    const std::size_t unicodeGlyphs = unicode + wordAt(data, unicode);
    EXPECT_EQ(wordAt(data, unicodeGlyphs), 0U);
    EXPECT_EQ(unicodeGlyphs + 2, data.size());
}

/// The u8x8 font's tiles as u8x8 draws them: column bytes, bit 0 the top row.
void expectU8x8Glyphs(const std::string &data, const FontModel &font, int first, int last)
{
    ASSERT_GE(data.size(), 4U);
    EXPECT_EQ(byteAt(data, 0), unsigned(first));
    EXPECT_EQ(byteAt(data, 1), unsigned(last));
    EXPECT_EQ(byteAt(data, 2), 1U);
    EXPECT_EQ(byteAt(data, 3), 1U);
    ASSERT_EQ(data.size(), 4U + 8U * unsigned(last - first + 1));
    for (int code = first; code <= last; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const std::size_t offset = std::size_t(code - first) * 8 + 4;
        Glyph cell{};
        for (int column = 0; column < 8; ++column) {
            for (int row = 0; row < 8; ++row) {
                if (!((byteAt(data, offset + std::size_t(column)) >> row) & 1U))
                    continue;
                ASSERT_LT(column, kGlyphColumns) << "a pixel right of the cell";
                cell[std::size_t(column)] |= std::uint8_t(1U << row);
            }
        }
        EXPECT_EQ(picture(cell), picture(font.glyph(code)));
    }
}

// ---- The C text ----

struct CDeclaration
{
    std::string name;
    std::string section;
    std::size_t size = 0;
    std::string bytes;
};

/// The declaration's name, section macro, array size and the bytes of its string literals,
/// escapes undone by the C rules; nullopt when it is not "const uint8_t NAME[N] ..." with one
/// string.
std::optional<CDeclaration> parseDeclaration(const std::string &text)
{
    static const std::regex head(
        R"re(const uint8_t (\w+)\[(\d+)\] (U8G2_FONT_SECTION|U8X8_FONT_SECTION)\("(\w+)"\) =)re");
    std::smatch match;
    if (!std::regex_search(text, match, head) || match[1] != match[4])
        return std::nullopt;
    CDeclaration declaration{match[1], match[3], std::stoul(match[2]), {}};
    std::size_t at = std::size_t(match.position(0) + match.length(0));
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    for (;;) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n'))
            ++at;
        if (at < text.size() && text[at] == ';')
            return text.compare(at, std::string::npos, ";\n") == 0
                       ? std::optional<CDeclaration>(declaration)
                       : std::nullopt;
        if (at >= text.size() || text[at] != '"')
            return std::nullopt;
        for (++at; at < text.size() && text[at] != '"'; ++at) {
            if (text[at] == '\n')
                return std::nullopt;
            if (text[at] != '\\') {
                declaration.bytes += text[at];
                continue;
            }
            ++at;
            if (at < text.size() && isOctal(text[at])) {
                unsigned value = 0;
                for (int digits = 0; digits < 3 && at < text.size() && isOctal(text[at]);
                     ++digits, ++at)
                    value = value * 8 + unsigned(text[at] - '0');
                --at;
                declaration.bytes += char(value);
            } else if (at < text.size() && (text[at] == '"' || text[at] == '\\')) {
                declaration.bytes += text[at];
            } else {
                return std::nullopt; // no other escape is expected
            }
        }
        ++at;
    }
}

class U8gExport : public testing::Test
{
protected:
    /// The array that gcc builds of the C text, in GNU C and in strict C99 (trigraphs on),
    /// with every warning an error; its `name` from the text.
    std::string compiled(const std::string &text, const std::string &name)
    {
        writeFile(mDir / "font.h", text);
        writeFile(mDir / "dump.c", "#include <stdint.h>\n"
                                   "#include <stdio.h>\n"
                                   "#define U8G2_FONT_SECTION(name)\n"
                                   "#define U8X8_FONT_SECTION(name)\n"
                                   "#include \"font.h\"\n"
                                   "int main(void)\n"
                                   "{\n"
                                   "    fwrite(" +
                                       name + ", 1, sizeof " + name +
                                       ", stdout);\n"
                                       "    return 0;\n"
                                       "}\n");
        std::string bytes;
        for (const std::string mode : {"", "-std=c99 -pedantic"}) {
            SCOPED_TRACE(mode.empty() ? "GNU C" : mode);
            if (std::string(GCC_PATH).empty()) {
                ADD_FAILURE() << "gcc was not found when the build was configured";
                return {};
            }
            const std::string build = "cd " + shellQuoted(mDir) + " && " + shellQuoted(GCC_PATH) +
                                      " " + mode +
                                      " -Wall -Wextra -Werror -o dump dump.c >gcc.log 2>&1"
                                      " && ./dump >dump.bin";
            EXPECT_EQ(std::system(build.c_str()), 0) << readFile(mDir / "gcc.log");
            const std::string dumped = readFile(mDir / "dump.bin");
            if (!bytes.empty()) {
                EXPECT_TRUE(dumped == bytes) << "the two modes read the string differently";
            }
            bytes = dumped;
        }
        return bytes;
    }

    /// The font's data through the C text: its declaration as expected, the bytes the
    /// string's escapes stand for, and gcc building the same bytes with the string's
    /// terminating zero as the last byte of the array.
    std::string throughC(const std::string &text, const std::string &name,
                         const std::string &section)
    {
        const std::optional<CDeclaration> declaration = parseDeclaration(text);
        if (!declaration) {
            ADD_FAILURE() << "no declaration of one string in:\n" << text;
            return {};
        }
        EXPECT_EQ(declaration->name, name);
        EXPECT_EQ(declaration->section, section);
        EXPECT_EQ(declaration->size, declaration->bytes.size() + 1);
        const std::string built = compiled(text, name);
        EXPECT_TRUE(built == declaration->bytes + '\0')
            << "gcc read " << built.size() << " bytes, the escapes stand for "
            << declaration->bytes.size() << " and a zero";
        return built;
    }

    quillgrid::test::TemporaryFolder mFolder;
    fs::path mDir = mFolder.path();
};

/// Glyphs at the edges of the cell, blank ones used and unused, one-pixel glyphs and a
/// descender; no '(' and no 'a'.
FontModel handMadeFont()
{
    FontModel font;
    font.setGlyph(1, {0x01, 0x00, 0x00, 0x00, 0x00});   // top left corner
    font.setGlyph(2, {0x00, 0x00, 0x00, 0x00, 0x80});   // bottom right corner
    font.setGlyph(3, {0xFF, 0x81, 0x81, 0x81, 0xFF});   // the cell's frame
    font.Descriptions[' '] = " ";                       // blank, used
    font.setGlyph('.', {0x00, 0x00, 0x40, 0x00, 0x00}); // one pixel on the baseline row
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.setGlyph('g', {0x18, 0xA4, 0xA4, 0xA4, 0x7C}); // down to row 7
    font.setGlyph(127, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); // all 40 pixels: long runs
    return font;
}

TEST_F(U8gExport, U8g2HeadersOfHandMadeFonts)
{
    FontModel onlyG;
    onlyG.setGlyph('g', {0x18, 0xA4, 0xA4, 0xA4, 0x7C});
    // Run fields of 2 and 5 bits, and of 3 and 2, make this font equally small: the converter
    // tries 2 and 5 first and keeps them.
    FontModel equallySmall;
    equallySmall.setGlyph('A', {0x00, 0x00, 0x00, 0xFF, 0xFF});
    equallySmall.setGlyph('B', {0x00, 0x00, 0x00, 0xB1, 0x00});
    equallySmall.setGlyph('C', {0x00, 0xFF, 0x00, 0x00, 0x00});
    // Runs of 3 zeros, the most 2 bits hold, are cut all the same: 3 bits make it smaller.
    FontModel longestRuns;
    longestRuns.setGlyph('A', {0x86, 0x00, 0x00, 0xFE, 0x00});
    longestRuns.setGlyph('B', {0x00, 0xFF, 0x00, 0x00, 0x00});
    longestRuns.setGlyph('C', {0x00, 0x00, 0x00, 0xFF, 0xFF});
    struct Case
    {
        const char *what;
        FontModel font;
        PositionRange range;
        /// Header bytes from `from` on.
        std::size_t from;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"the hand-made font",
         handMadeFont(),
         {1, 127},
         0,
         {
             127,  // glyphs 1 .. 127
             0,    // bounding box mode
             3,    // bits of a run of 0 pixels
             3,    // bits of a run of 1 pixels
             3,    // bits of a width, 0 .. 5
             4,    // bits of a height, 0 .. 8
             4,    // bits of an x offset, 0 .. 4
             4,    // bits of a y offset, -1 .. 7
             4,    // bits of the advance, 6
             5,    // font box width
             8,    // font box height
             0,    // font box x
             0xFF, // font box y, -1
             7,    // ascent of 'A'
             0xFF, // descent of 'g', -1
             7,    // no '(': the ascent of 'A'
             0xFF, // and the descent of 'g'
             0x01, // glyph 'A' from byte 23 + 326
             0x46,
             0x01, // glyph 'a' (blank, in the range) from byte 23 + 491
             0xEB,
             0x02, // the Unicode part from byte 23 + 656
             0x90,
         }},
        // A y offset of -1 at most takes one bit, as a signed field of one bit holds -1 .. 0.
        {"'g' alone",
         onlyG,
         {'g', 'g'},
         4,
         {
             3, // bits of a width, 5
             3, // bits of a height, 6
             1, // bits of an x offset, 0
             1, // bits of a y offset, -1
             4, // bits of the advance, 6
         }},
        // Every run width gives blank glyphs the same size: the converter keeps the first it
        // tries, the narrowest.
        {"blank glyphs", FontModel{}, {32, 33}, 2, {2, 2}},
        {"two run widths equally small", equallySmall, {'A', 'C'}, 2, {2, 5}},
        {"runs as long as their field holds", longestRuns, {'A', 'C'}, 2, {3, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> data = u8g2FontData(c.font, c.range);
        ASSERT_GE(data.size(), c.from + c.bytes.size());
        const std::vector<std::uint8_t> header(data.begin() + std::ptrdiff_t(c.from),
                                               data.begin() +
                                                   std::ptrdiff_t(c.from + c.bytes.size()));
        EXPECT_EQ(header, c.bytes);
        expectU8g2Glyphs(std::string(data.begin(), data.end()), c.font, c.range.first,
                         c.range.last);
    }
}

TEST_F(U8gExport, U8g2HeaderStandsInForMissingMetricsGlyphsAsTheConverterDoes)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<int, Glyph>> glyphs;
        std::vector<std::uint8_t> metrics; // bytes 13 .. 16
    };
    // Each glyph described, so that a blank one is used.
    const Case cases[] = {
        {"'1' for a missing 'A', 0 for 'g'", {{'1', {0x00, 0x44, 0x7E, 0x40, 0x00}}}, {6, 0, 6, 0}},
        {"nothing to measure", {{'x', {0x44, 0x28, 0x10, 0x28, 0x44}}}, {0, 0, 0, 0}},
        {"'(' measured",
         {{'(', {0x00, 0x3C, 0x42, 0x81, 0x00}}, {'A', {0x78, 0x14, 0x12, 0x14, 0x78}}},
         {6, 0, 7, 0xFF}},
        {"'g' alone", {{'g', {0x18, 0xA4, 0xA4, 0xA4, 0x7C}}}, {0, 0xFF, 0, 0xFF}},
        {"a blank 'A' reaches the top of the cell", {{'A', {0, 0, 0, 0, 0}}}, {7, 0, 7, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FontModel font;
        for (const auto &[position, glyph] : c.glyphs) {
            font.setGlyph(position, glyph);
            font.Descriptions[std::size_t(position)] = "x";
        }
        const std::vector<std::uint8_t> data = u8g2FontData(font, {32, 126});
        EXPECT_EQ(std::vector<std::uint8_t>(data.begin() + 13, data.begin() + 17), c.metrics);
        expectU8g2Glyphs(std::string(data.begin(), data.end()), font, 32, 126);
    }
}

TEST_F(U8gExport, U8g2AndU8x8ExportsOfAHandMadeFontReadBackThroughGcc)
{
    const FontModel font = handMadeFont();
    struct Case
    {
        const char *format;
        OptionValues options;
        std::string name;
        int first;
        int last;
    };
    const Case cases[] = {
        {"u8g2", {}, "u8g2_font_quillgrid_tf", 1, 127},
        {"u8g2", {{"name", "tiny"}, {"first", "32"}, {"last", "65"}}, "tiny", 32, 65},
        {"u8g2", {{"first", "0"}, {"last", "255"}}, "u8g2_font_quillgrid_tf", 0, 255},
        {"u8x8", {}, "u8x8_font_quillgrid_f", 1, 127},
        {"u8x8", {{"name", "edge"}, {"first", "127"}, {"last", "127"}}, "edge", 127, 127},
        {"u8x8", {{"first", "0"}, {"last", "255"}}, "u8x8_font_quillgrid_f", 0, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.first) + " .. " +
                     std::to_string(c.last));
        const Result<std::string> text = findFormat(c.format)->write(font, c.options);
        ASSERT_TRUE(text) << text.error();
        const bool u8g2 = std::string(c.format) == "u8g2";
        const std::string data =
            throughC(text.value(), c.name, u8g2 ? "U8G2_FONT_SECTION" : "U8X8_FONT_SECTION");
        if (u8g2)
            expectU8g2Glyphs(data, font, c.first, c.last);
        else
            expectU8x8Glyphs(data, font, c.first, c.last);
    }
}

TEST_F(U8gExport, TheImported5x8FontReadsBackThroughGcc)
{
    const Result<FontModel> font = importFont(readFile(k5x8), k5x8);
    ASSERT_TRUE(font) << font.error();
    const std::string u8g2 = throughC(findFormat("u8g2")->write(font.value(), {}).value(),
                                      "u8g2_font_quillgrid_tf", "U8G2_FONT_SECTION");
    expectU8g2Glyphs(u8g2, font.value(), 0, 254);
    const std::string u8x8 = throughC(findFormat("u8x8")->write(font.value(), {}).value(),
                                      "u8x8_font_quillgrid_f", "U8X8_FONT_SECTION");
    expectU8x8Glyphs(u8x8, font.value(), 0, 254);
}

TEST_F(U8gExport, TheStringIsLaidOutAsTheConverterWritesIt)
{
    const std::string banner = "// Fonts designed with \n// Tolvek! Quillgrid\n"
                               "// https://tolvek.example/quillgrid\n";
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    const std::string oneLine =
        "const uint8_t f[33] U8G2_FONT_SECTION(\"f\") =\n  \"" + letters + "\";\n";
    std::vector<std::uint8_t> data(letters.begin(), letters.end());
    // Exactly one line of 32 bytes: no empty string after it.
    EXPECT_EQ(u8g2FontSource(data, "f", "U8G2_FONT_SECTION"), banner + oneLine);
    // The same with a last zero, which the string's own terminating zero stands for.
    data.push_back(0);
    EXPECT_EQ(u8g2FontSource(data, "f", "U8G2_FONT_SECTION"), banner + oneLine);
}

TEST_F(U8gExport, EveryByteValueSurvivesTheStringEscapes)
{
    // Every byte, then what could run into an escape or make a trigraph; once ending in a
    // zero, which the string's own terminating zero stands for, once not.
    std::vector<std::uint8_t> data;
    for (int b = 0; b < 256; ++b)
        data.push_back(std::uint8_t(b));
    for (const char *tail : {"\0018\0019?\?/?\?=?\?\?(?", "\1777\3779\"0\\1"})
        data.insert(data.end(), tail, tail + std::char_traits<char>::length(tail));
    for (const bool zeroLast : {true, false}) {
        SCOPED_TRACE(zeroLast ? "ending in 0" : "ending in 1");
        std::vector<std::uint8_t> bytes = data;
        bytes.push_back(zeroLast ? 0 : 1);
        const std::string text = u8g2FontSource(bytes, "every", "U8G2_FONT_SECTION");
        std::string expected(bytes.begin(), bytes.end());
        if (!zeroLast)
            expected += '\0';
        EXPECT_TRUE(throughC(text, "every", "U8G2_FONT_SECTION") == expected);
    }
}

TEST_F(U8gExport, RefusesWhatItCannotWrite)
{
    const FontModel font = handMadeFont();
    struct Case
    {
        const char *format;
        FontModel font;
        OptionValues options;
        std::string error;
    };
    const Case cases[] = {
        {"u8g2",
         font,
         {{"first", "65"}, {"last", "64"}},
         "The first position (65) comes after the last (64)"},
        {"u8x8", font, {{"last", "256"}}, "The last position must be 0 .. 255, not \"256\""},
        {"u8g2",
         font,
         {{"name", "2fonts"}},
         "The name must be a C identifier (letters, digits and _, not starting with a digit)"},
        {"u8x8",
         font,
         {{"name", "a\")b"}},
         "The name must be a C identifier (letters, digits and _, not starting with a digit)"},
        {"u8x8",
         font,
         {{"name", "const"}},
         "The name must not be a C or C++ keyword (\"const\" is one)"},
        {"u8g2", FontModel{}, {{"first", "32"}}, "No used position to write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        const Result<std::string> text = findFormat(c.format)->write(c.font, c.options);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error(), c.error);
    }
    // A blank font with both ends given is a font of blank glyphs.
    const Result<std::string> blank =
        findFormat("u8g2")->write(FontModel{}, {{"first", "32"}, {"last", "33"}});
    ASSERT_TRUE(blank) << blank.error();
    expectU8g2Glyphs(throughC(blank.value(), "u8g2_font_quillgrid_tf", "U8G2_FONT_SECTION"),
                     FontModel{}, 32, 33);
}

} // namespace
