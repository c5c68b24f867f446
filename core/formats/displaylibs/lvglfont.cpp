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
#include <charconv>
#include <tuple>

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
/// How far from its first character a cmap takes a character that does not follow the one
/// before it. Runs of consecutive characters are at most 256 long, so no distance, nor the
/// range_length after the last, passes the 16 bits of a cmap's list and range_length.
constexpr char32_t kCmapReach = 0xFFFF - kGlyphPositions;

/// "// U+0041 0x41 description\n": the character, the position and its description.
std::string glyphComment(const FontModel &font, const LvglGlyph &glyph)
{
    const std::string &description = font.Descriptions[std::size_t(glyph.position)];
    std::string comment;
    comment.reserve(20 + description.size());
    comment += "// ";
    comment += codePointName(glyph.codePoint);
    comment += " 0x";
    comment += hexDigits(std::uint8_t(glyph.position));
    if (!description.empty()) {
        comment += ' ';
        comment += commentText(description, SpliceRules::BackslashOrTrigraph);
    }
    comment += '\n';
    return comment;
}

void putNumber(BlockOutput &out, long value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.put(std::string_view(digits, std::size_t(end.ptr - digits)));
}

} // namespace

LvglFont lvglFontOf(const FontModel &font, const Charset &charset, PositionRange range,
                    Spacing spacing)
{
    struct Claim
    {
        char32_t codePoint;
        bool described;
        int position;
    };
    std::vector<Claim> claims;
    for (int p = range.first; p <= range.last; ++p) {
        if (!isUsed(font, p))
            continue;
        if (const std::optional<char32_t> named =
                describedCharacter(font.Descriptions[std::size_t(p)]))
            claims.push_back({*named, true, p});
        else if (const std::optional<char32_t> held = charset.codePoint(p))
            claims.push_back({*held, false, p});
    }
    std::sort(claims.begin(), claims.end(), [](const Claim &a, const Claim &b) {
        return std::tie(a.codePoint, b.described, a.position) <
               std::tie(b.codePoint, a.described, b.position);
    });

    LvglFont lvgl;
    for (const Claim &claim : claims) {
        if (!lvgl.glyphs.empty() && lvgl.glyphs.back().codePoint == claim.codePoint)
            continue;
        LvglGlyph &glyph = lvgl.glyphs.emplace_back();
        glyph.codePoint = claim.codePoint;
        glyph.position = claim.position;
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
    }

    // A new cmap only where a character does not follow the one before, so that the one past
    // each cmap is a character the font lacks.
    char32_t previous = 0;
    for (std::size_t i = 0; i < lvgl.glyphs.size(); ++i) {
        const char32_t codePoint = lvgl.glyphs[i].codePoint;
        if (lvgl.cmaps.empty() ||
            (codePoint != previous + 1 && codePoint - lvgl.cmaps.back().start > kCmapReach))
            lvgl.cmaps.push_back({codePoint, {}, int(i) + 1});
        lvgl.cmaps.back().offsets.push_back(std::uint16_t(codePoint - lvgl.cmaps.back().start));
        previous = codePoint;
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
    std::vector<std::string> comments;
    comments.reserve(lvgl.glyphs.size());
    for (const LvglGlyph &glyph : lvgl.glyphs)
        comments.push_back(glyphComment(font, glyph));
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
        block.put(comments[i]);
    }
    // C has no empty initialiser.
    if (lvgl.bitmap.empty())
        block.put("    0x00,\n");
    block.put("};\n\n");

    block.put("static const lv_font_fmt_txt_glyph_dsc_t " + name + "_glyph_dsc[] = {\n");
    block.put("    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},"
              " // id 0: no glyph\n");
    for (std::size_t i = 0; i < lvgl.glyphs.size(); ++i) {
        const LvglGlyph &glyph = lvgl.glyphs[i];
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
            putNumber(block, value);
        }
        block.put("}, ");
        block.put(comments[i]);
    }
    block.put("};\n\n");

    // Each cmap's characters as their distances from its first, 16 a line.
    for (std::size_t m = 0; m < lvgl.cmaps.size(); ++m) {
        const std::vector<std::uint16_t> &offsets = lvgl.cmaps[m].offsets;
        block.put("static const uint16_t " + name + "_unicode_list_" + std::to_string(m) +
                  "[] = {");
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            block.put(i % 16 == 0 ? "\n   " : "");
            block.put(' ');
            putNumber(block, offsets[i]);
            block.put(',');
        }
        block.put("\n};\n\n");
    }
    block.put("static const lv_font_fmt_txt_cmap_t " + name + "_cmaps[] = {\n");
    for (std::size_t m = 0; m < lvgl.cmaps.size(); ++m) {
        const LvglCmap &cmap = lvgl.cmaps[m];
        block.put("    {.range_start = ");
        putNumber(block, long(cmap.start));
        block.put(", .range_length = ");
        putNumber(block, long(cmap.offsets.back()) + 1);
        block.put(", .glyph_id_start = ");
        putNumber(block, cmap.firstGlyphId);
        block.put(",\n     .unicode_list = " + name + "_unicode_list_" + std::to_string(m) +
                  ", .glyph_id_ofs_list = NULL,\n     .list_length = ");
        putNumber(block, long(cmap.offsets.size()));
        block.put(", .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},\n");
    }
    block.put("};\n\n");
    block.flush();

    out << "#if LVGL_VERSION_MAJOR == 8\n"
        << "static lv_font_fmt_txt_glyph_cache_t " << name << "_cache;\n"
        << "#endif\n\n"
        << "static const lv_font_fmt_txt_dsc_t " << name << "_dsc = {\n"
        << "    .glyph_bitmap = " << name << "_bitmap,\n"
        << "    .glyph_dsc = " << name << "_glyph_dsc,\n"
        << "    .cmaps = " << name << "_cmaps,\n"
        << "    .kern_dsc = NULL,\n"
        << "    .kern_scale = 0,\n"
        << "    .cmap_num = " << lvgl.cmaps.size() << ",\n"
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
    out << generatedByComment(options, "// ");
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
    format.fileName = "*_lvgl.c";
    format.uses = ExportUse;
    format.options = namedUsedRangeOptions(sourceNameOption(
        kDefaultName, "Font name: LV_FONT_DECLARE(NAME), NAME_bitmap, ...", "*_lvgl"));
    format.options.insert(format.options.begin() + 1, charsetOption());
    format.options.push_back(spacingOption());
    format.writeTo = writeLvglText;
    // Its arrays would read as a C table of wrong glyphs.
    format.recognises = recognisesLvglFont;
    format.refusal = "an LVGL font: not read";
    return format;
}

} // namespace quillgrid
