#include "cli/commands.h"

#include "cli/latin1text.h"
#include "core/formats/asmsource.h"
#include "core/formats/bdffont.h"
#include "core/formats/csource.h"
#include "core/formats/fonttext.h"
#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"
#include "core/formats/fontfile.h"
#include "core/formats/fontimport.h"
#include "core/model/usage.h"
#include "core/formats/grayimage.h"
#include "core/formats/pngwriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <streambuf>

#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid::cli {

namespace {

/// Far above any font the importer takes, as installed or compressed.
constexpr std::size_t kImportByteLimit = std::size_t(64) << 20;

/// The largest picture drawn, in pixels: a long text at a large scale is refused, not drawn
/// into gigabytes.
constexpr long long kPictureLimit = 1LL << 26;

int fail(const std::string &file, const std::string &reason)
{
    std::fprintf(stderr, "quillgrid-cli: %s: %s\n", file.c_str(), reason.c_str());
    return 1;
}

bool loadFont(const std::string &path, FontModel &font, int &status)
{
    // A file beyond the bound is refused from its size, before a byte of it is held.
    const ReadResult file = readFileBytes(path, kFontFileByteLimit);
    if (!file.ok) {
        status = fail(path, file.error);
        return false;
    }
    const FontFileResult result = readFontFile(std::string_view(file.bytes), font);
    if (!result.ok) {
        status = fail(path, result.error);
        return false;
    }
    return true;
}

bool namesStandardOutput(const std::string &output)
{
    return output.empty() || output == "-";
}

/// True when `output` is the very file `input` is (the same inode, through any link).
bool isSameFile(const std::string &input, const std::string &output)
{
    struct stat in;
    struct stat out;
    return ::stat(input.c_str(), &in) == 0 && ::stat(output.c_str(), &out) == 0 &&
           S_ISREG(in.st_mode) && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

/// The bytes made of `input` to `output` through the safe writer, or to standard output;
/// never over `input` itself.
int emit(const std::string &input, const std::string &output, const std::string &bytes)
{
    if (!namesStandardOutput(output) && isSameFile(input, output))
        return fail(output, "Output and input are the same file");
    const WriteResult result = namesStandardOutput(output) ? writeToDescriptor(STDOUT_FILENO, bytes)
                                                           : writeFileSafely(output, bytes);
    return result.ok ? 0
                     : fail(namesStandardOutput(output) ? "standard output" : output, result.error);
}

/// A stream buffer that appends to a string of the caller's, which may be reserved ahead.
class StringOutput : public std::streambuf
{
public:
    explicit StringOutput(std::string &text) : mText(text) {}

protected:
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            mText.push_back(traits_type::to_char_type(ch));
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char *bytes, std::streamsize count) override
    {
        mText.append(bytes, std::size_t(count));
        return count;
    }

private:
    std::string &mText;
};

/// What `write` writes of `font`, held once: the descriptions of a large font are most of it,
/// and a string stream would hold them twice over on the way out.
template<typename Write>
std::string written(const FontModel &font, Write write)
{
    std::size_t size = std::size_t(kGlyphPositions) * 64;
    for (const std::string &description : font.Descriptions)
        size += description.size();
    std::string text;
    text.reserve(size);
    StringOutput buffer(text);
    std::ostream out(&buffer);
    write(out);
    return text;
}

/// The font with the glyph count the options ask for.
bool loadCountedFont(const ExportOptions &options, FontModel &font, int &status)
{
    if (!loadFont(options.font, font, status))
        return false;
    font.GlyphCount = options.count > 0 ? options.count : usedGlyphCount(font);
    return true;
}

ByteLayout layoutOf(const ExportOptions &options)
{
    return options.layout == "rows" ? ByteLayout::Rows : ByteLayout::Columns;
}

} // namespace

int exportC(const ExportOptions &options)
{
    FontModel font;
    int status = 0;
    if (!loadCountedFont(options, font, status))
        return status;
    const std::string text = written(font, [&](std::ostream &out) {
        writeCSource(out, font, options.name, options.type, layoutOf(options));
    });
    return emit(options.font, options.output, text);
}

int exportAsm(const ExportOptions &options)
{
    FontModel font;
    int status = 0;
    if (!loadCountedFont(options, font, status))
        return status;
    const std::string text = written(font, [&](std::ostream &out) {
        writeAsmSource(out, font, options.name, options.directive, options.numbers,
                       layoutOf(options));
    });
    return emit(options.font, options.output, text);
}

int exportBdf(const ExportOptions &options)
{
    FontModel font;
    int status = 0;
    if (!loadFont(options.font, font, status))
        return status;
    if (!isUsed(font, usedGlyphCount(font) - 1))
        return fail(options.font, "No used position to write: a BDF font needs a glyph");
    const std::string text = written(font, [&](std::ostream &out) { writeBdfFont(out, font); });
    return emit(options.font, options.output, text);
}

int importFontFile(const ImportOptions &options)
{
    const ReadResult file = readFileBytes(options.input, kImportByteLimit);
    if (!file.ok)
        return fail(options.input, file.error);
    const ImportResult imported = importFont(file.bytes);
    if (!imported.ok)
        return fail(options.input, imported.error);
    const std::string bytes =
        written(imported.font, [&](std::ostream &out) { writeFontFile(out, imported.font); });
    return emit(options.input, options.output, bytes);
}

int render(const RenderOptions &options)
{
    FontModel font;
    int status = 0;
    if (!loadFont(options.font, font, status))
        return status;

    GrayImage image;
    if (options.sheet) {
        image = renderSheet(font, options.scale);
    } else {
        std::vector<int> positions;
        std::string error;
        latin1Positions(options.text, positions, error); // checked while parsing
        const long long width =
            ((kGlyphColumns + 1) * (long long)positions.size() - 1) * options.scale;
        if (width * kGlyphRows * options.scale > kPictureLimit)
            return fail(options.output,
                        "Picture too large: " + std::to_string(width) + " pixels wide");
        image = renderText(font, positions, options.scale);
    }
    std::string png;
    std::string error;
    if (!encodePng(image, png, error))
        return fail(options.output, error);
    return emit(options.font, options.output, png);
}

int show(const std::string &fontPath)
{
    FontModel font;
    int status = 0;
    if (!loadFont(fontPath, font, status))
        return status;
    return emit(fontPath, {}, fontText(font));
}

} // namespace quillgrid::cli
