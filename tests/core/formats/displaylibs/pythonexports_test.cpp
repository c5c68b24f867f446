// The CircuitPython font file and the MicroPython module, the latter imported by python3.
#include "core/formats/displaylibs/circuitpythonfont.h"
#include "core/formats/displaylibs/micropythonfont.h"

#include "hostilefonts.h"
#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace quillgrid;
using namespace std::string_literals;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;

namespace {

// The size is 2 + 256 * 5 = 1282 bytes: width, height, then five column bytes for each position in
// order, so glyph p starts at byte 2 + 5 * p.
TEST(CircuitPythonExport, IsTheWidthTheHeightAnd256GlyphsOfFiveColumns)
{
    FontModel font;
    font.setGlyph(0, {0x01, 0x02, 0x03, 0x04, 0x05});
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions['A'] = "A";
    font.setGlyph(254, {0xFF, 0x80, 0x80, 0x80, 0xFF});
    font.setGlyph(255, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA}); // no font file holds it
    const std::string bytes = circuitPythonFont(font);
    // Stops the test on a wrong size, because substr throws when its start lies beyond the end.
    ASSERT_EQ(bytes.size(), 1282u);
    EXPECT_EQ(bytes.substr(0, 7), "\x05\x08\x01\x02\x03\x04\x05"s);
    EXPECT_EQ(bytes.substr(2 + 5 * 65, 5), "\x7E\x11\x11\x11\x7E");
    // The last ten bytes: glyph 254 as set, then zeros for 255 although that glyph was given
    // pixels. The s suffix keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(bytes.substr(2 + 5 * 254), "\xFF\x80\x80\x80\xFF\0\0\0\0\0"s);
    // Bytes 7 to 326 are glyphs 1 to 64, none of them set.
    EXPECT_EQ(bytes.substr(7, 5 * 64), std::string(5 * 64, '\0'));
}

