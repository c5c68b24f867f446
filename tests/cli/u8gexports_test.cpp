// The u8g2 and u8x8 exports on the command line: the writers' text for the range asked for,
// and the ranges they refuse.
#include "clirun.h"

#include "core/formats/formatregistry.h"

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

/// A used blank at 32, glyphs at 65 and 200.
FontModel u8gFont()
{
    FontModel font;
    font.Descriptions[32] = "space";
    font.setGlyph(65, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.setGlyph(200, {0xFF, 0x00, 0xAB, 0x00, 0xFF});
    return font;
}

class CliU8gExports : public CliTest
{
};

// Runs the same cases for both formats. The expected text comes from the format's own writer, so
// what is tested here is that the command hands over the options and reports properly, not the
// text itself.
TEST_F(CliU8gExports, WriteTheRangeAskedForAndRefuseTheRest)
{
    struct Case
    {
        std::vector<std::string> options;
        // 0 for a written file, 2 for options the command refuses.
        int status;
        /// The writer's options for the same output, or the error the command prints.
        OptionValues values;
        // Only a part of the message, searched for in stderr. It is not looked at when status is
        // 0.
        std::string error;
        /// The range holds position 32, whose description ("space") the font cannot carry.
        bool dropsSpace = false;
    };
    // The default range holds position 32, so the cases without --first expect the notice about
    // its description. Ranges that start at 65 or 200 leave it out and print nothing. The name int
    // has the form of an identifier and is refused as a keyword.
    const Case cases[] = {
        {{}, 0, {}, "", true},
        {{"--first", "65", "--last", "90", "--name", "caps"},
         0,
         {{"first", "65"}, {"last", "90"}, {"name", "caps"}},
         ""},
        {{"--first", "0", "--last", "255"}, 0, {{"first", "0"}, {"last", "255"}}, "", true},
        {{"--last", "65"}, 0, {{"last", "65"}}, "", true},
        {{"--first", "200"}, 0, {{"first", "200"}}, ""},
        {{"--first", "90", "--last", "65"},
         2,
         {},
         "The first position (90) comes after the last (65)"},
        {{"--first", "256"}, 2, {}, "--first"},
        {{"--last", "256"}, 2, {}, "--last"},
        {{"--first", "-1"}, 2, {}, "--first"},
        {{"--last", "many"}, 2, {}, "--last"},
        {{"--name", "two words"}, 2, {}, "--name: must be a C identifier"},
        {{"--name", "int"}, 2, {}, "--name: must not be a C or C++ keyword (\"int\" is one)"},
    };
    const std::string font = saveFont(u8gFont());
    for (const std::string format : {"u8g2", "u8x8"}) {
        for (const Case &c : cases) {
            std::vector<std::string> arguments = {"export", format, font, "-o", path("out.h")};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            SCOPED_TRACE(testing::PrintToString(arguments));
            const CliRun result = run(arguments);
            EXPECT_EQ(result.status, c.status) << result.err;
            EXPECT_EQ(result.out, "");
            if (c.status == 0) {
                // A description that is dropped does not fail the export: the status stays 0 and
                // one line names the position.
                EXPECT_EQ(result.err, c.dropsSpace
                                          ? "quillgrid-cli: " + font +
                                                ": 1 description "
                                                "is not written, as the " +
                                                format + " format has no place for it: 32\n"
                                          : "");
                // Called directly with the values that match the command's options. An option
                // missing from the values keeps the writer's default, so the command's defaults
                // have to agree with it.
                const Result<std::string> expected = findFormat(format)->write(u8gFont(), c.values);
                // Ends the test before value() is called on a result that holds an error.
                ASSERT_TRUE(expected) << expected.error();
                EXPECT_EQ(readFile(path("out.h")), expected.value());
                // The refused cases check that out.h does not exist, so each successful one has to
                // take its file away.
                fs::remove(path("out.h"));
            } else {
                EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
                EXPECT_FALSE(fs::exists(path("out.h")));
            }
        }
    }
}

} // namespace
