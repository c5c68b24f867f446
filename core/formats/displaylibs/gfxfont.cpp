/*
 * Turns a range of positions into an Adafruit GFX font and prints it as a C header. gfxFontOf()
 * crops and packs the glyphs into a GfxFont, writeGfxFont() prints that, and writeGfxFontText()
 * settles the options before either runs. GfxFont::isLit() is the counterpart of the packing and
 * serves the reader, so the bit order in the two must change together.
 */
#include "core/formats/displaylibs/gfxfont.h"

#include "core/formats/displaylibs/gfxreader.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/formats/sourcetables/sourcename.h"
#include "core/formats/writtentext.h"
#include "core/model/texts.h"

#include <algorithm>
#include <utility>

namespace quillgrid {

bool GfxFont::isLit(const GfxGlyph &glyph, int x, int y) const
{
    // Pixels are numbered through the whole glyph, not row by row: with width 3, pixel (1, 2) is
    // bit 2 * 3 + 1 = 7, the lowest bit of the first byte. x and y must lie inside the glyph's
    // box, or the bit belongs to another pixel.
    const long bit = long(y) * glyph.width + x;
    return (bitmap[std::size_t(glyph.bitmapOffset + bit / 8)] >> (7 - bit % 8)) & 1U;
}

GfxFont gfxFontOf(const FontModel &font, PositionRange range, const std::string &name,
                  Spacing spacing)
{
    GfxFont gfx;
    gfx.name = name;
    gfx.bitmapName = name + "Bitmaps";
    gfx.glyphsName = name + "Glyphs";
    gfx.first = range.first;
    gfx.last = range.last;
    gfx.yAdvance = kGlyphRows;
    for (int p = range.first; p <= range.last; ++p) {
        const Glyph cell = font.glyph(p);
        const LitBox box = litBox(cell);
        GfxGlyph glyph;
        const GlyphSpacing spaced = glyphSpacing(cell, spacing);
        // Taken before the glyph's own bytes are added. A blank glyph adds none, so it shares its
        // offset with the glyph after it, but it still gets its advance.
        glyph.bitmapOffset = long(gfx.bitmap.size());
        glyph.xAdvance = spaced.advance;
        if (!box.isEmpty()) {
            glyph.width = box.width;
            glyph.height = box.height;
            glyph.xOffset = box.left - spaced.left;
            // A box that starts in the cell's top row gets -7; one that starts in row 7 gets 0.
            glyph.yOffset = box.top - kGfxBaselineRow;
            // Counts on across the rows of the box but restarts for each glyph, so rows are not
            // padded while each glyph starts on a new byte: a 3 x 5 box takes 15 bits, 2 bytes.
            int bit = 0;
            for (int r = box.top; r < box.top + box.height; ++r) {
                for (int c = box.left; c < box.left + box.width; ++c, ++bit) {
                    if (bit % 8 == 0)
                        gfx.bitmap.push_back(0);
                    if (isLit(cell, c, r))
                        gfx.bitmap.back() |= std::uint8_t(0x80U >> (bit % 8));
                }
            }
        }
        gfx.glyphs.push_back(glyph);
    }
    return gfx;
}

namespace {

/// `value` right-aligned in `width` characters, as printf's "%5d" writes it.
void putAligned(BlockOutput &out, long value, int width)
{
    // A value wider than its column is written in full: the alignment suffers, never the number.
    const std::string digits = std::to_string(value);
    if (int(digits.size()) < width)
        out.put(std::string(std::size_t(width) - digits.size(), ' '));
    out.put(digits);
}

} // namespace

bool writeGfxFont(std::ostream &out, const FontModel &font, PositionRange range,
                  const std::string &name, Spacing spacing)
{
    const GfxFont gfx = gfxFontOf(font, range, name, spacing);
    // The tables go out in blocks: a stream's own insertions cost more than the rest.
    BlockOutput block(out);
    block.put(exportBanner("// "));
    block.put("const uint8_t " + gfx.bitmapName + "[] PROGMEM = {\n  ");
    // At least 1, for a font without lit pixels; the loop then writes a zero in place of the
    // missing byte, and the size estimate counts it.
    const std::size_t bytes = std::max<std::size_t>(gfx.bitmap.size(), 1);
    for (std::size_t i = 0; i < bytes; ++i) {
        if (i > 0)
            block.put(i % 12 == 0 ? ",\n  " : ", ");
        block.put("0x");
        block.put(hexDigits(i < gfx.bitmap.size() ? gfx.bitmap[i] : 0));
    }
    block.put(" };\n\n");

    block.put("const GFXglyph " + gfx.glyphsName + "[] PROGMEM = {\n");
    for (std::size_t i = 0; i < gfx.glyphs.size(); ++i) {
        const GfxGlyph &glyph = gfx.glyphs[i];
        const int code = gfx.first + int(i);
        block.put("  { ");
        putAligned(block, glyph.bitmapOffset, 5);
        // The order is that of the GFXglyph fields, which the C initialiser fills by position.
        for (const auto &[value, width] : {std::pair{glyph.width, 3},
                                           {glyph.height, 3},
                                           {glyph.xAdvance, 3},
                                           {glyph.xOffset, 4},
                                           {glyph.yOffset, 4}}) {
            block.put(", ");
            putAligned(block, value, width);
        }
        // The last entry closes the array ahead of its comment, as nothing after // on that line
        // would be compiled.
        block.put(code == gfx.last ? " } }; // 0x" : " },   // 0x");
        block.put(hexDigits(std::uint8_t(code)));
        if (code >= 0x20 && code <= 0x7E) {
            // The closing quote also keeps the backslash of 0x5C from ending the line, where it
            // would join the next line to the comment.
            const char quoted[] = {' ', '\'', char(code), '\''};
            block.put(std::string_view(quoted, sizeof quoted));
        }
        const std::string &description = font.Descriptions[std::size_t(code)];
        if (!description.empty()) {
            block.put(' ');
            block.put(commentText(description, SpliceRules::BackslashOrTrigraph));
        }
        block.put('\n');
    }
    // What follows goes straight to the stream, so the buffered tables must be out first to keep
    // the order.
    block.flush();

    out << "\nconst GFXfont " << gfx.name << " PROGMEM = {\n"
        << "  (uint8_t  *)" << gfx.bitmapName << ",\n"
        << "  (GFXglyph *)" << gfx.glyphsName << ",\n"
        << "  0x" << hexDigits(std::uint8_t(gfx.first)) << ", 0x"
        << hexDigits(std::uint8_t(gfx.last)) << ", " << gfx.yAdvance
        << " };\n\n"
        // The converter's estimate: GFXglyph and GFXfont as an AVR lays them out.
        << "// Approx. " << bytes + gfx.glyphs.size() * 7 + 7 << " bytes\n";
    return bool(out);
}

namespace {

const char kDefaultName[] = "fonts";

Result<void> writeGfxFontText(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    // Range, name and spacing are all settled before the first output, so a refused option writes
    // nothing.
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    const Result<std::string> name = sourceName(options, kDefaultName);
    if (!name)
        return failure(name.error());
    const Result<Spacing> spacing = spacingOf(options);
    if (!spacing)
        return failure(spacing.error());
    out << generatedByComment(options, "// ");
    writeGfxFont(out, font, range.value(), name.value(), spacing.value());
    return {};
}

} // namespace

FontFormat gfxFormat()
{
    FontFormat format;
    format.name = "gfx";
    format.title = "GFX";
    format.description = "An Adafruit GFX font header (GFXfont)";
    // A C header by its name; the text decides.
    format.suffixes = {".h"};
    // Beside the C table of the same font in one build.
    format.fileName = "*_gfx.h";
    format.uses = ExportUse | ImportUse;
    format.options = namedUsedRangeOptions(
        sourceNameOption(kDefaultName, "Font name: NAME, NAMEBitmaps, NAMEGlyphs", "*_gfx"));
    format.options.push_back(spacingOption());
    format.writeTo = writeGfxFontText;
    format.read = readGfxFont;
    // For import only: the export has no baseline option and draws for kGfxBaselineRow.
    format.readOptions = {gfxBaselineOption(), macroDefinitionOption()};
    format.recognises = recognisesGfxFont;
    return format;
}

} // namespace quillgrid