// Quotes need no escape in a comment, but a backslash is doubled so that text such as \x0A cannot
// be confused with an escaped byte. Valid UTF-8 stays unless it is a control, a direction mark, a
// separator or a BOM; those and stray bytes are written byte by byte as \xNN.
TEST(MicroPythonExport, CommentsKeepTextAndEscapeWhatWouldBreakOrHideALine)
{
    const struct
    {
        std::string description, comment;
    } cases[] = {
        {"plain 'quoted' \"text\"", "plain 'quoted' \"text\""},
        {"back\\slash \\", "back\\\\slash \\\\"},
        {"a\nb\rc\0d\te\x7F"s, "a\\x0Ab\\x0Dc\\x00d\\x09e\\x7F"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"}, // UTF-8 stays
        {"\xE9\xFF\x80 \xC3", "\\xE9\\xFF\\x80 \\xC3"},           // no UTF-8
        {"\xC2\x85 \xC2\xA0", "\\xC2\\x85 \xC2\xA0"},             // C1 NEL; no-break space
        {"\xE2\x80\xAEtxt\xE2\x81\xA6", "\\xE2\\x80\\xAEtxt\\xE2\\x81\\xA6"}, // bidi controls
        {"\xE2\x80\xA8 \xEF\xBB\xBF", "\\xE2\\x80\\xA8 \\xEF\\xBB\\xBF"},     // separator, BOM
        {"a\xE2\x80\x8F"
         "b\xE2\x80\x8E",
         "a\\xE2\\x80\\x8Fb\\xE2\\x80\\x8E"}, // direction marks
    };
    for (const auto &c : cases)
        EXPECT_EQ(pythonCommentText(c.description), c.comment) << c.description;
}

// Lets the real interpreter judge the module: a description that broke out of its comment would
// stop the import or change the printed values.
class MicroPythonImport : public testing::Test
{
protected:
    /// What python3 prints of the module `text`: its numbers and FONT in hexadecimal.
    std::string imported(const std::string &text)
    {
        writeFile(mFolder / "lcdfont.py", text);
        const std::string log = mFolder / "python.log";
        // The cd puts the module's folder on the import path. -B keeps python3 from writing a
        // bytecode cache, which a later call could load in place of the new text, since the module
        // keeps its file name. Errors go to the same log, so a failure shows the traceback.
        const std::string command =
            "cd " + shellQuoted(mFolder.path()) + " && " + shellQuoted(PYTHON_PATH) +
            " -B -c 'import lcdfont as f; print(f.WIDTH, f.HEIGHT, f.FIRST, f.LAST, f.FONT.hex())'"
            " >" +
            shellQuoted(log) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(log);
        return readFile(log);
    }

    static std::string moduleText(const FontModel &font, PositionRange range)
    {
        std::ostringstream out;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(writeMicroPythonFont(out, font, range));
        return out.str();
    }

    quillgrid::test::TemporaryFolder mFolder;
};

// 'B' has a description but no pixels, so it must come out as five zero bytes between 'A' and 'C'.
// Its text would end the comment and assign FONT anew if the line breaks were not escaped.
TEST_F(MicroPythonImport, HostileDescriptionsLeaveTheModuleAndItsBytesIntact)
{
    FontModel font;
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions['A'] = "it's \"A\" \\";
    font.Descriptions['B'] = "\r\nFONT = b''\n\0\\"s;
    font.setGlyph('C', {0x01, 0x00, 0x00, 0x00, 0x80});
    // Holds bytes that are not UTF-8, which python3 refuses in a source file even within a
    // comment.
    font.Descriptions['C'] = "\xE9\xFF\xE2\x80\xAE evil \xE2\x81\xA6\x1A\f\v'''";
    font.setGlyph('D', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    font.Descriptions['D'] = "# \\x00 '\\'";
    EXPECT_EQ(imported(moduleText(font, {'A', 'D'})),
              "5 8 65 68 7e1111117e00000000000100000080ffffffffff\n");
}

TEST_F(MicroPythonImport, EveryByteInEveryPlaceOfADescriptionImports)
{
    for (const FontModel &font : test::fontsToProve()) {
        std::string hex;
        // Lowercase, as bytes.hex() prints; the high half comes first, so 0x7E becomes 7e.
        static const char digits[] = "0123456789abcdef";
        for (const std::uint8_t byte : font.GlyphTable) {
            hex += digits[byte >> 4];
            hex += digits[byte & 0xF];
        }
        // The module covers position 255 too, which the CircuitPython file leaves blank.
        EXPECT_EQ(imported(moduleText(font, {0, 255})), "5 8 0 255 " + hex + "\n");
    }
}

TEST(MicroPythonExport, WritesTheModuleLayout)
{
    FontModel font;
    font.setGlyph(' ', {0x00, 0x00, 0x00, 0x00, 0x00});
    font.Descriptions[' '] = "space";
    font.setGlyph('!', {0x00, 0x00, 0x5F, 0x00, 0x00});
    std::ostringstream out;
    ASSERT_TRUE(writeMicroPythonFont(out, font, {' ', '!'}));
    // The bytes literals stand side by side in parentheses, which Python joins into one. '!' has
    // no description, so its comment ends after the code, with no trailing space.
    EXPECT_EQ(out.str(), "# Fonts designed with \n"
                         "# Tolvek! Quillgrid\n"
                         "# https://tolvek.example/quillgrid\n"
                         "# For MicroPython's framebuf: glyph FIRST + i is FONT[5 * i:5 * i + 5], "
                         "a 5 x 8\n"
                         "# framebuf.MONO_VLSB buffer (a column a byte, bit 0 the top row).\n"
                         "WIDTH = 5\n"
                         "HEIGHT = 8\n"
                         "FIRST = 32\n"
                         "LAST = 33\n"
                         "FONT = (\n"
                         "    b'\\x00\\x00\\x00\\x00\\x00'  # 0x20 space\n"
                         "    b'\\x00\\x00\\x5F\\x00\\x00'  # 0x21\n"
                         ")\n");
}

} // namespace
