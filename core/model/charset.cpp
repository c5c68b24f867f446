/*
 * Builds a character set's 256 code points from the C library's iconv, looks them up in both
 * directions, and turns single characters into UTF-8 descriptions and back. A set's name selects a
 * row of a fixed table, and a converter opened for that row decodes all the single bytes. The
 * result is kept twice, as an array by position and as a list sorted by code point, so later
 * lookups need no iconv. The description functions use no set: they work on UTF-8 alone, and
 * reading a description relies on the writing function to say which characters are allowed.
 */
#include "core/model/charset.h"

#include "core/model/description.h"
#include "core/model/utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace quillgrid {

namespace {

// Two rows may lead to the same iconv set, as "latin1" and "iso8859-1" do; the Charset keeps the
// name it was asked for by.
struct CharsetName
{
    const char *name;
    const char *iconvName;
    const char *xRegistry;
    const char *xEncoding;
};

// ISO 8859-12 was never published; glibc has every other part.
constexpr CharsetName kCharsets[] = {
    {"latin1", "ISO-8859-1", "ISO8859", "1"},
    {"cp437", "CP437", "IBM", "CP437"},
    {"cp850", "CP850", "IBM", "CP850"},
    {"cp852", "CP852", "IBM", "CP852"},
    {"cp866", "CP866", "IBM", "CP866"},
    {"cp1250", "CP1250", "MICROSOFT", "CP1250"},
    {"cp1251", "CP1251", "MICROSOFT", "CP1251"},
    {"cp1252", "CP1252", "MICROSOFT", "CP1252"},
    {"iso8859-1", "ISO-8859-1", "ISO8859", "1"},
    {"iso8859-2", "ISO-8859-2", "ISO8859", "2"},
    {"iso8859-3", "ISO-8859-3", "ISO8859", "3"},
    {"iso8859-4", "ISO-8859-4", "ISO8859", "4"},
    {"iso8859-5", "ISO-8859-5", "ISO8859", "5"},
    {"iso8859-6", "ISO-8859-6", "ISO8859", "6"},
    {"iso8859-7", "ISO-8859-7", "ISO8859", "7"},
    {"iso8859-8", "ISO-8859-8", "ISO8859", "8"},
    {"iso8859-9", "ISO-8859-9", "ISO8859", "9"},
    {"iso8859-10", "ISO-8859-10", "ISO8859", "10"},
    {"iso8859-11", "ISO-8859-11", "ISO8859", "11"},
    {"iso8859-13", "ISO-8859-13", "ISO8859", "13"},
    {"iso8859-14", "ISO-8859-14", "ISO8859", "14"},
    {"iso8859-15", "ISO-8859-15", "ISO8859", "15"},
    {"iso8859-16", "ISO-8859-16", "ISO8859", "16"},
    {"koi8-r", "KOI8-R", "KOI8", "R"},
    {"koi8-u", "KOI8-U", "KOI8", "U"},
};

// Owns one iconv descriptor for its lifetime. It cannot be copied, as two owners would close the
// same descriptor twice.
class Converter
{
public:
    // UCS-4LE is built into the C library, where UTF-32LE is a module it would load first; for
    // the characters of these sets the two are the same bytes.
    explicit Converter(const char *from) : mHandle(iconv_open("UCS-4LE", from)) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(mHandle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // iconv_open() reports failure as the value -1, not as a null handle. Check this before
    // convertAll(), which uses the handle unchecked.
    bool isOpen() const { return mHandle != iconv_t(-1); }

    /**
     * What the 256 bytes convert to, each to one character or to nothing; nothing at all for a
     * set that gives a byte more than one character. The bytes go through in one call where
     * they can: a byte the set lacks stops the call, and the call goes on after it.
     */
    std::optional<std::array<std::optional<char32_t>, 256>> convertAll()
    {
        std::array<std::optional<char32_t>, 256> codePoints{};
        std::array<char, 256> bytes{};
        for (std::size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = char(b);
        // Room for one four-byte character per input byte. A set that needs more stops the call
        // early and then fails the count check below.
        std::array<unsigned char, 4 * 256> out{};
        std::size_t next = 0;
        while (next < bytes.size()) {
            // Puts the descriptor back in its initial state, so that nothing from a call that
            // stopped at a refused byte carries into the next one.
            iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
            char *inPointer = bytes.data() + next;
            char *outPointer = reinterpret_cast<char *>(out.data());
            std::size_t inLeft = bytes.size() - next;
            std::size_t outLeft = out.size();
            const bool stopped =
                iconv(mHandle, &inPointer, &inLeft, &outPointer, &outLeft) == std::size_t(-1);
            // iconv moves the pointers and lowers both counts even when it stops, so these give
            // the bytes done so far. If byte 0x81 is refused in the first call, 129 bytes (0x00 ..
            // 0x80) have become 516, and `next` goes from 0 to 130, leaving entry 129 empty.
            const std::size_t converted = bytes.size() - next - inLeft;
            if (4 * converted != out.size() - outLeft)
                return std::nullopt;
            for (std::size_t c = 0; c < converted; ++c) {
                const unsigned char *utf32 = out.data() + 4 * c;
                // Put together byte by byte, lowest first, so the result does not depend on the
                // machine's byte order: AC 20 00 00 gives 0x20AC.
                codePoints[next + c] = char32_t(utf32[0]) | char32_t(utf32[1]) << 8 |
                                       char32_t(utf32[2]) << 16 | char32_t(utf32[3]) << 24;
            }
            // Skipping the refused byte keeps the loop moving even when a call converts nothing.
            next += converted + (stopped ? 1 : 0);
        }
        return codePoints;
    }

private:
    iconv_t mHandle;
};

} // namespace

const std::vector<std::string> &Charset::names()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> names;
        for (const CharsetName &charset : kCharsets)
            names.emplace_back(charset.name);
        return names;
    }();
    return list;
}

