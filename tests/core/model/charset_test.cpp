/*
 * Checks the mapping between byte positions 0 to 255 and Unicode code points, in both directions,
 * for character sets looked up by name. Where a test needs a set, it asks Charset::named for it
 * and reads the Result: a known name gives the set, an unknown one a failure. A position or code
 * point without a counterpart shows as an empty optional, not as an error. Expected values are
 * written out as literals, and the tests share no changing state, so they can run in any order.
 */
#include "core/model/charset.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillgrid;

namespace {

// The expected answer for a position outside 0 to 255 and for a hole inside a set.
constexpr std::optional<char32_t> kNone = std::nullopt;

TEST(Charset, OffersEverySetIconvHas)
{
    // The vectors are compared element by element, so the order of names() counts as well as its
    // content.
    const std::vector<std::string> expected = {
        "latin1",     "cp437",      "cp850",      "cp852",      "cp866",
        "cp1250",     "cp1251",     "cp1252",     "iso8859-1",  "iso8859-2",
        "iso8859-3",  "iso8859-4",  "iso8859-5",  "iso8859-6",  "iso8859-7",
        "iso8859-8",  "iso8859-9",  "iso8859-10", "iso8859-11", "iso8859-13",
        "iso8859-14", "iso8859-15", "iso8859-16", "koi8-r",     "koi8-u"};
    EXPECT_EQ(Charset::names(), expected);
    for (const std::string &name : expected) {
        const Result<Charset> charset = Charset::named(name);
        ASSERT_TRUE(charset) << name << ": " << charset.error();
        EXPECT_EQ(charset.value().name(), name);
    }
    // Names must match exactly: "latin1" is known but "LATIN1" is refused, and iso8859-12 is the
    // gap between 11 and 13.
    for (const char *unknown : {"", "iso8859-12", "LATIN1", "utf-8", "ISO-8859-1"})
        EXPECT_FALSE(Charset::named(unknown)) << unknown;
}

TEST(Charset, Latin1IsEachPositionsOwnCodePoint)
{
    const Charset latin1 = Charset::named("latin1").value();
    for (int p = 0; p < 256; ++p) {
        EXPECT_EQ(latin1.codePoint(p), std::optional<char32_t>(char32_t(p))) << p;
        EXPECT_EQ(latin1.position(char32_t(p)), std::optional<int>(p)) << p;
    }
    // One past each end of the range: these must come back empty rather than be wrapped or looked
    // up.
    EXPECT_EQ(latin1.position(0x100), std::nullopt);
    EXPECT_EQ(latin1.codePoint(256), kNone);
    EXPECT_EQ(latin1.codePoint(-1), kNone);
}

TEST(Charset, PositionsHoldTheCharactersIconvGives)
{
    struct Case
    {
        const char *charset;
        int position;
        std::optional<char32_t> codePoint;
    };
    const Case cases[] = {
        {"cp437", 0xB3, 0x2502},     {"cp437", 0x80, 0xC7},
        {"cp437", 0x01, 0x01}, // a control code in iconv, not the PC's smiley
        {"cp437", 0xFF, 0xA0},       {"cp850", 0xD5, 0x131},
        {"cp852", 0xA5, 0x105},      {"cp866", 0x80, 0x410},
        {"cp1250", 0x8A, 0x160},     {"cp1251", 0xC0, 0x410},
        {"cp1252", 0x80, 0x20AC},    {"cp1252", 0x81, kNone},
        {"cp1252", 0x82, 0x201A}, // the byte after a hole
        {"cp1252", 0x9D, kNone},     {"cp1252", 0x9E, 0x17E},
        {"iso8859-2", 0xA1, 0x104},  {"iso8859-3", 0xA5, kNone},
        {"iso8859-5", 0xB0, 0x410},  {"iso8859-7", 0xC1, 0x391},
        {"iso8859-11", 0xA1, 0xE01}, {"iso8859-11", 0xDB, kNone},
        {"iso8859-11", 0xDF, 0xE3F}, {"iso8859-11", 0xFB, 0xE5B},
        {"iso8859-11", 0xFC, kNone}, {"iso8859-15", 0xA4, 0x20AC},
        {"iso8859-16", 0xAA, 0x218}, {"koi8-r", 0xC1, 0x430},
        {"koi8-r", 0xB3, 0x401},     {"koi8-r", 0x41, 0x41},
        {"koi8-u", 0xA4, 0x454},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.charset) + " " + std::to_string(c.position));
        const Charset charset = Charset::named(c.charset).value();
        EXPECT_EQ(charset.codePoint(c.position), c.codePoint);
        // A hole has no code point to look up, so only filled positions are checked backwards:
        // cp1252 0x80 gives 0x20AC, which must give 0x80 again.
        if (c.codePoint) {
            EXPECT_EQ(charset.position(*c.codePoint), std::optional<int>(c.position));
        }
    }
    // 0xE9 is a valid position but not a character of koi8-r, so a lookup that fell back to the
    // number itself would fail here.
    EXPECT_EQ(Charset::named("koi8-r").value().position(0xE9), std::nullopt);
}

TEST(Charset, NamesItsXRegistryAndEncoding)
{
    const std::pair<const char *, const char *> cases[] = {
        {"latin1", "ISO8859-1"},        {"iso8859-16", "ISO8859-16"}, {"cp437", "IBM-CP437"},
        {"cp1251", "MICROSOFT-CP1251"}, {"koi8-r", "KOI8-R"},         {"koi8-u", "KOI8-U"},
    };
    for (const auto &[name, x] : cases) {
        const Charset charset = Charset::named(name).value();
        EXPECT_EQ(charset.xRegistry() + '-' + charset.xEncoding(), x) << name;
    }
}

TEST(Charset, DescribesPrintableCharactersInUtf8)
{
    // An empty text means the code point is not shown. Neighbours such as 0x2027 and 0xA0 pin the
    // edges of the refused ranges, and 0xD800 and 0x110000 have no valid UTF-8 form. For 0x20AC
    // the bits split into 0010, 000010 and 101100, giving E2 82 AC.
    const std::pair<char32_t, const char *> cases[] = {
        {0x41, "A"},
        {0x20, " "},
        {0x00, ""},
        {0x1F, ""},
        {0x7F, ""},
        {0x85, ""},
        {0x9F, ""},
        {0xAD, ""},   // the soft hyphen
        {0x2028, ""}, // the line and paragraph separators
        {0x2029, ""},
        {0x2027, "\xE2\x80\xA7"},
        {0xA0, "\xC2\xA0"},
        {0xFF, "\xC3\xBF"},
        {0x430, "\xD0\xB0"},
        {0x2502, "\xE2\x94\x82"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, ""},
        {0x110000, ""},
    };
    for (const auto &[codePoint, utf8] : cases)
        EXPECT_EQ(describeCharacter(codePoint), utf8) << std::hex << unsigned(codePoint);
}

} // namespace
