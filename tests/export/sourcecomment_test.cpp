/*
 * Pins the text that exports put into comments: the banner and the glyph descriptions. Each
 * description goes through commentText under both splice rules, whose results differ just where it
 * ends in the trigraph for a backslash.
 */
#include "export/sourcecomment.h"

#include <gtest/gtest.h>

using namespace quillgrid;

namespace {

TEST(ExportBanner, IsThreeCommentLines)
{
    EXPECT_EQ(exportBanner("; "), "; Fonts designed with \n"
                                  "; Tolvek! Quillgrid\n"
                                  "; https://tolvek.example/quillgrid\n");
}

// The guard is a full stop put at the very end, after trailing blanks, so that the line no longer
// ends in a splice.
TEST(CommentText, GuardsOnlyDescriptionsEndingInALineSplice)
{
    struct Case
    {
        std::string description;
        std::string asC;   // "?\?/" is a backslash there
        std::string asAsm; // only a real backslash splices
    };
    // The NUL case gives its lengths, 5 and 6, because the bare literal would be cut at the NUL
    // and lose its backslash.
    const Case cases[] = {
        {"", "", ""},
        {"A", "A", "A"},
        {"\\", "\\.", "\\."},
        {"back\\ \t\r\f\v", "back\\ \t\r\f\v.", "back\\ \t\r\f\v."},
        {"\\ in the middle", "\\ in the middle", "\\ in the middle"},
        {"?\?/", "?\?/.", "?\?/"},
        {"?\?/  ", "?\?/  .", "?\?/  "},
        {"?/", "?/", "?/"},
        {"?\?/ then text", "?\?/ then text", "?\?/ then text"},
        {"*/ /* \"'", "*/ /* \"'", "*/ /* \"'"},
        {"   ", "   ", "   "},
        {"\xE9\xFF\x80", "\xE9\xFF\x80", "\xE9\xFF\x80"},
        {std::string("nul\0\\", 5), std::string("nul\0\\.", 6), std::string("nul\0\\.", 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(commentText(c.description, SpliceRules::BackslashOrTrigraph), c.asC);
        EXPECT_EQ(commentText(c.description, SpliceRules::Backslash), c.asAsm);
    }
}

} // namespace
