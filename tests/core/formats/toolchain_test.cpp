// The exports as the user's tools see them: gcc, nasm and avra build them into the font.
#include "core/formats/asmsource.h"
#include "core/formats/csource.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace quillgrid;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;
namespace fs = std::filesystem;

namespace {

/// Every byte value, five times over, and descriptions that break naive exports: a trailing
/// backslash (with and without blanks after it) would swallow the next glyph's line, as would
/// "?\?/" once trigraphs are on; a CR, NUL, FF or 0x1A ends a line for one of the tools, so
/// what follows it would be read as code.
FontModel hostileFont()
{
    using namespace std::string_literals;
    FontModel font;
    font.GlyphCount = kGlyphPositions;
    for (std::size_t k = 0; k < font.GlyphTable.size(); ++k)
        font.GlyphTable[k] = std::uint8_t(k * 97 + 13);
    for (int g = 0; g < kGlyphPositions; ++g)
        font.Descriptions[std::size_t(g)] = "glyph " + std::to_string(g);
    const std::string hostile[] = {
        "",
        "\\",
        "back\\ \t",
        "?\?/",
        "?\?/  ",
        "*/",
        "/* open",
        "\xE9\xFF\x80\xA0",
        "ends \\\r",
        "; \\",
        "%define x \\",
        "\"unclosed",
        "'",
        "?\?=?\?(?\?)?\?'",
        "a\r0x41,",
        "a\rDB 41h",
        "a\r.db 0x41",
        "abc\\\0"s,
        "?\?/\r",
        "\\\r\r",
        "\0\\"s,
        "x\x1A DB 41h",
        "x\f.db 0x41",
        "x\0DB 41h"s,
        "\xE2\x80\xAE"
        "reversed",
        "isolated \xE2\x81\xA6"
        "text",
    };
    int g = 0;
    for (const std::string &text : hostile)
        font.Descriptions[std::size_t(g++)] = text;
    font.Descriptions[92] = "\\";  // the backslash glyph
    font.Descriptions[254] = "\\"; // the last line but one
    return font;
}

enum class BytePlace { Start, Middle, End };

/// Glyph g is described by a text that holds the byte value g at `place`.
FontModel everyByteFont(BytePlace place)
{
    FontModel font = hostileFont();
    for (int g = 0; g < kGlyphPositions; ++g) {
        const std::string byte(1, char(g));
        font.Descriptions[std::size_t(g)] = place == BytePlace::Start    ? byte + "x 0x41,"
                                            : place == BytePlace::Middle ? "x" + byte + "DB 41h"
                                                                         : "x" + byte;
    }
    return font;
}

/// Every font the tools must build into exactly its glyph bytes.
std::vector<FontModel> fontsToProve()
{
    return {hostileFont(), everyByteFont(BytePlace::Start), everyByteFont(BytePlace::Middle),
            everyByteFont(BytePlace::End)};
}

std::string tableBytes(const FontModel &font)
{
    return std::string(font.GlyphTable.begin(), font.GlyphTable.end());
}

/// The data bytes of an Intel HEX file, by address.
std::string intelHexData(const std::string &hex)
{
    std::string data;
    std::size_t start = 0;
    for (std::size_t end; (end = hex.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string record = hex.substr(start, end - start);
        if (record.size() < 11 || record[0] != ':' || record.compare(7, 2, "00") != 0)
            continue;
        const std::size_t length = std::stoul(record.substr(1, 2), nullptr, 16);
        const std::size_t address = std::stoul(record.substr(3, 4), nullptr, 16);
        if (data.size() < address + length)
            data.resize(address + length);
        for (std::size_t i = 0; i < length; ++i)
            data[address + i] = char(std::stoul(record.substr(9 + 2 * i, 2), nullptr, 16));
    }
    return data;
}

class Toolchain : public testing::Test
{
protected:
    /// Runs a tool on the command line, its output into `log`; the tool's exit status.
    int run(const std::string &tool, const std::string &arguments, const std::string &log)
    {
        if (tool.empty()) {
            ADD_FAILURE() << "a tool was not found when the build was configured; "
                             "scripts/test installs gcc, nasm and avra";
            return -1;
        }
        const std::string command = "cd " + shellQuoted(mDir) + " && " + shellQuoted(tool) + " " +
                                    arguments + " >" + shellQuoted(mDir / log) + " 2>&1";
        return std::system(command.c_str());
    }

    std::string logText(const std::string &log) { return readFile(mDir / log); }

    quillgrid::test::TemporaryFolder mFolder;
    fs::path mDir = mFolder.path();
};

TEST_F(Toolchain, GccBuildsTheCTableIntoTheFontBytes)
{
    writeFile(mDir / "dump.c", "#include <stdio.h>\n"
                               "#include \"fonts.h\"\n"
                               "int main(void)\n"
                               "{\n"
                               "    fwrite(fonts, 1, sizeof fonts, stdout);\n"
                               "    return 0;\n"
                               "}\n");
    int fontIndex = 0;
    for (const FontModel &font : fontsToProve()) {
        SCOPED_TRACE("font " + std::to_string(fontIndex++));
        std::ofstream header(mDir / tableFileName(".h"), std::ios::binary);
        ASSERT_TRUE(writeCSource(header, font));
        header.close();
        for (const std::string mode : {"", "-std=c99 -pedantic"}) {
            SCOPED_TRACE(mode.empty() ? "default mode" : mode);
            ASSERT_EQ(run(GCC_PATH, mode + " -Werror=bidi-chars -o dump dump.c", "gcc.log"), 0)
                << logText("gcc.log");
            ASSERT_EQ(std::system(("cd " + shellQuoted(mDir) + " && ./dump > dump.bin").c_str()),
                      0);
            EXPECT_TRUE(readFile(mDir / "dump.bin") == tableBytes(font));
        }
    }
}

TEST_F(Toolchain, NasmAssemblesTheDbTableIntoTheFontBytes)
{
    int fontIndex = 0;
    for (const FontModel &font : fontsToProve()) {
        SCOPED_TRACE("font " + std::to_string(fontIndex++));
        for (const AsmNumbers numbers : {AsmNumbers::HexSuffix, AsmNumbers::HexPrefix}) {
            SCOPED_TRACE(numbers == AsmNumbers::HexSuffix ? "00h" : "0x00");
            std::ofstream source(mDir / tableFileName(".asm"), std::ios::binary);
            ASSERT_TRUE(writeAsmSource(source, font, {"fonts", AsmDirective::Db, numbers}));
            source.close();
            ASSERT_EQ(run(NASM_PATH, "-f bin -o fonts.bin fonts.asm", "nasm.log"), 0)
                << logText("nasm.log");
            EXPECT_TRUE(readFile(mDir / "fonts.bin") == tableBytes(font));
        }
    }
}

TEST_F(Toolchain, AvraAssemblesTheDotDbTableIntoTheFontBytes)
{
    // In the EEPROM segment .db lays bytes out one after the other, with no word padding.
    writeFile(mDir / "eeprom.asm", ".device ATmega128\n.eseg\n.include \"fonts.inc\"\n");
    int fontIndex = 0;
    for (const FontModel &font : fontsToProve()) {
        SCOPED_TRACE("font " + std::to_string(fontIndex++));
        std::ofstream source(mDir / tableFileName(".inc"), std::ios::binary);
        ASSERT_TRUE(writeAsmSource(source, font, {"fonts", AsmDirective::DotDb, AsmNumbers::HexPrefix}));
        source.close();
        fs::remove(mDir / "eeprom.eep.hex");
        EXPECT_EQ(run(AVRA_PATH, "eeprom.asm", "avra.log"), 0) << logText("avra.log");
        EXPECT_EQ(logText("avra.log").find("Error"), std::string::npos) << logText("avra.log");
        EXPECT_TRUE(intelHexData(readFile(mDir / "eeprom.eep.hex")) == tableBytes(font));
    }
}

} // namespace
