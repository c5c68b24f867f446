/*
 * Draws a font as gray PNGs, either as a sheet of all 256 positions or as a line of text, and
 * reads a sheet back into a font. Text passes through the chosen character set to become font
 * positions before it is measured and drawn. Sizes are checked ahead of the costly step: from the
 * header before a sheet is decoded, and from the glyph advances before a text is rendered. The
 * conversion of text and the scale option also serve other picture formats.
 */
#include "core/formats/pictures/pngpicture.h"

#include "core/formats/charsetoption.h"
#include "core/formats/pictures/grayimage.h"
#include "core/formats/pictures/pngreader.h"
#include "core/formats/pictures/pngwriter.h"
#include "core/formats/spacingoption.h"
#include "core/model/texts.h"
#include "core/model/utf8.h"

#include <algorithm>
#include <optional>

namespace quillgrid {

namespace {

/// The largest picture drawn, in pixels.
constexpr long long kPictureLimit = 1LL << 26;

constexpr int kDefaultScale = 4;

// Needs no size check, as only the scale changes the size: at the largest scale, 32, a sheet is
// 3040 x 4576, about 13.9 million pixels and well below kPictureLimit.
Result<std::string> writeSheet(const FontModel &font, const OptionValues &values)
{
    return encodePng(renderSheet(font, pictureScaleOf(values)));
}

std::string sizeText(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

Result<FontModel> readSheet(const std::string &bytes, const OptionValues &)
{
    const Result<PictureSize> size = pngSize(bytes);
    if (!size)
        return failure(size.error());
    // The scale comes from the size, checked before anything is decoded.
    const long long width = size.value().width;
    const long long height = size.value().height;
    // A sheet is 95 x 143 at scale 1, so a picture of 380 x 572 gives scale 4, and its height
    // matches 143 * 4. The "scale" option is not consulted when reading.
    const long long scale = width / kSheetWidth;
    const int largest = pictureScaleOption().maximum;
    // A width of 0 leaves no remainder, so the test for a scale below 1 is what refuses it. The
    // upper bound also keeps both sizes small enough for the conversions to int below.
    if (width % kSheetWidth != 0 || scale < 1 || scale > largest || height != kSheetHeight * scale)
        return failure("Not a sheet: the picture is " + sizeText(width, height) +
                       " pixels, a sheet " + sizeText(kSheetWidth, kSheetHeight) + ", " +
                       sizeText(2 * kSheetWidth, 2 * kSheetHeight) + ", " +
                       sizeText(3 * kSheetWidth, 3 * kSheetHeight) + ", ... " +
                       sizeText(largest * kSheetWidth, largest * kSheetHeight) + ": " +
                       std::to_string(kSheetWidth) + " s x " + std::to_string(kSheetHeight) +
                       " s for a scale s of 1 to " + std::to_string(largest));
    const Result<GrayImage> image = decodeGrayPng(bytes, int(width), int(height));
    if (!image)
        return failure(image.error());
    return sheetFont(image.value(), int(scale));
}

// Looks at the PNG signature only, so a match does not promise a sheet; readSheet() decides that.
bool recognisesPng(std::string_view bytes)
{
    return isPng(bytes);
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
    const Result<Spacing> spacing = spacingOf(values);
    if (!spacing)
        return failure(spacing.error());
    const int scale = pictureScaleOf(values);
    // Already scaled, and kept in 64 bits so that a long text can be measured before any pixels
    // are allocated.
    const long long width = textWidth(font, positions.value(), spacing.value()) * scale;
    // The width has its scale, so only the height is scaled here. At scale 32 a text is 8 * 32 =
    // 256 pixels high and may be up to 262144 wide.
    if (width * kGlyphRows * scale > kPictureLimit)
        return failure("Picture too large: " + std::to_string(width) + " pixels wide");
    return encodePng(renderText(font, positions.value(), scale, spacing.value()));
}

} // namespace

// The bounds apply to sheets in both directions, since readSheet() takes its largest scale from
// here.
FormatOption pictureScaleOption()
{
    FormatOption scale{"scale", "Screen pixels per font pixel", std::to_string(kDefaultScale), {}};
    scale.minimum = 1;
    scale.maximum = 32;
    return scale;
}

// Returns a plain number, so callers have no failure to handle: a value that integerOptionValue()
// refuses gives the default scale.
int pictureScaleOf(const OptionValues &values)
{
    const Result<int> scale =
        integerOptionValue(pictureScaleOption(), optionValue(values, "scale", {}));
    return scale ? scale.value() : kDefaultScale;
}

Result<int> textPosition(char32_t codePoint, const Charset &charset)
{
    const std::optional<int> position = charset.position(codePoint);
    // Tests whether there is a position, not its value, so position 0 counts as found.
    if (position)
        return *position;
    return failure("character " + codePointName(codePoint) +
                   (charset.name() == "latin1" ? " is beyond U+00FF and has no position"
                                               : " has no position in " + charset.name()));
}

// Keeps the order and the repeats of the text, one position per character. The first character
// that fails ends the whole conversion, and no partial result is returned.
Result<std::vector<int>> textPositions(const std::string &utf8, const Charset &charset)
{
    const Failure notUtf8 = failure("the text is not valid UTF-8");
    std::vector<int> positions;
    for (std::size_t i = 0; i < utf8.size();) {
        // Moves i past the character it decodes, which is why the loop has no step of its own.
        const std::optional<char32_t> codePoint = decodeUtf8(utf8, i);
        if (!codePoint)
            return notUtf8;
        const Result<int> position = textPosition(*codePoint, charset);
        if (!position)
            return failure(position.error());
        positions.push_back(position.value());
    }
    // Reached with no positions only when the text had no bytes, so callers that succeed have at
    // least one glyph to measure and draw.
    if (positions.empty())
        return failure("the text is empty");
    return positions;
}

FontFormat sheetPictureFormat()
{
    FontFormat format;
    // Named as import names it; render chooses it with --sheet.
    format.name = "png";
    format.title = "PNG sheet";
    format.description = "All 256 positions in a 16 x 16 table";
    format.suffixes = {".png"};
    format.uses = ImportUse;
    format.options = {pictureScaleOption()};
    format.read = readSheet;
    format.writeTo = writeMade<writeSheet>;
    format.recognises = recognisesPng;
    return format;
}

// Sets a writer but no reader: unlike a sheet, a picture of a text is not turned back into a font
// here.
FontFormat textPictureFormat()
{
    FontFormat format;
    format.name = "picture";
    format.title = "PNG text";
    format.description = "A text in the font, in UTF-8 through its character set";
    format.suffixes = {".png"};
    format.options = {{"text", "A text in the font, in UTF-8 through its character set", {}, {}},
                      charsetOption(),
                      pictureScaleOption(),
                      spacingOption()};
    format.writeTo = writeMade<writeTextPicture>;
    return format;
}

} // namespace quillgrid
