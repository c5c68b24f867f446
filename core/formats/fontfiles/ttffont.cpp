#include "core/formats/fontfiles/ttffont.h"

#include "core/formats/charsetoption.h"
#include "core/formats/importnotes.h"
#include "core/formats/spacingoption.h"
#include "core/model/usage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quillgrid {

namespace {

constexpr int kUnitsPerEm = 1024;
constexpr int kPixel = kUnitsPerEm / kGlyphRows;
constexpr int kAscentRows = 7;
constexpr int kAscent = kAscentRows * kPixel;
constexpr int kDescent = (kGlyphRows - kAscentRows) * kPixel;
constexpr int kAdvance = (kGlyphColumns + 1) * kPixel;
constexpr std::size_t kMaxFamilyLength = 63;
const char kDefaultFamily[] = "Quillgrid Fonts";

/// Big-endian numbers appended to a byte string, as every sfnt table holds them.
class Bytes
{
public:
    void u8(unsigned value) { mData += char(value & 0xFF); }
    void u16(unsigned value)
    {
        u8(value >> 8);
        u8(value);
    }
    void i16(int value) { u16(unsigned(value) & 0xFFFF); }
    void u32(std::uint32_t value)
    {
        u16(value >> 16);
        u16(value);
    }
    void append(const std::string &bytes) { mData += bytes; }
    void padTo4() { mData.append((4 - mData.size() % 4) % 4, '\0'); }
    std::size_t size() const { return mData.size(); }
    std::string &data() { return mData; }

private:
    std::string mData;
};

std::uint32_t checksum(const std::string &bytes)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? std::uint8_t(bytes[i + k]) : 0U);
        sum += word;
    }
    return sum;
}

struct Point
{
    int x;
    int y;
};

using Contour = std::vector<Point>;

/// The rectangle x0 .. x1, y0 .. y1 (y up), clockwise, or counterclockwise for a hole.
Contour rectangle(int x0, int y0, int x1, int y1, bool hole = false)
{
    if (hole)
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

struct Box
{
    int xMin = 0;
    int yMin = 0;
    int xMax = 0;
    int yMax = 0;
};

struct OutlineGlyph
{
    std::string name;
    std::vector<Contour> contours;
    int advance = kAdvance;

    int pointCount() const
    {
        int count = 0;
        for (const Contour &contour : contours)
            count += int(contour.size());
        return count;
    }

    Box box() const
    {
        Box box{contours.front().front().x, contours.front().front().y, contours.front().front().x,
                contours.front().front().y};
        for (const Contour &contour : contours) {
            for (const Point &point : contour) {
                box.xMin = std::min(box.xMin, point.x);
                box.yMin = std::min(box.yMin, point.y);
                box.xMax = std::max(box.xMax, point.x);
                box.yMax = std::max(box.yMax, point.y);
            }
        }
        return box;
    }

    /// The left side bearing: the left edge of the ink, 0 without any.
    int leftBearing() const { return contours.empty() ? 0 : box().xMin; }
};

/// A rectangle for each run of lit pixels in a row, column `left` at x = 0.
std::vector<Contour> pixelContours(const Glyph &glyph, int left)
{
    std::vector<Contour> contours;
    for (int r = 0; r < kGlyphRows; ++r) {
        const int top = (kAscentRows - r) * kPixel;
        for (int c = 0; c < kGlyphColumns;) {
            if (!isLit(glyph, c, r)) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < kGlyphColumns && isLit(glyph, c, r))
                ++c;
            contours.push_back(
                rectangle((first - left) * kPixel, top - kPixel, (c - left) * kPixel, top));
        }
    }
    return contours;
}

OutlineGlyph notdefGlyph()
{
    const int right = kGlyphColumns * kPixel;
    return {".notdef",
            {rectangle(0, -kDescent, right, kAscent),
             rectangle(kPixel, kPixel - kDescent, right - kPixel, kAscent - kPixel, true)}};
}

std::string hex4(char32_t codePoint)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[(codePoint >> shift) & 0xF];
    return text;
}

struct Glyphs
{
    std::vector<OutlineGlyph> list;
    /// Code point to glyph index, the BMP only (all a single-byte set holds).
    std::map<char32_t, unsigned> cmap;
};

