// The exports as the user's tools see them: gcc, nasm and avra build them into the font.
#include "export/asmsource.h"
#include "export/csource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace quillgrid;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are; a file that cannot be opened reads as an empty string.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the file is complete before a tool
// opens it.
void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The path must not hold a single quote, which would end the quoted word early.
std::string shellQuoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

/// Every byte value, five times over, and descriptions that break naive exports: a trailing
/// backslash (with and without blanks after it) would swallow the next glyph's line, as would
/// "?\?/" once trigraphs are on.
FontModel hostileFont()
{
    FontModel font;
    font.GlyphCount = kGlyphPositions;
    // As 97 is odd, the low byte takes all 256 values before it repeats: 13, 110, 207, then 304 -
    // 256 = 48. Neighbouring bytes differ, so a lost or shifted one shows.
    for (std::size_t k = 0; k < font.GlyphTable.size(); ++k)
        font.GlyphTable[k] = std::uint8_t(k * 97 + 13);
    for (int g = 0; g < kGlyphPositions; ++g)
        font.Descriptions[std::size_t(g)] = "glyph " + std::to_string(g);
    // These replace the plain descriptions of glyphs 0 to 13. The escaped question marks keep the
    // compiler from reading trigraphs in this very source.
    const char *const hostile[] = {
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
    };
    int g = 0;
    for (const char *text : hostile)
        font.Descriptions[std::size_t(g++)] = text;
    font.Descriptions[92] = "\\";  // the backslash glyph
    // A splice here would swallow the line of glyph 255, which no later line could cover up.
    font.Descriptions[254] = "\\"; // the last line but one
    return font;
}

// The expected bytes are the table in its stored order, without any header.
const std::string kFontBytes = [] {
    const FontModel font = hostileFont();
    return std::string(font.GlyphTable.begin(), font.GlyphTable.end());
}();

// Gives each test a fresh folder, in which run() starts the tools and leaves their logs.
class Toolchain : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quillgrid-toolchain-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the teardown.
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    /// Runs a tool on the command line, its output into `log`; the tool's exit status.
    int run(const std::string &tool, const std::string &arguments, const std::string &log)
    {
        // The failure is recorded here, and -1 makes the caller's comparison with 0 fail too.
        if (tool.empty()) {
            ADD_FAILURE() << "a tool was not found when the build was configured; "
                             "scripts/test installs gcc, nasm and avra";
            return -1;
        }
        // After the cd, arguments can name files relative to the test's folder. The log is
        // redirected first and 2>&1 second, so that both output streams land in it.
        const std::string command = "cd " + shellQuoted(mDir) + " && " + shellQuoted(tool) + " " +
                                    arguments + " >" + shellQuoted(mDir / log) + " 2>&1";
        // On POSIX this is the raw wait status: an exit code of 1 arrives as 256, so compare it
        // with 0 and nothing else.
        return std::system(command.c_str());
    }

    std::string logText(const std::string &log) { return readFile(mDir / log); }

    fs::path mDir;
};

TEST_F(Toolchain, GccBuildsTheCTableIntoTheFontBytes)
{
    std::ofstream header(mDir / cSourceFileName("h"), std::ios::binary);
    ASSERT_TRUE(writeCSource(header, hostileFont(), "fonts", "char"));
    // Closing flushes the header to disk before gcc reads it.
    header.close();
    // sizeof needs the array itself, not a pointer, so a table with missing or extra bytes changes
    // the size of the dump.
    writeFile(mDir / "dump.c", "#include <stdio.h>\n"
                               "#include \"fonts.h\"\n"
                               "int main(void)\n"
                               "{\n"
                               "    fwrite(fonts, 1, sizeof fonts, stdout);\n"
                               "    return 0;\n"
                               "}\n");

    // By default gcc ignores trigraphs; -std=c99 turns them on, and only then can a description
    // ending in one splice lines.
    for (const std::string mode : {"", "-std=c99"}) {
        SCOPED_TRACE(mode.empty() ? "default mode" : mode);
        ASSERT_EQ(run(GCC_PATH, mode + " -o dump dump.c", "gcc.log"), 0) << logText("gcc.log");
        ASSERT_EQ(std::system(("cd " + shellQuoted(mDir) + " && ./dump > dump.bin").c_str()), 0);
        const std::string bytes = readFile(mDir / "dump.bin");
        // 256 glyphs of 5 bytes each. The contents are compared inside EXPECT_TRUE so that a
        // mismatch does not print the binary data.
        EXPECT_EQ(bytes.size(), 1280u);
        EXPECT_TRUE(bytes == kFontBytes);
    }
}

TEST_F(Toolchain, NasmAssemblesTheDbTableIntoTheFontBytes)
{
    for (const std::string format : {"00h", "0x00"}) {
        SCOPED_TRACE(format);
        std::ofstream source(mDir / asmSourceFileName(".asm"), std::ios::binary);
        ASSERT_TRUE(writeAsmSource(source, hostileFont(), "fonts", "DB", format));
        source.close();
        // The bin format has no headers or sections around the data, so the output file can be
        // compared with the table directly.
        ASSERT_EQ(run(NASM_PATH, "-f bin -o fonts.bin fonts.asm", "nasm.log"), 0)
            << logText("nasm.log");
        const std::string bytes = readFile(mDir / "fonts.bin");
        EXPECT_EQ(bytes.size(), 1280u);
        EXPECT_TRUE(bytes == kFontBytes);
    }
}

TEST_F(Toolchain, AvraAssemblesTheDotDbTable)
{
    std::ofstream source(mDir / asmSourceFileName(".inc"), std::ios::binary);
    ASSERT_TRUE(writeAsmSource(source, hostileFont(), "fonts", ".db", "0x00"));
    source.close();
    // EXPECT lets the search below run even after a bad exit status; the search in turn catches an
    // error printed by a run that ended with 0.
    EXPECT_EQ(run(AVRA_PATH, "fonts.inc", "avra.log"), 0) << logText("avra.log");
    EXPECT_EQ(logText("avra.log").find("Error"), std::string::npos) << logText("avra.log");
}

} // namespace
