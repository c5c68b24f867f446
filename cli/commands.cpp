#include "cli/commands.h"

#include "core/drafts/draftfolder.h"
#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"
#include "core/formats/fontfile.h"
#include "core/formats/fontimport.h"
#include "core/formats/fonttext.h"
#include "core/formats/formatregistry.h"
#include "core/model/usage.h"

#include <cstdio>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid::cli {

namespace {

int fail(const std::string &file, const std::string &reason)
{
    // A name may hold a line feed or an escape sequence: it is shown as `show` shows text.
    std::fprintf(stderr, "quillgrid-cli: %s: %s\n", visibleText(file).c_str(), reason.c_str());
    return 1;
}

/// The font at `path`, counted up to its last used position, as a table of the whole font
/// counts it. Pipes and devices are read too: the command line may be given /dev/stdin.
Result<FontModel> loadFont(const std::string &path)
{
    FontModel font;
    if (Result<void> loaded = loadFontFile(path, font, FileKinds::Any); !loaded)
        return failure(loaded.error());
    font.GlyphCount = usedGlyphCount(font);
    return font;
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
    const Result<void> written = namesStandardOutput(output)
                                     ? writeToDescriptor(STDOUT_FILENO, bytes)
                                     : writeFileSafely(output, bytes);
    return written ? 0
                   : fail(namesStandardOutput(output) ? "standard output" : output,
                          written.error());
}

std::string localTime(std::int64_t seconds)
{
    const std::time_t time = std::time_t(seconds);
    std::tm parts{};
    char text[32] = "?";
    if (::localtime_r(&time, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace

int exportFont(const FontFormat &format, const ExportOptions &options)
{
    const Result<FontModel> font = loadFont(options.font);
    if (!font)
        return fail(options.font, font.error());
    const Result<std::string> text = format.write(font.value(), options.values);
    if (!text)
        return fail(options.font, text.error());
    return emit(options.font, options.output, text.value());
}

int importFontFile(const ImportOptions &options)
{
    const Result<std::string> file = readFileBytes(options.input, kInputByteLimit);
    if (!file)
        return fail(options.input, file.error());
    const Result<FontModel> imported = importFont(file.value(), options.input, options.values);
    if (!imported)
        return fail(options.input, imported.error());
    const Result<std::string> bytes = findFormat("qgx")->write(imported.value(), {});
    return emit(options.input, options.output, bytes.value());
}

int render(const RenderOptions &options)
{
    const Result<FontModel> font = loadFont(options.font);
    if (!font)
        return fail(options.font, font.error());
    const Result<std::string> png = options.picture->write(font.value(), options.values);
    if (!png)
        return fail(options.output, png.error());
    return emit(options.font, options.output, png.value());
}

int show(const std::string &fontPath)
{
    const Result<FontModel> font = loadFont(fontPath);
    if (!font)
        return fail(fontPath, font.error());
    return emit(fontPath, {}, findFormat("text")->write(font.value(), {}).value());
}

int listDraftFiles()
{
    const Result<std::string> folder = draftFolder();
    if (!folder)
        return fail("drafts", folder.error());
    const Result<std::vector<DraftListing>> drafts = listDrafts(folder.value());
    if (!drafts)
        return fail(folder.value(), drafts.error());
    std::string text;
    for (const DraftListing &listing : drafts.value()) {
        text += visibleText(listing.path) + "  ";
        if (!listing.error.empty()) {
            text += "unreadable: " + listing.error + '\n';
            continue;
        }
        text += localTime(listing.writtenAt) + "  " + std::to_string(listing.usedPositions) +
                " used positions";
        text += listing.inUse ? "  (its editor is running)\n" : "\n";
    }
    return emit({}, {}, text);
}

int restoreDraft(const std::string &draft, const std::string &output)
{
    std::string path = draft;
    DraftPlace place = DraftPlace::Named;
    // A bare name, as the editor's folder holds it, is found there.
    const Result<std::string> folder = draftFolder();
    if (path.find('/') == std::string::npos && ::access(path.c_str(), F_OK) != 0 && folder) {
        path = folder.value() + '/' + path;
        place = DraftPlace::DraftFolder;
    }
    const Result<Draft> read = loadDraft(path, place);
    if (!read)
        return fail(path, read.error());
    const Result<std::string> file = findFormat("qgx")->write(read.value().font, {});
    if (const int status = emit(path, output, file.value()); status != 0)
        return status;
    if (isUsed(read.value().font, kLastPosition)) {
        std::fprintf(stderr,
                     "quillgrid-cli: %s: position 255 is not written: a font file holds "
                     "positions 0 to 254 only\n",
                     visibleText(path).c_str());
    }
    return 0;
}

} // namespace quillgrid::cli
