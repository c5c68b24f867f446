/*
 * Offers two PNG output formats for a font: the full sheet of glyphs, and a line of text set in
 * the font. Each FontFormat carries its options and a write function, which turns option values
 * into a picture through renderSheet() or renderText() and hands it to encodePng(). The text path
 * first maps UTF-8 to glyph positions through the chosen charset, then checks the picture's size
 * before drawing. Failures travel back as Result errors.
 */
#include "core/formats/pngpicture.h"

#include "core/formats/charsetoption.h"
#include "core/formats/grayimage.h"
#include "core/formats/pngwriter.h"
#include "core/model/utf8.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace quillgrid {

namespace {

/// The largest picture drawn, in pixels.
constexpr long long kPictureLimit = 1LL << 26;

// Both the default shown by scaleOption() and the fallback of scaleOf(), so the two agree.
constexpr int kDefaultScale = 4;

FormatOption scaleOption()
{
    FormatOption scale{"scale", "Screen pixels per font pixel", std::to_string(kDefaultScale), {}};
    scale.minimum = 1;
    scale.maximum = 32;
    return scale;
}

int scaleOf(const OptionValues &values)
{
    // At most two characters, digits only, so std::stoi can neither throw nor overflow. "0" is
    // raised to 1, while an empty value, "abc" or "100" gives the default 4.
    const std::string scale = optionValue(values, "scale", {});
    return !scale.empty() && scale.size() <= 2 &&
                   scale.find_first_not_of("0123456789") == std::string::npos
               ? std::max(1, std::stoi(scale))
               : kDefaultScale;
}

Result<std::string> writeSheet(const FontModel &font, const OptionValues &values)
{
    return encodePng(renderSheet(font, scaleOf(values)));
}

Result<std::string> writeTextPicture(const FontModel &font, const OptionValues &values)
{
    const Result<Charset> charset = charsetOf(values);
    if (!charset)
        return failure(charset.error());
    const Result<std::vector<int>> positions =
        textPositions(optionValue(values, "text", {}), charset.value());
    if (!positions)
        return failure(positions.error());
    const int scale = scaleOf(values);
    // One blank column separates neighbouring glyphs and none follows the last: three glyphs of 5
    // columns at scale 4 are (6 * 3 - 1) * 4 = 68 pixels wide. The cast to long long comes first,
    // so a long text is not multiplied in int.
    const long long width =
        ((kGlyphColumns + 1) * (long long)positions.value().size() - 1) * scale;
    // `width` already includes the scale, so only the height is scaled here. This must come before
    // renderText() makes the picture.
    if (width * kGlyphRows * scale > kPictureLimit)
        return failure("Picture too large: " + std::to_string(width) + " pixels wide");
    return encodePng(renderText(font, positions.value(), scale));
}

} // namespace

Result<std::vector<int>> textPositions(const std::string &utf8, const Charset &charset)
{
    const Failure notUtf8 = failure("the text is not valid UTF-8");
    std::vector<int> positions;
    for (std::size_t i = 0; i < utf8.size();) {
        // The loop has no step of its own and relies on decodeUtf8() to move `i` past the
        // character.
        const std::optional<char32_t> codePoint = decodeUtf8(utf8, i);
        if (!codePoint)
            return notUtf8;
        const std::optional<int> position = charset.position(*codePoint);
        if (!position) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(*codePoint));
            return failure(std::string("character ") + code +
                           (charset.name() == "latin1" ? " is beyond U+00FF and has no position"
                                                       : " has no position in " + charset.name()));
        }
        positions.push_back(*position);
    }
    if (positions.empty())
        return failure("the text is empty");
    return positions;
}

FontFormat sheetPictureFormat()
{
    FontFormat format;
    format.name = "sheet";
    format.title = "PNG sheet";
    format.description = "All 256 positions in a 16 x 16 table";
    format.suffixes = {".png"};
    format.options = {scaleOption()};
    format.write = writeSheet;
    return format;
}

FontFormat textPictureFormat()
{
    FontFormat format;
    format.name = "picture";
    format.title = "PNG text";
    format.description = "A text in the font, in UTF-8 through its character set";
    format.suffixes = {".png"};
    format.options = {{"text", "A text in the font, in UTF-8 through its character set", {}, {}},
                      charsetOption(), scaleOption()};
    format.write = writeTextPicture;
    return format;
}

} // namespace quillgrid