Glyphs collectGlyphs(const FontModel &font, const Charset &charset, Spacing spacing)
{
    Glyphs glyphs;
    glyphs.list.push_back(notdefGlyph());
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!isUsed(font, p))
            continue;
        const std::optional<char32_t> codePoint = charset.codePoint(p);
        const bool mapped = codePoint && *codePoint < 0xFFFF &&
                            glyphs.cmap.emplace(*codePoint, unsigned(glyphs.list.size())).second;
        const GlyphSpacing spaced = glyphSpacing(font.glyph(p), spacing);
        glyphs.list.push_back({mapped ? "uni" + hex4(*codePoint) : "char" + std::to_string(p),
                               pixelContours(font.glyph(p), spaced.left), spaced.advance * kPixel});
    }
    return glyphs;
}

/// One glyph's outline: every point on the curve, each coordinate a byte where it fits.
std::string glyphData(const OutlineGlyph &glyph)
{
    if (glyph.contours.empty())
        return {};
    enum : unsigned { OnCurve = 0x01, XByte = 0x02, YByte = 0x04, XSame = 0x10, YSame = 0x20 };
    Bytes flags, xs, ys;
    Point last{0, 0};
    for (const Contour &contour : glyph.contours) {
        for (const Point &point : contour) {
            unsigned flag = OnCurve;
            const auto encode = [&flag](int delta, Bytes &out, unsigned byteFlag,
                                        unsigned sameFlag) {
                if (delta == 0) {
                    flag |= sameFlag;
                } else if (delta >= -255 && delta <= 255) {
                    flag |= byteFlag | (delta > 0 ? sameFlag : 0);
                    out.u8(unsigned(std::abs(delta)));
                } else {
                    out.i16(delta);
                }
            };
            encode(point.x - last.x, xs, XByte, XSame);
            encode(point.y - last.y, ys, YByte, YSame);
            flags.u8(flag);
            last = point;
        }
    }
    const Box box = glyph.box();
    Bytes data;
    data.i16(int(glyph.contours.size()));
    data.i16(box.xMin);
    data.i16(box.yMin);
    data.i16(box.xMax);
    data.i16(box.yMax);
    int end = -1;
    for (const Contour &contour : glyph.contours) {
        end += int(contour.size());
        data.u16(unsigned(end));
    }
    data.u16(0); // no instructions
    data.append(flags.data());
    data.append(xs.data());
    data.append(ys.data());
    data.padTo4();
    return data.data();
}

/// Unicode blocks a single-byte set reaches, with their OS/2 ulUnicodeRange bits.
struct UnicodeBlock
{
    char32_t first;
    char32_t last;
    int bit;
};

const UnicodeBlock kUnicodeBlocks[] = {
    {0x0000, 0x007F, 0},  {0x0080, 0x00FF, 1},  {0x0100, 0x017F, 2},  {0x0180, 0x024F, 3},
    {0x02B0, 0x02FF, 5},  {0x0370, 0x03FF, 7},  {0x0400, 0x04FF, 9},  {0x0590, 0x05FF, 11},
    {0x0600, 0x06FF, 13}, {0x0E00, 0x0E7F, 24}, {0x1E00, 0x1EFF, 29}, {0x2000, 0x206F, 31},
    {0x2070, 0x209F, 32}, {0x20A0, 0x20CF, 33}, {0x2100, 0x214F, 35}, {0x2190, 0x21FF, 37},
    {0x2200, 0x22FF, 38}, {0x2300, 0x23FF, 39}, {0x2500, 0x257F, 43}, {0x2580, 0x259F, 44},
    {0x25A0, 0x25FF, 45}, {0x2600, 0x26FF, 46},
};

/// The Windows code page a set is, by its OS/2 ulCodePageRange bit; Latin-1 counts as 1252.
const std::pair<const char *, int> kCodePageBits[] = {
    {"latin1", 0}, {"iso8859-1", 0}, {"cp1252", 0}, {"cp1250", 1}, {"cp1251", 2},
    {"cp866", 49}, {"cp852", 58},    {"cp850", 62}, {"cp437", 63},
};

void setBit(std::uint32_t (&bits)[4], int bit)
{
    bits[bit / 32] |= 1U << (bit % 32);
}

/// The mean advance of the glyphs, rounded: every glyph advances, even a blank one.
int averageAdvance(const Glyphs &glyphs)
{
    long total = 0;
    for (const OutlineGlyph &glyph : glyphs.list)
        total += glyph.advance;
    const long count = long(glyphs.list.size());
    return int((total + count / 2) / count);
}

