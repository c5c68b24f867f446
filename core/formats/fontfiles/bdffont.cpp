/*
 * Writes the used positions of a font as a BDF 2.1 text font and describes that format to the rest
 * of the program. bdfFormat() hands out writeBdfText() as the writer, which checks the options and
 * then calls writeBdfFont() to produce the text; reading is left to FreeType. The header states
 * totals for the glyphs that follow, so the writer goes over the range twice, and both passes must
 * pick the same positions.
 */
#include "core/formats/fontfiles/bdffont.h"

#include "core/formats/charsetoption.h"
#include "core/formats/fontfiles/freetypefont.h"
#include "core/formats/importnotes.h"
#include "core/model/texts.h"
#include "core/model/usage.h"

#include <set>
#include <vector>

namespace quillgrid {

namespace {

// Seven rows stand above the baseline and one below, 7 + 1 = 8. The box offsets written as
// -kDescent and the FONT_ASCENT and FONT_DESCENT properties must agree on this split.
constexpr int kAscent = 7;
constexpr int kDescent = kGlyphRows - kAscent;

std::string defaultName(int position)
{
    return "char" + std::to_string(position);
}

bool isNameCharacter(char ch)
{
    // Spelled out as ASCII ranges, so the locale has no say. Spaces and line breaks are excluded,
    // as they would break the STARTCHAR line.
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '.' || ch == '_' || ch == '-';
}

/// A description that may stand as a glyph name on its own.
bool isNameLike(const std::string &text, int position)
{
    if (text.empty() || text.size() > 14)
        return false;
    for (char ch : text) {
        if (!isNameCharacter(ch))
            return false;
    }
    // "char66" on glyph 65 would clash with glyph 66's default name.
    const bool looksDefault = text.size() > 4 && text.compare(0, 4, "char") == 0 &&
                              text.find_first_not_of("0123456789", 4) == std::string::npos;
    // The glyph's own default is allowed: "char65" passes at 65, but "char66" and "char065" do
    // not.
    return !looksDefault || text == defaultName(position);
}

// Gives each used position a unique name; unused ones keep an empty string. It covers the whole
// font rather than the range to be written, so a glyph's name does not change with the range.
std::vector<std::string> glyphNames(const FontModel &font)
{
    std::vector<std::string> names(kGlyphPositions);
    std::set<std::string> taken;
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!isUsed(font, p))
            continue;
        const std::string &description = font.Descriptions[std::size_t(p)];
        // The first glyph with a description gets it: with "A" at both 65 and 97, the second
        // becomes "char97". The default needs no check against taken names, because isNameLike()
        // lets no other position use it.
        std::string name =
            isNameLike(description, p) && !taken.count(description) ? description : defaultName(p);
        taken.insert(name);
        names[std::size_t(p)] = std::move(name);
    }
    return names;
}

} // namespace

