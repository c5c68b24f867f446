#pragma once

#include "core/formats/quillgrid/fontfile.h"

#include "testfs.h"
#include "tests/support/glyphpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace quillgrid::test {

namespace fs = std::filesystem;

/// What a run of the program gave.
struct CliRun
{
    int status = -1;
    std::string out;
    std::string err;
};

/// A temporary folder per test, and the built quillgrid-cli run inside it.
class CliTest : public testing::Test
{
protected:
    /// Runs the program with `arguments`; `prefix` goes before it in the shell ("ulimit ...;").
    /// Standard output is kept in `out`, unless it goes to the file `standardOutput`.
    CliRun run(const std::vector<std::string> &arguments, const std::string &prefix = "",
               const std::string &standardOutput = "")
    {
        std::string command = prefix + "cd " + shellQuoted(mDir.string()) + " && exec " +
                              shellQuoted(QUILLGRID_CLI_PATH);
        for (const std::string &argument : arguments)
            command += ' ' + shellQuoted(argument);
        const std::string out = standardOutput.empty() ? (mDir / ".out").string() : standardOutput;
        command += " >" + shellQuoted(out) + " 2>" + shellQuoted((mDir / ".err").string()) + " <" +
                   shellQuoted((mDir / ".in").string());
        writeFile(mDir / ".in", "");
        const int raw = std::system(("/bin/sh -c " + shellQuoted(command)).c_str());
        CliRun result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = standardOutput.empty() ? readFile(mDir / ".out") : "";
        result.err = readFile(mDir / ".err");
        fs::remove(mDir / ".out");
        fs::remove(mDir / ".err");
        fs::remove(mDir / ".in");
        return result;
    }

    /// Saves `font` as a font file in the test's folder; its path.
    std::string saveFont(const FontModel &font, const std::string &name = "font.qgx")
    {
        std::ostringstream bytes;
        EXPECT_TRUE(writeFontFile(bytes, font));
        writeFile(mDir / name, bytes.str());
        return (mDir / name).string();
    }

    FontModel loadFont(const std::string &path)
    {
        FontModel font;
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(readFontFile(in, font).ok()) << path;
        return font;
    }

    std::string path(const std::string &name) const { return (mDir / name).string(); }

    quillgrid::test::TemporaryFolder mFolder;
    fs::path mDir = mFolder.path();
};

} // namespace quillgrid::test