std::string os2Table(const Glyphs &glyphs, const Charset &charset, Spacing spacing)
{
    std::uint32_t unicodeRanges[4] = {};
    for (const auto &[codePoint, glyph] : glyphs.cmap) {
        for (const UnicodeBlock &block : kUnicodeBlocks) {
            if (codePoint >= block.first && codePoint <= block.last)
                setBit(unicodeRanges, block.bit);
        }
    }
    std::uint32_t codePages[4] = {};
    for (const auto &[name, bit] : kCodePageBits) {
        if (charset.name() == name)
            setBit(codePages, bit);
    }
    Bytes t;
    t.u16(4); // version
    t.i16(averageAdvance(glyphs));
    t.u16(400);                         // regular weight
    t.u16(5);                           // normal width
    t.u16(0);                           // installable
    for (int size : {512, 512, 0, 128}) // subscript x and y size, x and y offset
        t.i16(size);
    for (int size : {512, 512, 0, 384}) // superscript
        t.i16(size);
    t.i16(kPixel);     // strikeout: one row ...
    t.i16(4 * kPixel); // ... topped 4 rows above the baseline
    t.i16(0);          // no family class
    // Latin text, monospaced or of any proportion.
    const int proportion = spacing == Spacing::Fixed ? 9 : 0;
    for (int panose : {2, 0, 0, proportion, 0, 0, 0, 0, 0, 0})
        t.u8(unsigned(panose));
    for (std::uint32_t range : unicodeRanges)
        t.u32(range);
    t.append("NONE");
    t.u16(0x40 | 0x80); // regular, use the typographic metrics
    const bool anyMapped = !glyphs.cmap.empty();
    t.u16(anyMapped ? unsigned(glyphs.cmap.begin()->first) : 0);
    t.u16(anyMapped ? unsigned(glyphs.cmap.rbegin()->first) : 0);
    t.i16(kAscent);
    t.i16(-kDescent);
    t.i16(0);
    t.u16(kAscent);
    t.u16(kDescent);
    t.u32(codePages[0]);
    t.u32(codePages[1]);
    t.i16(5 * kPixel); // x height
    t.i16(kAscent);    // cap height
    t.u16(0);          // default character: .notdef
    t.u16(' ');
    t.u16(0); // no layout features
    return t.data();
}

std::string cmapTable(const Glyphs &glyphs)
{
    // Runs of consecutive code points with consecutive glyphs, each one segment by idDelta.
    struct Segment
    {
        unsigned first, last, glyph;
    };
    std::vector<Segment> segments;
    for (const auto &[codePoint, glyph] : glyphs.cmap) {
        if (!segments.empty() && segments.back().last + 1 == codePoint &&
            segments.back().glyph + (codePoint - segments.back().first) == glyph)
            segments.back().last = codePoint;
        else
            segments.push_back({unsigned(codePoint), unsigned(codePoint), glyph});
    }
    segments.push_back({0xFFFF, 0xFFFF, 0}); // the closing segment, mapping to .notdef
    const unsigned count = unsigned(segments.size());
    unsigned searchRange = 2, entrySelector = 0;
    while (searchRange * 2 <= count * 2) {
        searchRange *= 2;
        ++entrySelector;
    }
    Bytes t;
    t.u16(0); // version
    t.u16(1); // one encoding record
    t.u16(3); // Windows
    t.u16(1); // Unicode BMP
    t.u32(12);
    t.u16(4);
    t.u16(16 + 8 * count);
    t.u16(0); // language
    t.u16(count * 2);
    t.u16(searchRange);
    t.u16(entrySelector);
    t.u16(count * 2 - searchRange);
    for (const Segment &segment : segments)
        t.u16(segment.last);
    t.u16(0); // reserved pad
    for (const Segment &segment : segments)
        t.u16(segment.first);
    for (const Segment &segment : segments)
        t.u16(segment.last == 0xFFFF ? 1 : (segment.glyph - segment.first) & 0xFFFF);
    for (std::size_t i = 0; i < segments.size(); ++i)
        t.u16(0); // idRangeOffset: glyphs by idDelta only
    return t.data();
}

std::string nameTable(const std::string &family)
{
    std::string postScript;
    for (char ch : family) {
        if (ch > ' ' && ch < 127 && std::string("[](){}<>/%").find(ch) == std::string::npos)
            postScript += ch;
    }
    const std::pair<unsigned, std::string> names[] = {
        {1, family}, {2, "Regular"},       {3, "Quillgrid: " + family},
        {4, family}, {5, "Version 1.000"}, {6, postScript},
    };
    const unsigned count = unsigned(std::size(names));
    Bytes t, strings;
    t.u16(0); // format
    t.u16(count);
    t.u16(6 + 12 * count);
    for (const auto &[id, text] : names) {
        t.u16(3);      // Windows
        t.u16(1);      // Unicode BMP
        t.u16(0x0409); // English (United States)
        t.u16(id);
        t.u16(unsigned(2 * text.size()));
        t.u16(unsigned(strings.size()));
        for (char ch : text) // printable ASCII: UTF-16BE is a zero byte before each
            strings.u16(std::uint8_t(ch));
    }
    t.append(strings.data());
    return t.data();
}

