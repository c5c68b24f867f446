#include "core/model/visibletext.h"

#include <gtest/gtest.h>

using namespace quillgrid;
using namespace std::string_literals;

namespace {

TEST(VisibleText, QuotesWhatDrivesATerminalOrTurnsALineRound)
{
    const struct
    {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"a\x1B[2J\r\n\x7F\x00"s, "a\\x1B[2J\\x0D\\x0A\\x7F\\x00"},
        // C1 controls in UTF-8, from U+0080 to U+009F; U+00A0 is text.
        {"\xC2\x80\xC2\x85\xC2\x9B\xC2\x9F\xC2\xA0",
         "\\xC2\\x80\\xC2\\x85\\xC2\\x9B\\xC2\\x9F\xC2\xA0"},
        // The bidirectional marks, embeddings, overrides and isolates, each beside the
        // character next to it, which is text.
        {"\xD8\x9B\xD8\x9C\xD8\x9D", "\xD8\x9B\\xD8\\x9C\xD8\x9D"},
        {"\xE2\x80\x8D\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\x90",
         "\xE2\x80\x8D\\xE2\\x80\\x8E\\xE2\\x80\\x8F\xE2\x80\x90"},
        {"\xE2\x80\xA7\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAA\xE2\x80\xAE\xE2\x80\xAF",
         "\xE2\x80\xA7\\xE2\\x80\\xA8\\xE2\\x80\\xA9\\xE2\\x80\\xAA\\xE2\\x80\\xAE\xE2\x80\xAF"},
        {"\xE2\x81\xA5\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA",
         "\xE2\x81\xA5\\xE2\\x81\\xA6\\xE2\\x81\\xA9\xE2\x81\xAA"},
        // Bytes that are not UTF-8: a lone C1 byte, a cut character, an overlong form, a
        // surrogate; each byte on its own.
        {"\x9B"
         "2J caf\xE9 \xE2\x80 \xC0\xAF \xED\xA0\x80",
         "\\x9B2J caf\\xE9 \\xE2\\x80 \\xC0\\xAF \\xED\\xA0\\x80"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(visibleText(c.bytes), c.shown);
    }
    // A token cut after 40 bytes, never inside a character, and quoted as the rest.
    EXPECT_EQ(quotedToken(std::string(38, 'x') + "\xE2\x80\xAE"
                                                 "abc"),
              std::string(38, 'x') + "\xE2\x80\xA6");
    EXPECT_EQ(quotedToken("\x9B" + std::string(45, 'x')),
              "\\x9B" + std::string(39, 'x') + "\xE2\x80\xA6");
}

} // namespace
