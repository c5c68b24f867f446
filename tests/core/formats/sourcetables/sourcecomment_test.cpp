#include "core/formats/sourcetables/sourcecomment.h"

#include <gtest/gtest.h>

using namespace quillgrid;

namespace {

TEST(ExportBanner, IsThreeCommentLines)
{
    EXPECT_EQ(exportBanner("; "), "; Fonts designed with \n"
                                  "; Tolvek! Quillgrid\n"
                                  "; https://tolvek.example/quillgrid\n");
}

TEST(CommentText, KeepsEveryByteButLineEndsAndGuardsATrailingSplice)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string description;
        std::string asC;   // "?\?/" is a backslash there
        std::string asAsm; // only a real backslash splices
    };
    const Case cases[] = {
        {"", "", ""},
        {"A", "A", "A"},
        {"\\", "\\.", "\\."},
        {"back\\ \t\v", "back\\. \t\v", "back\\. \t\v"},
        {"\\ in the middle", "\\ in the middle", "\\ in the middle"},
        {"?\?/", "?\?/.", "?\?/"},
        {"?\?/  ", "?\?/.  ", "?\?/  "},
        {"?/", "?/", "?/"},
        {"?\?/ then text", "?\?/ then text", "?\?/ then text"},
        {"*/ /* \"'", "*/ /* \"'", "*/ /* \"'"},
        {"   ", "   ", "   "},
        {"\xE9\xFF\x80", "\xE9\xFF\x80", "\xE9\xFF\x80"},
        // Line ends of gcc (CR), nasm (NUL, 0x1A) and avra (NUL, FF) become spaces.
        {"a\r0x41,", "a 0x41,", "a 0x41,"},
        {"a\rDB 41h", "a DB 41h", "a DB 41h"},
        {"first\nsecond", "first second", "first second"},
        {"\f\x1A\x1B"s, "  \x1B", "  \x1B"},
        {"abc\\\0"s, "abc\\. ", "abc\\. "},
        {"?\?/\r", "?\?/. ", "?\?/ "},
        {"\\\r\r", "\\.  ", "\\.  "},
        {"\0\\"s, " \\.", " \\."},
        // Bidirectional controls, which gcc warns about (-Wbidi-chars), become spaces; their
        // neighbours in UTF-8 (U+2029, U+202F, U+2065, U+206A) stay.
        {"\xE2\x80\xAE"
         "cba",
         " cba", " cba"},
        {"a\xE2\x80\xAA\xE2\x80\xAC"
         "b\xE2\x81\xA6\xE2\x81\xA9",
         "a  b  ", "a  b  "},
        {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        {"\xE2\x80", "\xE2\x80", "\xE2\x80"},
        // A dot after a splice is the description's own: one more keeps the guard apart.
        {"\\.", "\\..", "\\.."},
        {"\\.. ", "\\... ", "\\... "},
        {"?\?/.", "?\?/..", "?\?/."},
        {"a.", "a.", "a."},
        {"...", "...", "..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.description));
        EXPECT_EQ(commentText(c.description, SpliceRules::BackslashOrTrigraph), c.asC);
        EXPECT_EQ(commentText(c.description, SpliceRules::Backslash), c.asAsm);
        // The import reads the comment back; only the bytes written as spaces differ.
        const bool lineEnds = c.description.find_first_of("\r\n\f\x1A\xE2\0"s) != std::string::npos;
        if (!lineEnds) {
            EXPECT_EQ(descriptionOfComment(c.asC, SpliceRules::BackslashOrTrigraph), c.description);
            EXPECT_EQ(descriptionOfComment(c.asAsm, SpliceRules::Backslash), c.description);
        }
    }
}

} // namespace