std::string postTable(const Glyphs &glyphs, Spacing spacing)
{
    Bytes t;
    t.u32(0x00020000);
    t.u32(0); // italic angle
    t.i16(-kPixel / 2);
    t.i16(kPixel);
    t.u32(spacing == Spacing::Fixed ? 1 : 0); // fixed pitch
    for (int i = 0; i < 4; ++i)
        t.u32(0); // memory use unknown
    t.u16(unsigned(glyphs.list.size()));
    // .notdef is Macintosh standard name 0; every other name is a string of the table's own.
    t.u16(0);
    for (std::size_t g = 1; g < glyphs.list.size(); ++g)
        t.u16(unsigned(258 + g - 1));
    for (std::size_t g = 1; g < glyphs.list.size(); ++g) {
        t.u8(unsigned(glyphs.list[g].name.size()));
        t.append(glyphs.list[g].name);
    }
    return t.data();
}

/// Dropout control on at every size (SCANCTRL 0x01FF, SCANTYPE 4): a pixel thinner than a
/// screen pixel at small sizes still shows.
std::string prepTable()
{
    return std::string("\xB8\x01\xFF\x85\xB0\x04\x8D", 7);
}

std::string assemble(std::vector<std::pair<std::string, std::string>> tables)
{
    std::sort(tables.begin(), tables.end());
    const unsigned count = unsigned(tables.size());
    unsigned searchRange = 16, entrySelector = 0;
    while (searchRange * 2 <= count * 16) {
        searchRange *= 2;
        ++entrySelector;
    }
    Bytes font;
    font.u32(0x00010000);
    font.u16(count);
    font.u16(searchRange);
    font.u16(entrySelector);
    font.u16(count * 16 - searchRange);
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t headOffset = 0;
    for (const auto &[tag, data] : tables) {
        font.append(tag);
        font.u32(checksum(data));
        font.u32(std::uint32_t(offset));
        font.u32(std::uint32_t(data.size()));
        if (tag == "head")
            headOffset = offset;
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto &table : tables) {
        font.append(table.second);
        font.padTo4();
    }
    const std::uint32_t adjustment = 0xB1B0AFBA - checksum(font.data());
    for (int k = 0; k < 4; ++k)
        font.data()[headOffset + 8 + std::size_t(k)] = char(adjustment >> (24 - 8 * k));
    return font.data();
}

Result<std::string> makeTtfFont(const FontModel &font, const OptionValues &options)
{
    const Result<Charset> charset = charsetOf(options);
    if (!charset)
        return failure(charset.error());
    const std::string family = optionValue(options, "name", kDefaultFamily);
    if (const Result<void> checked = checkTtfFamilyName(family); !checked)
        return failure("The name " + checked.error());
    const Result<Spacing> spacing = spacingOf(options);
    if (!spacing)
        return failure(spacing.error());
    noteUncodedPositions(font, 0, kLastPosition, charset.value(),
                         "kept as a glyph that no character reaches");
    noteDescriptionsLeftOut(font, 0, kLastPosition, charset.value(), "TrueType");
    return ttfFont(font, charset.value(), family, spacing.value());
}

} // namespace

