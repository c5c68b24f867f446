// Sheet pictures read back: what is not a sheet drawn by renderSheet() is refused, and the
// PNG decoder takes the colour types other programs save a sheet in.
#include "core/formats/formatregistry.h"
#include "core/formats/pictures/grayimage.h"
#include "core/formats/pictures/pngreader.h"
#include "core/formats/pictures/pngwriter.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

using namespace quillgrid;

namespace {

// Position 0x11 is a hollow box: full outer columns, with only the top and bottom dots (0x81)
// between them. Position 0xEE has just its top-left and bottom-right dots, so a mirrored or
// shifted reading would not give the same font.
FontModel twoGlyphs()
{
    FontModel font;
    font.setGlyph(0x11, {0xFF, 0x81, 0x81, 0x81, 0xFF});
    font.setGlyph(0xEE, {0x01, 0x00, 0x00, 0x00, 0x80});
    return font;
}

// At scale 1 a sheet is 95 x 143 pixels: 16 cells of 5 x 8 each way with one blank pixel between
// them, 16 * 6 - 1 by 16 * 9 - 1. Each broken picture differs from a good sheet in a single pixel.
TEST(Sheet, RefusesWhatRenderSheetDoesNotDraw)
{
    const GrayImage sheet = renderSheet(twoGlyphs(), 2);
    // Cell 0x11 starts at font pixel 6, 9: picture pixel 12, 18 at scale 2.
    GrayImage partly = sheet;
    // Clears pixel 13, 19, the bottom-right one of the four that make up the box's top-left dot.
    // The message names the block's first pixel, 12, 18.
    partly.pixels[std::size_t(19) * std::size_t(sheet.width) + 13] = kUnlitGray;
    GrayImage between = sheet;
    // The cell covers x 12 to 21 at this scale, so 22 lies in the gap. Only one pixel of that 2 x
    // 2 block is dark, yet the gap is what must be reported, not a partly dark block.
    between.pixels[std::size_t(18) * std::size_t(sheet.width) + 22] = kLitGray;
    // At scale 1, the first pixel of the blank row under cell 0.
    GrayImage underFirst = renderSheet(FontModel(), 1);
    underFirst.pixels[std::size_t(8) * std::size_t(underFirst.width)] = kLitGray;
    const struct
    {
        const char *name;
        const GrayImage &image;
        int scale;
        std::string error;
    } cases[] = {
        {"a block partly dark", partly, 2,
         "Not a sheet at scale 2: the block of 2 x 2 pixels at pixel 12, 18 is partly dark"},
        {"a dark pixel between cells", between, 2,
         "Not a sheet at scale 2: a dark pixel between the cells at pixel 22, 18"},
        {"a dark pixel in the row under a cell", underFirst, 1,
         "Not a sheet at scale 1: a dark pixel between the cells at pixel 0, 8"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const Result<FontModel> font = sheetFont(test.image, test.scale);
        ASSERT_FALSE(font);
        EXPECT_EQ(font.error(), test.error);
    }

    const FontFormat &png = *findFormat("png");
    // A valid PNG, so the refusal can only come from its size.
    GrayImage square;
    square.width = square.height = 100;
    square.pixels.assign(100 * 100, kUnlitGray);
    const Result<FontModel> wrongSize = png.read(encodePng(square).value(), {});
    ASSERT_FALSE(wrongSize);
    EXPECT_EQ(wrongSize.error(),
              "Not a sheet: the picture is 100 x 100 pixels, a sheet 95 x 143, 190 x 286, "
              "285 x 429, ... 3040 x 4576: 95 s x 143 s for a scale s of 1 to 32");
    // Scale 33: the right proportions, beyond the largest scale.
    std::string huge = encodePng(renderSheet(twoGlyphs(), 1)).value();
    // Overwrites width and height in the IHDR chunk, which follow the 8-byte signature, the
    // chunk's length and its type. 0x0C3F is 3135 = 33 * 95 and 0x126F is 4719 = 33 * 143. The
    // length 8 keeps the zero bytes in the string. The chunk's checksum no longer fits, so the
    // message expected below also shows that the size is judged first.
    huge.replace(16, 8, std::string("\0\0\x0C\x3F\0\0\x12\x6F", 8));
    EXPECT_NE(png.read(huge, {}).error().find("the picture is 3135 x 4719 pixels"),
              std::string::npos);
    const std::string sheet1 = encodePng(renderSheet(twoGlyphs(), 1)).value();
    EXPECT_EQ(png.read(sheet1.substr(0, sheet1.size() / 2), {}).error(),
              "Bad PNG: the file ends early");
    EXPECT_EQ(png.read("GIF89a", {}).error(), "Not a PNG picture");

    // Image data that goes on after the last row: libpng would inflate all of it.
    const std::string blank = test::grayPng(95, 143, 255);
    // The same picture with nothing added must be read, so that the refusals below are due to the
    // extra data alone.
    ASSERT_TRUE(png.read(blank, {}));
    EXPECT_EQ(png.read(test::grayPng(95, 143, 255, test::deflatedZeroMebibyte()), {}).error(),
              "Bad PNG: more image data than the picture's rows hold");
    EXPECT_EQ(png.read(test::grayPng(95, 143, 255, test::emptyStoredBlocks(20000)), {}).error(),
              "Bad PNG: image data far larger than the rows it holds");
    // A few empty blocks, as a compressor that flushes leaves them, are no harm.
    EXPECT_TRUE(png.read(test::grayPng(95, 143, 255, test::emptyStoredBlocks(100)), {}));
}

/// The picture as a PNG of another colour type, written with libpng: each of its lit and
/// unlit pixels becomes the samples `lit` or `unlit`, `channels` of them at `depth` bits.
std::string encodeOther(const GrayImage &picture, int colorType, int depth, int channels,
                        bool interlaced, const std::vector<unsigned> &lit,
                        const std::vector<unsigned> &unlit)
{
    // The depth must be 8 or 16; smaller depths would need several samples packed into a byte.
    const int bytesPerSample = depth / 8;
    // The rows own the bytes and libpng gets only pointers to them. The outer vector has its final
    // size from the start, and a row's pointer is taken once the row is full, because push_back
    // may move its data.
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(picture.height));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < picture.height; ++y) {
        std::vector<png_byte> &row = rows[std::size_t(y)];
        for (int x = 0; x < picture.width; ++x) {
            const std::vector<unsigned> &samples = picture.at(x, y) == kLitGray ? lit : unlit;
            for (int c = 0; c < channels; ++c) {
                // PNG stores samples with the high byte first: 0x1000 is written as 0x10, 0x00.
                for (int b = bytesPerSample - 1; b >= 0; --b)
                    row.push_back(png_byte(samples[std::size_t(c)] >> (8 * b)));
            }
        }
        pointers.push_back(row.data());
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, as no error handler was given above. The empty
    // string then tells the caller that writing failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            // The pointer handed to png_set_write_fn comes back through png_get_io_ptr, so the PNG
            // collects in `out`.
            static_cast<std::string *>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char *>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), depth,
                 colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Takes the whole picture at once, which lets libpng make the passes of an interlaced file
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(Sheet, ReadsTheColourTypesOtherProgramsSave)
{
    FontModel font = twoGlyphs();
    const GrayImage sheet = renderSheet(font, 3);
    // The picture carries no descriptions. The reader is expected to give position 0xEE its own
    // character, U+00EE, and to leave 0x11, a control character, without one.
    font.Descriptions[0xEE] = "\xC3\xAE";
    // Each list of samples needs as many entries as the case has channels. Unlit pixels of the
    // first case are black but fully transparent, so they must count as light; the last case sits
    // on both sides of the limit, with 127 dark and 128 light.
    const struct
    {
        const char *name;
        int colorType;
        int depth;
        int channels;
        bool interlaced;
        std::vector<unsigned> lit;
        std::vector<unsigned> unlit;
    } cases[] = {
        {"RGBA, interlaced, transparent black on nothing",
         PNG_COLOR_TYPE_RGB_ALPHA,
         8,
         4,
         true,
         {20, 30, 10, 255},
         {0, 0, 0, 0}},
        {"16-bit gray with alpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         16,
         2,
         false,
         {0x1000, 0xFFFF},
         {0xF000, 0xFFFF}},
        {"RGB, dark red on light blue",
         PNG_COLOR_TYPE_RGB,
         8,
         3,
         false,
         {120, 0, 0},
         {200, 220, 255}},
        {"gray, the lightest dark on the darkest light",
         PNG_COLOR_TYPE_GRAY,
         8,
         1,
         false,
         {127},
         {128}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const std::string bytes = encodeOther(sheet, test.colorType, test.depth, test.channels,
                                              test.interlaced, test.lit, test.unlit);
        // Separates a failure of encodeOther() from one of the reader under test.
        ASSERT_FALSE(bytes.empty());
        const Result<FontModel> read = findFormat("png")->read(bytes, {});
        ASSERT_TRUE(read) << read.error();
        EXPECT_TRUE(read.value() == font);
    }
}

} // namespace