Result<Charset> Charset::named(const std::string &name)
{
    for (const CharsetName &known : kCharsets) {
        if (name != known.name)
            continue;
        // Opened only for the row that matched, and closed on every way out of the function, the
        // failures included.
        Converter converter(known.iconvName);
        if (!converter.isOpen())
            return failure("The C library cannot convert the character set " + name);
        Charset charset;
        charset.mName = known.name;
        charset.mXRegistry = known.xRegistry;
        charset.mXEncoding = known.xEncoding;
        const auto codePoints = converter.convertAll();
        if (!codePoints)
            return failure("The C library gives the character set " + name +
                           " more than one character for a byte");
        for (int p = 0; p < 256; ++p) {
            const std::optional<char32_t> &codePoint = (*codePoints)[std::size_t(p)];
            // The marker 0xFFFFFFFF lies beyond Unicode, so it cannot be mistaken for a real
            // character. Empty positions are also left out of the sorted list, so position() does
            // not find them.
            charset.mCodePoints[std::size_t(p)] = codePoint.value_or(kNoCharacter);
            if (codePoint)
                charset.mPositions.emplace_back(*codePoint, p);
        }
        // Sorted by code point, then position: a character at two positions keeps the first.
        std::sort(charset.mPositions.begin(), charset.mPositions.end());
        // std::unique keeps the first of each run of equal code points, which the sort has made
        // the lowest position: of (0x41, 65) and (0x41, 200), the first stays.
        charset.mPositions.erase(
            std::unique(charset.mPositions.begin(), charset.mPositions.end(),
                        [](const auto &a, const auto &b) { return a.first == b.first; }),
            charset.mPositions.end());
        return charset;
    }
    return failure("Unknown character set " + name);
}

std::optional<char32_t> Charset::codePoint(int position) const
{
    // The range tests come first, as they guard the array index.
    if (position < 0 || position > 255 || mCodePoints[std::size_t(position)] == kNoCharacter)
        return std::nullopt;
    return mCodePoints[std::size_t(position)];
}

std::optional<int> Charset::position(char32_t codePoint) const
{
    const auto found = std::lower_bound(mPositions.begin(), mPositions.end(), codePoint,
                                        [](const std::pair<char32_t, int> &entry, char32_t wanted) {
                                            return entry.first < wanted;
                                        });
    // The search stops at the first entry not below the wanted code point, which may be a greater
    // one, so equality is still to be tested.
    if (found == mPositions.end() || found->first != codePoint)
        return std::nullopt;
    return found->second;
}

std::string describeCharacter(char32_t codePoint)
{
    // Controls, the line and paragraph separators and the soft hyphen show nothing.
    if (breaksDescription(codePoint) || codePoint == 0xAD ||
        (codePoint >= 0xD800 && codePoint < 0xE000) || codePoint > 0x10FFFF)
        return {};
    if (codePoint < 0x80)
        return std::string(1, char(codePoint));
    // Two bytes, of 5 and 6 bits: U+00E9 gives C3 A9.
    if (codePoint < 0x800)
        return {char(0xC0 | (codePoint >> 6)), char(0x80 | (codePoint & 0x3F))};
    // Three bytes, of 4, 6 and 6 bits: U+20AC gives E2 82 AC.
    if (codePoint < 0x10000)
        return {char(0xE0 | (codePoint >> 12)), char(0x80 | ((codePoint >> 6) & 0x3F)),
                char(0x80 | (codePoint & 0x3F))};
    // Four bytes, of 3, 6, 6 and 6 bits: U+1F600 gives F0 9F 98 80.
    return {char(0xF0 | (codePoint >> 18)), char(0x80 | ((codePoint >> 12) & 0x3F)),
            char(0x80 | ((codePoint >> 6) & 0x3F)), char(0x80 | (codePoint & 0x3F))};
}

std::optional<char32_t> describedCharacter(const std::string &description)
{
    // No character takes more than four bytes.
    if (description.empty() || description.size() > 4)
        return std::nullopt;
    std::size_t offset = 0;
    const std::optional<char32_t> codePoint = decodeUtf8(description, offset);
    // The one character must use up the whole text ("AB" stops at offset 1 of 2) and be one that
    // describeCharacter() would write, so a lone line feed or soft hyphen is refused.
    if (!codePoint || offset != description.size() || describeCharacter(*codePoint).empty())
        return std::nullopt;
    return codePoint;
}

} // namespace quillgrid
