/*
 * Checks parseGlyphText, which turns one pasted line into five glyph bytes or gives an empty
 * optional. The accepted texts are different spellings of one glyph, so a single parameterised
 * test serves them all, and a second one covers the refused texts. Further tests tie the parser to
 * the hexList and decimalList readouts and hold it to memory and time limits on huge input, set in
 * a child process.
 */
#include "core/model/glyphtext.h"
#include "core/model/texts.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <string>

using namespace quillgrid;

namespace {

// 126, 17, 17, 17, 126 in decimal, the value each accepted text must give.
const Glyph kA{0x7E, 0x11, 0x11, 0x11, 0x7E};

struct TextCase
{
    const char *name;
    // A std::string rather than a character pointer, because one refused case carries a NUL in its
    // middle.
    std::string text;
};

class AcceptedGlyphText : public testing::TestWithParam<TextCase>
{
};

TEST_P(AcceptedGlyphText, GivesTheFiveBytes)
{
    // An empty optional compares unequal to a glyph, so a refusal fails here without being
    // dereferenced.
    EXPECT_EQ(parseGlyphText(GetParam().text), kA) << GetParam().text;
}

// Notations may be mixed, one trailing comma is allowed, and text after // or ; is ignored. The
// longest line is 33 characters plus 4000, so 4033 must still be accepted.
INSTANTIATE_TEST_SUITE_P(
    Notations, AcceptedGlyphText,
    testing::Values(TextCase{"HexReadout", "0x7E, 0x11, 0x11, 0x11, 0x7E"},
                    TextCase{"DecimalReadout", "126, 17, 17, 17, 126"},
                    TextCase{"LowerCaseAndOneDigit", "0x7e,0X11 , 0x11,0x011, 0x7E"},
                    TextCase{"SuffixH", "7Eh 11h 11h 11h 7Eh"},
                    TextCase{"MixedNotationsAndTabs", "0x7E\t17,11H, 0x11 126"},
                    TextCase{"SurroundingBlanksAndLineEnd", "  0x7E, 0x11, 0x11, 0x11, 0x7E \r\n"},
                    TextCase{"CLineWithTrailingComma", "0x7E, 0x11, 0x11, 0x11, 0x7E, // A"},
                    TextCase{"LastCLine", "0x7E, 0x11, 0x11, 0x11, 0x7E};// "},
                    TextCase{"CLineWithoutComment", "0x7E, 0x11, 0x11, 0x11, 0x7E,"},
                    TextCase{"AsmDotDb", ".db 7Eh, 11h, 11h, 11h, 7Eh  ; A; with // inside"},
                    TextCase{"AsmDotDataHex", ".data 0x7E, 0x11, 0x11, 0x11, 0x7E  ; "},
                    TextCase{"AsmDB", "DB 126, 17, 17, 17, 126"},
                    TextCase{"AsmBareLastLine", "db 7Eh,11h,11h,11h,7Eh  ;"},
                    TextCase{"LineWithLongDescription",
                             "0x7E, 0x11, 0x11, 0x11, 0x7E, // " + std::string(4000, 'd')}),
    [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

TEST(GlyphText, LetterDigitsWithAndWithoutLeadingZero)
{
    // The h suffix takes the digits before it as hexadecimal, with or without a leading zero: ABh
    // is 10*16+11 = 171.
    EXPECT_EQ(parseGlyphText("ABh, 0ABh, 0FFh, 00h, 0h"), (Glyph{171, 171, 255, 0, 0}));
    EXPECT_EQ(parseGlyphText("0, 255, 0x0, 0xFF, 9"), (Glyph{0, 255, 0, 255, 9}));
}

TEST(GlyphText, ReadsWhatCopyWrites)
{
    // Covers both ends of the byte range, a value that needs a padding zero in hexadecimal, and
    // the top bit alone.
    const Glyph glyph{0x00, 0x0F, 0x80, 0xAB, 0xFF};
    EXPECT_EQ(parseGlyphText(hexList(glyph)), glyph);
    EXPECT_EQ(parseGlyphText(decimalList(glyph)), glyph);
}

class RefusedGlyphText : public testing::TestWithParam<TextCase>
{
};

TEST_P(RefusedGlyphText, GivesNoGlyph)
{
    EXPECT_EQ(parseGlyphText(GetParam().text), std::nullopt) << GetParam().text;
}

// 256, 0x100 and 100h are the same value, one above a byte. 010 is taken neither as 8 nor as 10.
// The NUL case passes its length, 14, since the string would otherwise end after the 3 and be
// refused just for its missing numbers. The last case is 33+4064 = 4097 characters, which places
// the length limit between 4033 and 4096.
INSTANTIATE_TEST_SUITE_P(
    Rubbish, RefusedGlyphText,
    testing::Values(
        TextCase{"Empty", ""}, TextCase{"Blank", " \t\n"}, TextCase{"Words", "hello world"},
        TextCase{"FourNumbers", "0x7E, 0x11, 0x11, 0x11"},
        TextCase{"SixNumbers", "1, 2, 3, 4, 5, 6"}, TextCase{"AboveByte", "256, 0, 0, 0, 0"},
        TextCase{"HexAboveByte", "0x100, 0, 0, 0, 0"}, TextCase{"HAboveByte", "100h, 0, 0, 0, 0"},
        TextCase{"Negative", "-1, 0, 0, 0, 0"}, TextCase{"OctalLooking", "010, 0, 0, 0, 0"},
        TextCase{"BareHexDigits", "7E, 11, 11, 11, 7E"},
        TextCase{"PrefixWithoutDigits", "0x, 0, 0, 0, 0"}, TextCase{"EmptyField", "1,, 2, 3, 4, 5"},
        TextCase{"LeadingComma", ", 1, 2, 3, 4, 5"},
        TextCase{"TwoTrailingCommas", "1, 2, 3, 4, 5,,"},
        TextCase{"TwoLines", "1, 2, 3, 4, 5\n1, 2, 3, 4, 5"},
        TextCase{"TwoExportedLines", "1, 2, 3, 4, 5, // A\n6, 7, 8, 9, 10, // B"},
        TextCase{"Declaration", "char fonts [] = {"}, TextCase{"DirectiveAlone", ".db"},
        TextCase{"OtherDirective", ".word 1, 2, 3, 4, 5"}, TextCase{"Braces", "{1, 2, 3, 4, 5}"},
        TextCase{"NulInside", std::string("1, 2, 3\0, 4, 5", 14)},
        TextCase{"OnlyAComment", "// 1, 2, 3, 4, 5"},
        TextCase{"LongerThanAnyCopiedLine",
                 "0x7E, 0x11, 0x11, 0x11, 0x7E, // " + std::string(4064, 'd')}),
    [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

TEST(GlyphText, AHugeClipboardIsRefusedWithoutBeingTakenApart)
{
    // 10 MB of commas, as a clipboard may hold: refused in a child whose address space allows
    // no copy of it in pieces and whose clock allows no long work.
    const std::string commas(10'000'000, ',');
    // The memory limit and the alarm apply to a whole process, so they are set in a child and do
    // not touch the other tests.
    const int status = quillgrid::test::runInChild([&] {
        rlimit space{};
        ::getrlimit(RLIMIT_AS, &space);
        const std::string statm = quillgrid::test::readFile("/proc/self/statm");
        // The first field of statm is the address space in pages; stoull stops at the blank after
        // it, and the page size turns it into bytes.
        const rlim_t used = rlim_t(std::stoull(statm)) * rlim_t(::sysconf(_SC_PAGESIZE));
        // Leaves 16 MiB above what is in use: one plain copy of the text would fit, but a list of
        // ten million pieces would not, even at two bytes each. Only the soft limit is lowered.
        space.rlim_cur = used + (16U << 20);
        ::setrlimit(RLIMIT_AS, &space);
        ::alarm(5);
        // 0 stands for a refusal, which is the result wanted here.
        return parseGlyphText(commas) ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
