// The exports as the user's tools see them: gcc, nasm and avra build them into the font.
#include "core/formats/sourcetables/asmsource.h"
#include "core/formats/sourcetables/csource.h"

#include "hostilefonts.h"
#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace quillgrid;
using namespace quillgrid::test;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;
namespace fs = std::filesystem;

namespace {

// The reference for all three tools: the glyph table in order, with nothing before or after it.
std::string tableBytes(const FontModel &font)
{
    return std::string(font.GlyphTable.begin(), font.GlyphTable.end());
}

/// The data bytes of an Intel HEX file, by address.
std::string intelHexData(const std::string &hex)
{
    std::string data;
    std::size_t start = 0;
    // Only lines closed by a newline are read; text after the last one is ignored.
    for (std::size_t end; (end = hex.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string record = hex.substr(start, end - start);
        // A record is a colon, two digits of length, four of address, two of type, the data and
        // two of checksum, so 11 characters is the shortest. Type 00 is data; others, such as the
        // end record 01, are skipped. Extended address records are skipped too, so addresses hold
        // only within the first 64 KiB.
        if (record.size() < 11 || record[0] != ':' || record.compare(7, 2, "00") != 0)
            continue;
        const std::size_t length = std::stoul(record.substr(1, 2), nullptr, 16);
        const std::size_t address = std::stoul(record.substr(3, 4), nullptr, 16);
        // Growing on demand lets records come in any order. A gap between them reads as zero
        // bytes, which the comparison with the font then shows.
        if (data.size() < address + length)
            data.resize(address + length);
        // Data digits start at character 9, two a byte: byte 1 is characters 11 and 12. The
        // checksum is not compared.
        for (std::size_t i = 0; i < length; ++i)
            data[address + i] = char(std::stoul(record.substr(9 + 2 * i, 2), nullptr, 16));
    }
    return data;
}

/// The fonts the assemblers must build: those of every export, and descriptions far longer than
/// the longest line avra takes (4 095 bytes): with line ends after the first line, all
/// backslashes (each line a splice unless guarded) and two-byte UTF-8.
std::vector<FontModel> asmFontsToProve()
{
    std::vector<FontModel> fonts = fontsToProve();
    FontModel font = hostileFont();
    // If a line end in a description broke out of its comment, the rest would assemble as data,
    // ".db" for avra and "DB 41h" for nasm, and the extra bytes would make the built font differ.
    font.Descriptions[0] =
        std::string(5000, 'x') + "\r.db 0x41, 0x42\nDB 41h " + std::string(99, 'x');
    font.Descriptions[1] = std::string(9000, '\\');
    for (int i = 0; i < 4000; ++i)
        font.Descriptions[2] += "\xC3\xA9";
    // A long description near the end of the table as well, where little follows to hide a line
    // swallowed by a splice.
    font.Descriptions[254] = std::string(4500, '\\');
    fonts.push_back(font);
    return fonts;
}

class Toolchain : public testing::Test
{
protected:
    /// Runs a tool on the command line, its output into `log`; the tool's exit status.
    int run(const std::string &tool, const std::string &arguments, const std::string &log)
    {
        // An empty path fails the test here, and the -1 also fails the caller's check for 0.
        if (tool.empty()) {
            ADD_FAILURE() << "a tool was not found when the build was configured; "
                             "scripts/test installs gcc, nasm and avra";
            return -1;
        }
        // Running inside the test's folder lets the tools find their files by bare name. The
        // folder, tool and log are quoted, but the arguments are not, so that the shell splits
        // them into separate options.
        const std::string command = "cd " + shellQuoted(mDir) + " && " + shellQuoted(tool) + " " +
                                    arguments + " >" + shellQuoted(mDir / log) + " 2>&1";
        // This is the value of std::system, which on POSIX is a wait status: an exit code of 1
        // arrives as 256. Compare it with 0 only.
        return std::system(command.c_str());
    }

    std::string logText(const std::string &log) { return readFile(mDir / log); }

    // Must stay declared before mDir, which is initialised from it. GoogleTest makes a new fixture
    // for each test, so tests do not share files.
    quillgrid::test::TemporaryFolder mFolder;
    fs::path mDir = mFolder.path();
};

TEST_F(Toolchain, GccBuildsTheCTableIntoTheFontBytes)
{
    // The program includes the export and writes the array out as it lies in memory; sizeof needs
    // the array's full definition, which the header gives.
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
        // Closing flushes the stream; without it gcc could read a header cut short.
        header.close();
        for (const std::string mode : {"", "-std=c99 -pedantic"}) {
            SCOPED_TRACE(mode.empty() ? "default mode" : mode);
            // The option turns gcc's warning about bidirectional control characters into an error,
            // so a description that carries them into the header unescaped fails the build.
            ASSERT_EQ(run(GCC_PATH, mode + " -Werror=bidi-chars -o dump dump.c", "gcc.log"), 0)
                << logText("gcc.log");
            ASSERT_EQ(std::system(("cd " + shellQuoted(mDir) + " && ./dump > dump.bin").c_str()),
                      0);
            // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
            EXPECT_TRUE(readFile(mDir / "dump.bin") == tableBytes(font));
        }
    }
}

TEST_F(Toolchain, NasmAssemblesTheDbTableIntoTheFontBytes)
{
    int fontIndex = 0;
    for (const FontModel &font : asmFontsToProve()) {
        SCOPED_TRACE("font " + std::to_string(fontIndex++));
        for (const AsmNumbers numbers : {AsmNumbers::HexSuffix, AsmNumbers::HexPrefix}) {
            SCOPED_TRACE(numbers == AsmNumbers::HexSuffix ? "00h" : "0x00");
            std::ofstream source(mDir / tableFileName(".asm"), std::ios::binary);
            ASSERT_TRUE(writeAsmSource(source, font, {"fonts", AsmDirective::Db, numbers}));
            source.close();
            // The flat "bin" format adds no headers, so the output file must be the table and
            // nothing else.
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
    // The longest name --name takes labels the table.
    const std::string name = "fonts_" + std::string(249, 'x');
    int fontIndex = 0;
    for (const FontModel &font : asmFontsToProve()) {
        SCOPED_TRACE("font " + std::to_string(fontIndex++));
        std::ofstream source(mDir / tableFileName(".inc"), std::ios::binary);
        ASSERT_TRUE(
            writeAsmSource(source, font, {name, AsmDirective::DotDb, AsmNumbers::HexPrefix}));
        source.close();
        // The output name is the same for every font, so a file left from the previous one could
        // otherwise be compared in place of one avra failed to write.
        fs::remove(mDir / "eeprom.eep.hex");
        EXPECT_EQ(run(AVRA_PATH, "eeprom.asm", "avra.log"), 0) << logText("avra.log");
        // The log is searched as well as the exit status, so an error avra only prints still fails
        // the test.
        EXPECT_EQ(logText("avra.log").find("Error"), std::string::npos) << logText("avra.log");
        EXPECT_TRUE(intelHexData(readFile(mDir / "eeprom.eep.hex")) == tableBytes(font));
    }
}

} // namespace
