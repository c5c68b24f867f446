/*
 * Exports a range of positions as two files that must agree: a one-bit image of the glyphs in a
 * grid, and Rust source that includes this image and maps characters to grid places. writeSource()
 * and writeImage() run separately, and each works out the range with usedRange() from the font and
 * options it is given, so glyph i of the mapping is glyph i of the image only when both get the
 * same ones. The output's file stem names the constant and the image, which is why it is checked
 * before any source is written.
 */
#include "core/formats/displaylibs/embeddedgraphicsfont.h"

#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/model/texts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quillgrid {

namespace {

// Also written into the Rust source as the width of the ImageRaw, so the image and its declaration
// change together.
constexpr int kImageWidth = kMonoFontGlyphsPerRow * kGlyphColumns;
constexpr int kRowBytes = (kImageWidth + 7) / 8;
/// Rows from the top of the cell to the baseline, under row 6.
constexpr int kBaseline = 6;
const char kRawSuffix[] = ".raw";

std::string rustCharacter(int position)
{
    char text[16];
    std::snprintf(text, sizeof text, "\\u{%x}", unsigned(position));
    return text;
}

// Changes ASCII letters only, whatever the locale; checkMonoFontStem() lets no other letters
// through.
std::string upperCase(std::string text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

} // namespace

bool writeMonoFontImage(std::ostream &out, const FontModel &font, PositionRange range)
{
    // Rounded up, so a partly filled last row counts: 95 positions give (95 + 15) / 16 = 6 grid
    // rows, an image of 6 x 8 x 10 = 480 bytes.
    const int gridRows = (range.size() + kMonoFontGlyphsPerRow - 1) / kMonoFontGlyphsPerRow;
    std::vector<char> row(kRowBytes);
    for (int gridRow = 0; gridRow < gridRows; ++gridRow) {
        for (int y = 0; y < kGlyphRows; ++y) {
            // The buffer is reused for each pixel row. Clearing it also leaves the places after
            // the last glyph blank, as the loop below stops there while the full ten bytes are
            // still written.
            std::fill(row.begin(), row.end(), 0);
            for (int k = 0; k < kMonoFontGlyphsPerRow; ++k) {
                const int position = range.first + gridRow * kMonoFontGlyphsPerRow + k;
                if (position > range.last)
                    break;
                const Glyph glyph = font.glyph(position);
                for (int c = 0; c < kGlyphColumns; ++c) {
                    // Glyphs are not aligned to bytes: glyph 1 covers x = 5 .. 9, so its column 3
                    // is x = 8, the top bit of byte 1.
                    const int x = k * kGlyphColumns + c;
                    if (isLit(glyph, c, y))
                        row[std::size_t(x / 8)] |= char(0x80U >> (x % 8));
                }
            }
            out.write(row.data(), std::streamsize(row.size()));
        }
    }
    return bool(out);
}

bool writeMonoFontSource(std::ostream &out, PositionRange range, const std::string &name,
                         const std::string &imageFile)
{
    const char kReplacement = '?';
    // An index into the mapping, not a character code: for a range from 0x20, '?' (0x3F) is glyph
    // 31.
    const int replacement =
        range.first <= kReplacement && kReplacement <= range.last ? kReplacement - range.first : 0;
    out << exportBanner("// ") << "use embedded_graphics::{\n"
        << "    geometry::Size,\n"
        << "    image::ImageRaw,\n"
        << "    mono_font::{mapping::StrGlyphMapping, DecorationDimensions, MonoFont},\n"
        << "};\n\n"
        << "/// Characters " << codePointName(range.first) << " to " << codePointName(range.last)
        << ", 5 x 8 pixels, " << kMonoFontGlyphsPerRow << " glyphs a row of " << imageFile << ".\n"
        << "pub const " << name << ": MonoFont = MonoFont {\n"
        << "    image: ImageRaw::new(include_bytes!(\"" << imageFile << "\"), " << kImageWidth
        << "),\n"
        << "    glyph_mapping: &StrGlyphMapping::new(\"\\0" << rustCharacter(range.first)
        << rustCharacter(range.last) << "\", " << replacement << "),\n"
        << "    character_size: Size::new(" << kGlyphColumns << ", " << kGlyphRows << "),\n"
        << "    character_spacing: 1,\n"
        << "    baseline: " << kBaseline << ",\n"
        << "    underline: DecorationDimensions::new(" << kBaseline + 2 << ", 1),\n"
        << "    strikethrough: DecorationDimensions::new(" << kGlyphRows / 2 << ", 1),\n"
        << "};\n";
    return bool(out);
}

Result<void> checkMonoFontStem(const std::string &stem)
{
    static const char *const kKeywords[] = {
        "as",       "async",  "await", "abstract", "become", "box",      "break",  "const",
        "continue", "crate",  "do",    "dyn",      "else",   "enum",     "extern", "false",
        "final",    "fn",     "for",   "if",       "impl",   "in",       "let",    "loop",
        "macro",    "match",  "mod",   "move",     "mut",    "override", "priv",   "pub",
        "ref",      "return", "self",  "Self",     "static", "struct",   "super",  "trait",
        "true",     "try",    "type",  "typeof",   "unsafe", "unsized",  "use",    "virtual",
        "where",    "while",  "yield",
    };
    const auto wordCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    // The empty test must come before stem[0] is looked at. "_" alone passes the character test
    // but is no identifier in Rust, so it is excluded by name.
    const bool identifier = !stem.empty() && !(stem[0] >= '0' && stem[0] <= '9') && stem != "_" &&
                            std::all_of(stem.begin(), stem.end(), wordCharacter);
    if (!identifier)
        return failure("the file name without its suffix must be a Rust identifier (letters, "
                       "digits and _, not starting with a digit): it names the module and, in "
                       "capitals, the font");
    // The comparison is case-sensitive, hence both "self" and "Self" in the list. The constant's
    // name needs no check of its own, as no keyword listed is all capitals.
    for (const char *keyword : kKeywords) {
        if (stem == keyword)
            return failure("the file name without its suffix must not be a Rust keyword (\"" +
                           stem + "\" is one): it names the module");
    }
    return {};
}

namespace {

/// The stem of the file the export writes, as the front end told it, or "fonts".
std::string exportStem(const OptionValues &options)
{
    return fileStem(optionValue(options, kExportFileOption, "fonts.rs"));
}

Result<void> writeSource(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    const std::string stem = exportStem(options);
    // Checked before the first output, so a refused name leaves the stream untouched. The stem
    // then goes unescaped into the constant's name and the include_bytes! string, which relies on
    // its holding only letters, digits and _.
    if (const Result<void> checked = checkMonoFontStem(stem); !checked)
        return failure("The output's name: " + checked.error());
    noteDescriptionsLeftOut(font, range.value().first, range.value().last, "embedded-graphics");
    out << generatedByComment(options, "// ");
    writeMonoFontSource(out, range.value(), upperCase(stem), stem + kRawSuffix);
    return {};
}

Result<void> writeImage(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    // The range is worked out again as in writeSource(); the left-out descriptions are noted there
    // only, so the pair gives one note.
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    writeMonoFontImage(out, font, range.value());
    return {};
}

} // namespace

FontFormat embeddedGraphicsFormat()
{
    FontFormat format;
    format.name = "embedded-graphics";
    format.title = "embedded-graphics";
    format.description =
        "A Rust embedded-graphics MonoFont: NAME.rs and its image NAME.raw beside it";
    format.suffixes = {".rs"};
    format.uses = ExportUse;
    format.options = usedRangeOptions();
    format.writeTo = writeSource;
    // The suffix is the one writeSource() puts into include_bytes!; a different one here would
    // leave the Rust source naming an image that is not written.
    format.companion = {kRawSuffix, writeImage, checkMonoFontStem};
    return format;
}

} // namespace quillgrid