bool writeBdfFont(std::ostream &out, const FontModel &font, const Charset &charset,
                  PositionRange range, Spacing spacing, const std::string &comments)
{
    const std::vector<std::string> names = glyphNames(font);
    // Counted before anything is written, since the header needs both totals. Advances of 6, 6 and
    // 5 add up to 17, and (170 + 1) / 3 gives an average width of 57, or 5.7 pixels.
    int used = 0;
    int advances = 0;
    for (int p = range.first; p <= range.last; ++p) {
        if (!isUsed(font, p))
            continue;
        ++used;
        advances += glyphSpacing(font.glyph(p), spacing).advance;
    }
    // In tenths of a pixel, rounded, as X names the mean advance.
    const int averageWidth = used > 0 ? (advances * 10 + used / 2) / used : 0;
    // X's letters for the spacing: C for character cell, P for proportional. The font name and the
    // SPACING property both use it.
    const char *spacingName = spacing == Spacing::Fixed ? "C" : "P";

    // Kept as a list so that the count after STARTPROPERTIES comes from its size and stays right
    // when a property is added.
    const std::vector<std::string> properties = {
        "FOUNDRY \"Quillgrid\"",
        "FAMILY_NAME \"Fonts\"",
        "PIXEL_SIZE 8",
        "POINT_SIZE 80",
        "RESOLUTION_X 72",
        "RESOLUTION_Y 72",
        std::string("SPACING \"") + spacingName + '"',
        "AVERAGE_WIDTH " + std::to_string(averageWidth),
        "FONT_ASCENT " + std::to_string(kAscent),
        "FONT_DESCENT " + std::to_string(kDescent),
        // FreeType maps an ISO 8859-1 font to Unicode, and offers any other set's codes as
        // they are; without these it offers no charmap.
        "CHARSET_REGISTRY \"" + charset.xRegistry() + '"',
        "CHARSET_ENCODING \"" + charset.xEncoding() + '"',
    };
    // The comments go in as they are, so they must be whole lines, each with its keyword and line
    // feed, or be empty.
    out << "STARTFONT 2.1\n"
        << comments << "FONT -Quillgrid-Fonts-Medium-R-Normal--8-80-72-72-" << spacingName << '-'
        << averageWidth << '-' << charset.xRegistry() << '-' << charset.xEncoding() << '\n'
        << "SIZE 8 72 72\n"
        << "FONTBOUNDINGBOX " << kGlyphColumns << ' ' << kGlyphRows << " 0 " << -kDescent << '\n'
        << "STARTPROPERTIES " << properties.size() << '\n';
    for (const std::string &property : properties)
        out << property << '\n';
    // This count must equal the number of STARTCHAR blocks, so the loop below has to skip exactly
    // what the counting loop skipped.
    out << "ENDPROPERTIES\n"
        << "CHARS " << used << '\n';
    for (int p = range.first; p <= range.last; ++p) {
        if (!isUsed(font, p))
            continue;
        const Glyph glyph = font.glyph(p);
        // A shifted glyph's box starts at its first lit column.
        const GlyphSpacing spaced = glyphSpacing(glyph, spacing);
        // A position without a code point in the set is still written, with ENCODING -1. SWIDTH is
        // in thousandths of the font's size: an advance of 6 gives 6 * 1000 / 8 = 750. With left =
        // 1 the box is 5 - 1 = 4 pixels wide.
        out << "STARTCHAR " << names[std::size_t(p)] << '\n'
            << "ENCODING " << (charset.codePoint(p) ? p : -1) << '\n'
            << "SWIDTH " << spaced.advance * 1000 / kGlyphRows << " 0\n"
            << "DWIDTH " << spaced.advance << " 0\n"
            << "BBX " << kGlyphColumns - spaced.left << ' ' << kGlyphRows << " 0 " << -kDescent
            << '\n'
            << "BITMAP\n";
        for (int r = 0; r < kGlyphRows; ++r) {
            std::uint8_t row = 0;
            for (int c = spaced.left; c < kGlyphColumns; ++c) {
                // The leftmost pixel of the box is the top bit. With left = 1, column 1 sets 0x80
                // and column 4 sets 0x10; at most five columns are used, so a row fits in one
                // byte.
                if (isLit(glyph, c, r))
                    row |= std::uint8_t(0x80U >> (c - spaced.left));
            }
            out << hexDigits(row) << '\n';
        }
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
    // A write that failed anywhere above leaves the stream in a failed state, so one test at the
    // end is enough.
    return bool(out);
}

bool writeBdfFont(std::ostream &out, const FontModel &font)
{
    const Result<Charset> latin1 = Charset::named("latin1");
    return latin1 && writeBdfFont(out, font, latin1.value());
}

namespace {

// Every option is checked before the first byte goes out, so a refusal leaves the stream
// untouched.
Result<void> writeBdfText(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    const Result<Charset> charset = charsetOf(options);
    if (!charset)
        return failure(charset.error());
    const Result<PositionRange> range = positionRange(options, {0, kLastPosition});
    if (!range)
        return failure(range.error());
    int used = 0;
    for (int p = range.value().first; p <= range.value().last; ++p)
        used += isUsed(font, p) ? 1 : 0;
    if (used == 0) {
        // The range is named only when the user set an end of it; otherwise the message speaks of
        // the whole font.
        const std::string where = options.count("first") || options.count("last")
                                      ? " in " + std::to_string(range.value().first) + " .. " +
                                            std::to_string(range.value().last)
                                      : "";
        return failure("No used position" + where + " to write: a BDF font needs a glyph");
    }
    const Result<Spacing> spacing = spacingOf(options);
    if (!spacing)
        return failure(spacing.error());
    // Tells the user which glyphs get ENCODING -1, using the same set and range as the writer
    // below.
    noteUncodedPositions(font, range.value().first, range.value().last, charset.value(),
                         "written with ENCODING -1, which no code reaches");
    writeBdfFont(out, font, charset.value(), range.value(), spacing.value(),
                 generatedByComment(options, "COMMENT "));
    return {};
}

} // namespace

FontFormat bdfFormat()
{
    FontFormat format;
    format.name = "bdf";
    format.title = "BDF";
    format.description = "BDF 2.1 font of the used positions";
    format.suffixes = {".bdf", ".bdf.gz"};
    format.uses = ExportUse | ImportUse;
    format.options = {
        charsetOption(),
        firstPositionOption("First position to write (default: 0)"),
        lastPositionOption("Last position to write (default: 255)"),
        spacingOption(),
    };
    // Range and spacing shape only the output, so reading takes just the character set.
    format.readOptions = {charsetOption()};
    format.read = readFreeTypeFont;
    // FreeType tells many bitmap formats apart by itself.
    format.readsUnclaimed = true;
    format.writeTo = writeBdfText;
    return format;
}

} // namespace quillgrid
