#include "cli/commands.h"

#include "cli/latin1text.h"
#include "export/asmsource.h"
#include "export/bdffont.h"
#include "export/csource.h"
#include "export/fonttext.h"
#include "fileio/readfile.h"
#include "fileio/safewrite.h"
#include "fontfile/fontfile.h"
#include "import/fontimport.h"
#include "model/usage.h"
#include "render/grayimage.h"
#include "render/pngwriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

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
    // One byte beyond the reader's bound, so that the reader itself reports an endless file.
    const ReadResult file = readFileBytes(path, kFontFileByteLimit + 1);
    if (!file.ok) {
        status = fail(path, file.error);
        return false;
    }
    std::istringstream in(file.bytes);
    const FontFileResult result = readFontFile(in, font);
    if (!result.ok) {
        status = fail(path, result.error);
        return false;
    }
    return true;
}

int writeStandardOutput(const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("standard output", n < 0 ? std::strerror(errno) : "Write error");
        done += std::size_t(n);
    }
    return 0;
}

/// The bytes to `output` through the safe writer, or to standard output without one.
int emit(const std::string &output, const std::string &bytes)
{
    if (output.empty())
        return writeStandardOutput(bytes);
    const WriteResult result = writeFileSafely(output, bytes);
    return result.ok ? 0 : fail(output, result.error);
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
    std::ostringstream text;
    writeCSource(text, font, options.name, options.type, layoutOf(options));
    return emit(options.output, text.str());
}

int exportAsm(const ExportOptions &options)
{
    FontModel font;
    int status = 0;
    if (!loadCountedFont(options, font, status))
        return status;
    std::ostringstream text;
    writeAsmSource(text, font, options.name, options.directive, options.numbers, layoutOf(options));
    return emit(options.output, text.str());
}

int exportBdf(const ExportOptions &options)
{
    FontModel font;
    int status = 0;
    if (!loadFont(options.font, font, status))
        return status;
    std::ostringstream text;
    writeBdfFont(text, font);
    return emit(options.output, text.str());
}

int importFontFile(const ImportOptions &options)
{
    const ReadResult file = readFileBytes(options.input, kImportByteLimit);
    if (!file.ok)
        return fail(options.input, file.error);
    const ImportResult imported = importFont(file.bytes);
    if (!imported.ok)
        return fail(options.input, imported.error);
    std::ostringstream bytes;
    writeFontFile(bytes, imported.font);
    return emit(options.output, bytes.str());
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
    return emit(options.output, png);
}

int show(const std::string &fontPath)
{
    FontModel font;
    int status = 0;
    if (!loadFont(fontPath, font, status))
        return status;
    return emit({}, fontText(font));
}

} // namespace quillgrid::cli
