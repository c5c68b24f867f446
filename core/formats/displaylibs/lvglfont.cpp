#include "core/formats/displaylibs/lvglfont.h"

#include "core/formats/charsetoption.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/formats/sourcetables/sourcelexer.h"
#include "core/formats/sourcetables/sourcename.h"
#include "core/formats/writtentext.h"
#include "core/model/texts.h"
#include "core/model/usage.h"

#include <algorithm>

namespace quillgrid {

namespace {

const char kDefaultName[] = "quillgrid_5x8";
/// LVGL's line: the cell's eight rows, the baseline one row above its bottom.
constexpr int kLineHeight = kGlyphRows;
constexpr int kBaseLine = 1;
/// LVGL's advances are in 1/16 pixel.
constexpr int kAdvanceUnits = 16;
/// The bytes of a text in which recognisesLvglFont() looks for a declaration.
constexpr std::size_t kLvglSearchLimit = std::size_t(1) << 20;

/// "// U+0041 0x41 description\n": the character, the position and its description.
void putGlyphComment(BlockOutput &out, const FontModel &font, const LvglGlyph &glyph)
{
    out.put("// ");
    out.put(codePointName(glyph.codePoint));
    out.put(" 0x");
    out.put(hexDigits(std::uint8_t(glyph.position)));
    const std::string &description = font.Descriptions[std::size_t(glyph.position)];
    if (!description.empty()) {
        out.put(' ');
        out.put(commentText(description, SpliceRules::BackslashOrTrigraph));
    }
    out.put('\n');
}

} // namespace

LvglFont lvglFontOf(const FontModel &font, const Charset &charset, PositionRange range,
                    Spacing spacing)
{
    LvglFont lvgl;
    for (int p = range.first; p <= range.last; ++p) {
        const std::optional<char32_t> codePoint = charset.codePoint(p);
        if (!isUsed(font, p) || !codePoint)
            continue;
        LvglGlyph glyph;
        glyph.codePoint = *codePoint;
        glyph.position = p;
        lvgl.glyphs.push_back(glyph);
    }
    std::sort(lvgl.glyphs.begin(), lvgl.glyphs.end(),
              [](const LvglGlyph &a, const LvglGlyph &b) { return a.codePoint < b.codePoint; });

    for (std::size_t i = 0; i < lvgl.glyphs.size(); ++i) {
        LvglGlyph &glyph = lvgl.glyphs[i];
        const Glyph cell = font.glyph(glyph.position);
        const LitBox box = litBox(cell);
        const GlyphSpacing spaced = glyphSpacing(cell, spacing);
        glyph.bitmapIndex = int(lvgl.bitmap.size());
        glyph.advance = spaced.advance * kAdvanceUnits;
        if (!box.isEmpty()) {
            glyph.boxWidth = box.width;
            glyph.boxHeight = box.height;
            glyph.offsetX = box.left - spaced.left;
            glyph.offsetY = kLineHeight - kBaseLine - box.top - box.height;
            int bit = 0;
            for (int r = box.top; r < box.top + box.height; ++r) {
                for (int c = box.left; c < box.left + box.width; ++c, ++bit) {
                    if (bit % 8 == 0)
                        lvgl.bitmap.push_back(0);
                    if (isLit(cell, c, r))
                        lvgl.bitmap.back() |= std::uint8_t(0x80U >> (bit % 8));
                }
            }
        }
        const int id = int(i) + 1;
        if (lvgl.ranges.empty() ||
            lvgl.ranges.back().start + char32_t(lvgl.ranges.back().length) != glyph.codePoint)
            lvgl.ranges.push_back({glyph.codePoint, 0, id});
        ++lvgl.ranges.back().length;
    }
    return lvgl;
}

namespace {

/// What writeLvglFont() writes, of a font lvglFontOf() made.
bool writeLvglSource(std::ostream &out, const FontModel &font, const LvglFont &lvgl,
                     const std::string &name)
{
    out << exportBanner("// ") << "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n"
        << "#include \"lvgl.h\"\n"
        << "#else\n"
        << "#include \"lvgl/lvgl.h\"\n"
        << "#endif\n\n";

    // Each glyph cropped to its lit pixels, rows packed from the most significant bit. The
    // tables go out in blocks: a stream's own insertions cost more than the rest.
    BlockOutput block(out);
    block.put("static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + name + "_bitmap[] = {\n");
    for (std::size_t i = 0; i < lvgl.glyphs.size(); ++i) {
        const LvglGlyph &glyph = lvgl.glyphs[i];
        const std::size_t end = i + 1 < lvgl.glyphs.size()
                                    ? std::size_t(lvgl.glyphs[i + 1].bitmapIndex)
                                    : lvgl.bitmap.size();
        if (std::size_t(glyph.bitmapIndex) == end)
            continue;
        block.put("   ");
        for (std::size_t b = std::size_t(glyph.bitmapIndex); b < end; ++b) {
            block.put(" 0x");
            block.put(hexDigits(lvgl.bitmap[b]));
            block.put(',');
        }
        block.put(' ');
        putGlyphComment(block, font, glyph);
    }
    // C has no empty initialiser.
    if (lvgl.bitmap.empty())
        block.put("    0x00,\n");
    block.put("};\n\n");

    block.put("static const lv_font_fmt_txt_glyph_dsc_t " + name + "_glyph_dsc[] = {\n");
    block.put("    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},"
              " // id 0: no glyph\n");
    for (const LvglGlyph &glyph : lvgl.glyphs) {
        const std::pair<const char *, int> fields[] = {
            {"    {.bitmap_index = ", glyph.bitmapIndex},
            {", .adv_w = ", glyph.advance},
            {", .box_w = ", glyph.boxWidth},
            {", .box_h = ", glyph.boxHeight},
            {", .ofs_x = ", glyph.offsetX},
            {", .ofs_y = ", glyph.offsetY},
        };
        for (const auto &[label, value] : fields) {
            block.put(label);
            block.put(std::to_string(value));
        }
        block.put("}, ");
        putGlyphComment(block, font, glyph);
    }
    block.put("};\n\n");
    block.flush();

    out << "static const lv_font_fmt_txt_cmap_t " << name << "_cmaps[] = {\n";
    for (const LvglRange &cmap : lvgl.ranges) {
        out << "    {.range_start = " << cmap.start << ", .range_length = " << cmap.length
            << ", .glyph_id_start = " << cmap.firstGlyphId << ",\n"
            << "     .unicode_list = NULL, .glyph_id_ofs_list = NULL, .list_length = 0,\n"
            << "     .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},\n";
    }
    out << "};\n\n";

    out << "#if LVGL_VERSION_MAJOR == 8\n"
        << "static lv_font_fmt_txt_glyph_cache_t " << name << "_cache;\n"
        << "#endif\n\n"
        << "static const lv_font_fmt_txt_dsc_t " << name << "_dsc = {\n"
        << "    .glyph_bitmap = " << name << "_bitmap,\n"
        << "    .glyph_dsc = " << name << "_glyph_dsc,\n"
        << "    .cmaps = " << name << "_cmaps,\n"
        << "    .kern_dsc = NULL,\n"
        << "    .kern_scale = 0,\n"
        << "    .cmap_num = " << lvgl.ranges.size() << ",\n"
        << "    .bpp = 1,\n"
        << "    .kern_classes = 0,\n"
        << "    .bitmap_format = 0,\n"
        << "#if LVGL_VERSION_MAJOR == 8\n"
        << "    .cache = &" << name << "_cache,\n"
        << "#endif\n"
        << "};\n\n"
        << "const lv_font_t " << name << " = {\n"
        << "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
        << "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n"
        << "    .line_height = " << kLineHeight << ",\n"
        << "    .base_line = " << kBaseLine << ",\n"
        << "    .subpx = LV_FONT_SUBPX_NONE,\n"
        << "    .underline_position = -1,\n"
        << "    .underline_thickness = 1,\n"
        << "    .dsc = &" << name << "_dsc,\n"
        << "};\n";
    return bool(out);
}

} // namespace

bool writeLvglFont(std::ostream &out, const FontModel &font, const Charset &charset,
                   PositionRange range, const std::string &name, Spacing spacing)
{
    return writeLvglSource(out, font, lvglFontOf(font, charset, range, spacing), name);
}

namespace {

Result<void> writeLvglText(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    const Result<std::string> name = sourceName(options, kDefaultName);
    if (!name)
        return failure(name.error());
    const Result<Charset> charset = charsetOf(options);
    if (!charset)
        return failure(charset.error());
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    const Result<Spacing> spacing = spacingOf(options);
    if (!spacing)
        return failure(spacing.error());
    const LvglFont lvgl = lvglFontOf(font, charset.value(), range.value(), spacing.value());
    noteUncodedPositions(font, range.value().first, range.value().last, charset.value(),
                         "not written, as LVGL finds a glyph by its code point");
    if (lvgl.glyphs.empty())
        return failure("No used position in " + std::to_string(range.value().first) + " .. " +
                       std::to_string(range.value().last) + " holds a character in " +
                       charset.value().name() + ": an LVGL font needs a glyph");
    writeLvglSource(out, font, lvgl, name.value());
    return {};
}

} // namespace

bool recognisesLvglFont(std::string_view text)
{
    // A font that a C table's reader would take for one of its own is small: its bitmap holds
    // at most the numbers of 256 glyphs, about 20 KiB of text, and its glyphs follow it. So the
    // search has a bound, and a large C file that names the types costs no second full scan.
    text = text.substr(0, kLvglSearchLimit);
    if (text.find("lv_font_") == std::string_view::npos)
        return false;
    Lexer lexer(text, SourceLanguage::C, [](int, std::string) {});
    // A name after the type is an object declared of it; a pointer or a typedef is not.
    bool afterType = false;
    for (Token token = lexer.next(); token.kind != TokenKind::End && token.kind != TokenKind::Error;
         token = lexer.next()) {
        if (token.kind == TokenKind::LineEnd)
            continue;
        const bool name = token.kind == TokenKind::Identifier;
        if (afterType && name)
            return true;
        afterType =
            name && (token.text == "lv_font_t" || token.text == "lv_font_fmt_txt_glyph_dsc_t");
    }
    return false;
}

FontFormat lvglFormat()
{
    FontFormat format;
    format.name = "lvgl";
    format.title = "LVGL";
    format.description = "An LVGL 8 C font (lv_font_t) of the used positions, 1 bit a pixel";
    format.suffixes = {".c"};
    format.fileName = "fonts_lvgl.c";
    format.uses = ExportUse;
    format.options = namedUsedRangeOptions(
        sourceNameOption(kDefaultName, "Font name: LV_FONT_DECLARE(NAME), NAME_bitmap, ..."));
    format.options.insert(format.options.begin() + 1, charsetOption());
    format.options.push_back(spacingOption());
    format.writeTo = writeLvglText;
    // Its arrays would read as a C table of wrong glyphs.
    format.recognises = recognisesLvglFont;
    format.refusal = "an LVGL font: not read";
    return format;
}

} // namespace quillgrid