std::string ttfFont(const FontModel &font, const Charset &charset, const std::string &family,
                    Spacing spacing)
{
    const Glyphs glyphs = collectGlyphs(font, charset, spacing);
    const unsigned glyphCount = unsigned(glyphs.list.size());

    Bytes glyf, loca, hmtx;
    Box fontBox = glyphs.list.front().box();
    int maxPoints = 0, maxContours = 0;
    int minLeft = kAdvance, minRight = kAdvance, maxExtent = 0, maxAdvance = 0;
    for (const OutlineGlyph &glyph : glyphs.list) {
        loca.u32(std::uint32_t(glyf.size()));
        glyf.append(glyphData(glyph));
        hmtx.u16(unsigned(glyph.advance));
        hmtx.i16(glyph.leftBearing());
        maxAdvance = std::max(maxAdvance, glyph.advance);
        if (glyph.contours.empty())
            continue;
        const Box box = glyph.box();
        fontBox = {std::min(fontBox.xMin, box.xMin), std::min(fontBox.yMin, box.yMin),
                   std::max(fontBox.xMax, box.xMax), std::max(fontBox.yMax, box.yMax)};
        maxPoints = std::max(maxPoints, glyph.pointCount());
        maxContours = std::max(maxContours, int(glyph.contours.size()));
        minLeft = std::min(minLeft, box.xMin);
        minRight = std::min(minRight, glyph.advance - box.xMax);
        maxExtent = std::max(maxExtent, box.xMax);
    }
    loca.u32(std::uint32_t(glyf.size()));

    Bytes head;
    head.u32(0x00010000);
    head.u32(0x00010000); // font revision 1.0
    head.u32(0);          // checkSumAdjustment, set once the whole font is known
    head.u32(0x5F0F3CF5);
    head.u16(0x000B); // baseline at y = 0, left side bearing at x = 0, whole pixels per em
    head.u16(kUnitsPerEm);
    // Created and modified at the Unix epoch, 1970-01-01: the same font gives the same bytes
    // (an earlier date reads as a Unix time to some tools).
    for (int i = 0; i < 2; ++i) {
        head.u32(0);
        head.u32(2082844800); // 1970-01-01 in seconds from 1904
    }
    head.i16(fontBox.xMin);
    head.i16(fontBox.yMin);
    head.i16(fontBox.xMax);
    head.i16(fontBox.yMax);
    head.u16(0);          // mac style: regular
    head.u16(kGlyphRows); // smallest readable size
    head.i16(2);          // left to right with neutrals
    head.i16(1);          // loca of 32-bit offsets
    head.i16(0);

    Bytes hhea;
    hhea.u32(0x00010000);
    hhea.i16(kAscent);
    hhea.i16(-kDescent);
    hhea.i16(0); // line gap
    hhea.u16(unsigned(maxAdvance));
    hhea.i16(minLeft);
    hhea.i16(minRight);
    hhea.i16(maxExtent);
    hhea.i16(1); // upright caret
    hhea.i16(0);
    hhea.i16(0);
    for (int i = 0; i < 5; ++i)
        hhea.i16(0); // reserved, metric data format
    hhea.u16(glyphCount);

    Bytes maxp;
    maxp.u32(0x00010000);
    maxp.u16(glyphCount);
    maxp.u16(unsigned(maxPoints));
    maxp.u16(unsigned(maxContours));
    maxp.u16(0); // composite points
    maxp.u16(0); // composite contours
    maxp.u16(2); // zones
    for (int i = 0; i < 4; ++i)
        maxp.u16(0); // twilight points, storage, function and instruction definitions
    maxp.u16(1);     // stack elements: the prep program pushes one at a time
    for (int i = 0; i < 3; ++i)
        maxp.u16(0); // glyph instructions, component elements and depth

    return assemble({
        {"OS/2", os2Table(glyphs, charset, spacing)},
        {"cmap", cmapTable(glyphs)},
        {"glyf", glyf.data()},
        {"head", head.data()},
        {"hhea", hhea.data()},
        {"hmtx", hmtx.data()},
        {"loca", loca.data()},
        {"maxp", maxp.data()},
        {"name", nameTable(family)},
        {"post", postTable(glyphs, spacing)},
        {"prep", prepTable()},
    });
}

Result<void> checkTtfFamilyName(const std::string &family)
{
    const bool printable =
        std::all_of(family.begin(), family.end(), [](char ch) { return ch >= ' ' && ch <= '~'; });
    const bool letterOrDigit = std::any_of(family.begin(), family.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    });
    if (!printable || !letterOrDigit || family.size() > kMaxFamilyLength)
        return failure("must be 1 to 63 printable ASCII characters with a letter or digit");
    return {};
}

FontFormat ttfFormat()
{
    FontFormat format;
    format.name = "ttf";
    format.title = "TrueType";
    format.description = "TrueType font of the used positions, a square for each pixel";
    format.suffixes = {".ttf"};
    format.uses = ExportUse;
    FormatOption name{"name",
                      "Font family name (1 to 63 printable ASCII characters with a letter or "
                      "digit)",
                      kDefaultFamily,
                      {}};
    name.check = checkTtfFamilyName;
    format.options = {name, charsetOption(), spacingOption()};
    format.writeTo = writeMade<makeTtfFont>;
    return format;
}

} // namespace quillgrid
