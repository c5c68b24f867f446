#include "cli/commands.h"

#include "core/drafts/draftfolder.h"
#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"
#include "core/formats/characterlcd/cgramplan.h"
#include "core/formats/characterlcd/lcdcode.h"
#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/fontimport.h"
#include "core/formats/formatregistry.h"
#include "core/formats/importnotes.h"
#include "core/formats/pictures/lcdpanel.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/formats/quillgrid/fonttext.h"
#include "core/model/texts.h"
#include "core/model/usage.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid::cli {

namespace {

/// "quillgrid-cli: FILE: text" on standard error, one line whatever bytes the two hold.
void say(const std::string &file, const std::string &text)
{
    const std::string line =
        "quillgrid-cli: " + visibleText(file) + ": " + visibleText(text) + '\n';
    std::fputs(line.c_str(), stderr);
}

int fail(const std::string &file, const std::string &reason)
{
    say(file, reason);
    return 1;
}

/// A usage error found once the input is read: as the command line's own, exit status 2.
int usageError(const std::string &text)
{
    const std::string line =
        "quillgrid-cli: " + visibleText(text) + "\nRun with --help for more information.\n";
    std::fputs(line.c_str(), stderr);
    return 2;
}

/// The lines of what writing `font` as `format` notes; none when the writer refuses it (the
/// export itself then says why).
std::vector<std::string> writerNoteLines(const FontFormat &format, const FontModel &font,
                                         const OptionValues &values)
{
    std::vector<std::string> lines;
    if (const Result<std::vector<FontNote>> notes = exportNotes(format, font, values); notes) {
        for (const FontNote &note : notes.value())
            lines.push_back(note.line);
    }
    return lines;
}

/// With --werror: what the reader noted and then the writer, a line each, and a failure when
/// there is any; else 0.
int refuseNotes(const std::string &file, const ImportNotes &reader,
                const std::vector<std::string> &writer)
{
    std::vector<std::string> notes = reader.lines();
    notes.insert(notes.end(), writer.begin(), writer.end());
    if (notes.empty())
        return 0;
    for (const std::string &note : notes)
        say(file, note);
    return fail(file, "nothing written: --werror makes the notes above failures");
}

/**
 * Runs `use` on the font at `path`, of any format `import` reads, counted up to its last used
 * position as a table of the whole font counts it; once `use` has succeeded, says what the
 * reader noted. Pipes and devices are read too: the command line may be given /dev/stdin.
 * With `writerNotes` (--werror), the reader's notes and those it gives of the font fail the
 * command before `use` runs.
 */
int withFont(const std::string &path, const std::function<int(const FontModel &font)> &use,
             const std::function<std::vector<std::string>(const FontModel &font)> &writerNotes = {})
{
    const ImportNotes notes;
    Result<FontModel> font = loadAnyFont(path);
    if (!font)
        return fail(path, font.error());
    font.value().GlyphCount = usedGlyphCount(font.value());
    if (writerNotes) {
        if (const int status = refuseNotes(path, notes, writerNotes(font.value())); status != 0)
            return status;
    }
    const int status = use(font.value());
    if (status == 0) {
        for (const std::string &note : notes.lines())
            say(path, note);
    }
    return status;
}

bool namesStandardOutput(const std::string &output)
{
    return output.empty() || output == "-";
}

/// True when `output` is the very file `input` is (the same inode, through any link), standard
/// output included: a shell may have opened it on the input without truncating it (`1<>`).
bool isSameFile(const std::string &input, const std::string &output)
{
    struct stat in;
    struct stat out;
    if (::stat(input.c_str(), &in) != 0 || !S_ISREG(in.st_mode))
        return false;
    const int found =
        namesStandardOutput(output) ? ::fstat(STDOUT_FILENO, &out) : ::stat(output.c_str(), &out);
    return found == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

/// Writes an output to a stream as it makes it; fails before it writes a byte.
using Maker = std::function<Result<void>(std::ostream &out)>;

/**
 * What `make` makes of `input`, to `output` through the safe writer or to standard output,
 * as it is made; never over `input` itself. A failure of `make` is reported against
 * `makerFile`, one of the output against the output.
 */
int emit(const std::string &input, const std::string &output, const Maker &make,
         const std::string &makerFile)
{
    const std::string outputName = namesStandardOutput(output) ? "standard output" : output;
    if (isSameFile(input, output))
        return fail(outputName, "Output and input are the same file");
    Result<void> made;
    const ByteWriter write = [&](std::ostream &out) {
        made = make(out);
        return made.ok();
    };
    const Result<void> written = namesStandardOutput(output)
                                     ? writeToDescriptor(STDOUT_FILENO, write)
                                     : writeFileSafely(output, write);
    if (!made)
        return fail(makerFile, made.error());
    return written ? 0 : fail(outputName, written.error());
}

/// What `format` writes of `font`, which must outlive the maker, as emit() makes it.
Maker formatMaker(const FontFormat &format, const FontModel &font, OptionValues values)
{
    return
        [&format, &font, values](std::ostream &out) { return format.writeTo(out, font, values); };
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

/// What the writers of `plan` make of `font`, into its files together, whole or not at all;
/// never over `input`.
int emitFiles(const std::string &input, const ExportPlan &plan, const FontModel &font)
{
    for (const ExportFile &file : plan.files) {
        if (isSameFile(input, file.path))
            return fail(file.path, "Output and input are the same file");
    }
    Result<void> made;
    std::vector<FileOutput> outputs;
    for (const ExportFile &file : plan.files) {
        outputs.push_back({file.path, [&, writeTo = file.writeTo](std::ostream &out) {
                               made = writeTo(out, font, plan.options);
                               return made.ok();
                           }});
    }
    const Result<void> written = writeFilesSafely(outputs);
    if (!made)
        return fail(input, made.error());
    return written ? 0 : fail(plan.files.front().path, written.error());
}

} // namespace

Result<void> checkExportOutput(const FontFormat &format, const std::string &output)
{
    if (!format.hasCompanion())
        return {};
    if (namesStandardOutput(output))
        return failure("the " + format.title + " export writes two files (NAME" +
                       format.suffixes.front() + " and NAME" + format.companion.suffix +
                       "): name the first, as standard output cannot take them");
    const Result<ExportPlan> plan = planExport(format, output, {});
    if (!plan)
        return failure(plan.error());
    return {};
}

int exportFont(const FontFormat &format, const ExportOptions &options)
{
    std::function<std::vector<std::string>(const FontModel &)> strict;
    if (options.werror)
        strict = [&](const FontModel &font) {
            return writerNoteLines(format, font, options.values);
        };
    return withFont(
        options.font,
        [&](const FontModel &font) {
            if (format.hasCompanion()) {
                const Result<ExportPlan> plan = planExport(format, options.output, options.values);
                if (!plan)
                    return fail(options.output, plan.error());
                return emitFiles(options.font, plan.value(), font);
            }
            return emit(options.font, options.output, formatMaker(format, font, options.values),
                        options.font);
        },
        strict);
}

namespace {

/// The font of the input file, or the exit status of why there is none; the file's bytes are
/// let go before the font file is made.
std::variant<FontModel, int> importInputFont(const ImportOptions &options)
{
    // "rom:a00" names a built-in font, never a file (./rom:a00 is the file).
    if (isLcdRomInput(options.input)) {
        const Result<LcdRom> rom = lcdRomOfInput(options.input);
        if (!rom)
            return fail(options.input, rom.error());
        return lcdRomFont(rom.value());
    }
    const Result<std::string> file = readFileBytes(options.input, kInputByteLimit);
    if (!file)
        return fail(options.input, file.error());
    const Result<ImportInput> input = importInput(file.value(), options.input, options.values);
    if (!input)
        return fail(options.input, input.error());
    // The options are those of the reader the bytes chose: which it is, only reading tells.
    if (const Result<void> taken = checkReadOptions(input.value().format(), options.values); !taken)
        return usageError(taken.error());
    Result<FontModel> font = input.value().read(options.values);
    if (!font)
        return fail(options.input, font.error());
    return std::move(font).value();
}

} // namespace

int importFontFile(const ImportOptions &options)
{
    const ImportNotes notes;
    std::variant<FontModel, int> read = importInputFont(options);
    if (const int *status = std::get_if<int>(&read))
        return *status;
    const FontModel &imported = std::get<FontModel>(read);
    const FontFormat &fontFile = *findFormat("qgx");
    if (options.werror) {
        if (const int status =
                refuseNotes(options.input, notes, writerNoteLines(fontFile, imported, {}));
            status != 0)
            return status;
    }
    if (const int status =
            emit(options.input, options.output, formatMaker(fontFile, imported, {}), options.input);
        status != 0)
        return status;
    for (const std::string &note : notes.lines())
        say(options.input, note);
    return 0;
}

int render(const RenderOptions &options)
{
    return withFont(options.font, [&](const FontModel &font) {
        if (const int status =
                emit(options.font, options.output,
                     formatMaker(*options.picture, font, options.values), options.output);
            status != 0 || options.picture->name != "lcd")
            return status;
        // The picture is made: the note cannot fail where it did not.
        const Result<std::string> note = lcdPictureNote(font, options.values);
        if (note && !note.value().empty())
            say(options.font, note.value());
        return 0;
    });
}

int show(const std::string &fontPath)
{
    return withFont(fontPath, [&](const FontModel &font) {
        return emit(fontPath, {}, formatMaker(*findFormat("text"), font, {}), fontPath);
    });
}

int lcdCode(const LcdOptions &options)
{
    return withFont(options.font, [&](const FontModel &font) {
        const Result<LcdRom> rom = lcdRomOfInput(kLcdRomPrefix + options.rom);
        const Result<Charset> charset = Charset::named(options.charset);
        const Result<LcdCodeKind> kind = lcdCodeKindNamed(options.emit);
        if (!rom || !charset || !kind)
            return fail(options.font, !rom       ? rom.error()
                                      : !charset ? charset.error()
                                                 : kind.error());
        const Result<CgramPlan> plan = planCgram(rom.value(), font, charset.value(), options.texts);
        if (!plan)
            return fail(options.font, plan.error());
        const Maker make = [&](std::ostream &out) {
            return writeLcdCode(out, plan.value(), kind.value());
        };
        return emit(options.font, options.output, make, options.font);
    });
}

namespace {

/// `text` on standard output.
int printText(const std::string &text)
{
    return emit({}, {},
                [&text](std::ostream &out) {
                    out << text;
                    return Result<void>();
                },
                {});
}

const char *severityName(CheckSeverity severity)
{
    return severity == CheckSeverity::Error ? "error" : "warning";
}

/// A problem, and the line of the font's text on which its position's glyph begins, if any.
struct PlacedProblem
{
    CheckProblem problem;
    int line = 0;
};

/// "FONT:POSITION: error: text" ("FONT:LINE: ..." in a text form where the glyph has a line),
/// or "FONT: warning: text" for no one position.
std::string problemLine(const std::string &font, const PlacedProblem &placed)
{
    const CheckProblem &problem = placed.problem;
    std::string line = visibleText(font);
    if (placed.line > 0)
        line += ':' + std::to_string(placed.line);
    else if (problem.position != kNoNotePosition)
        line += ':' + std::to_string(problem.position);
    return line + ": " + severityName(problem.severity) + ": " + visibleText(problem.text) + '\n';
}

std::string jsonNumber(int number, bool given)
{
    return given ? std::to_string(number) : "null";
}

std::string problemsJson(const std::string &font, const std::vector<PlacedProblem> &problems,
                         bool failed)
{
    // Through visibleText() first: bytes that are not UTF-8 would make no JSON.
    std::string text = "{\"font\": " + jsonString(visibleText(font)) +
                       ", \"failed\": " + (failed ? "true" : "false") + ", \"problems\": [";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const CheckProblem &problem = problems[i].problem;
        text += std::string(i == 0 ? "" : ", ") + "{\"severity\": \"" +
                severityName(problem.severity) + "\", \"position\": " +
                jsonNumber(problem.position, problem.position != kNoNotePosition) +
                ", \"line\": " + jsonNumber(problems[i].line, problems[i].line > 0) +
                ", \"message\": " + jsonString(visibleText(problem.text)) + "}";
    }
    return text + "]}\n";
}

} // namespace

int checkFontFile(const CheckOptions &options)
{
    const ImportNotes notes;
    Result<FontModel> font = loadAnyFont(options.font);
    if (!font)
        return fail(options.font, font.error());
    font.value().GlyphCount = usedGlyphCount(font.value());
    std::vector<PlacedProblem> problems;
    const auto place = [&](CheckProblem problem) {
        const int line = notes.glyphLine(problem.position);
        problems.push_back({std::move(problem), line});
    };
    for (const FontNote &note : notes.notes())
        place({CheckSeverity::Warning, note.position, note.line});
    Result<std::vector<CheckProblem>> found = checkFont(font.value(), options.check);
    if (!found)
        return fail(options.font, found.error());
    for (CheckProblem &problem : found.value())
        place(std::move(problem));
    const bool failed =
        std::any_of(problems.begin(), problems.end(), [&](const PlacedProblem &placed) {
            return placed.problem.severity == CheckSeverity::Error || options.werror;
        });
    std::string text;
    if (options.json) {
        text = problemsJson(options.font, problems, failed);
    } else {
        for (const PlacedProblem &problem : problems)
            text += problemLine(options.font, problem);
    }
    const int written = printText(text);
    return written != 0 ? written : failed ? 1 : 0;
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
            text += "unreadable: " + visibleText(listing.error) + '\n';
            continue;
        }
        text += localTime(listing.writtenAt) + "  " + usedPositionsText(listing.usedPositions);
        if (!listing.replacedBy.empty())
            text += "  replaced by " + visibleText(listing.replacedBy);
        text += listing.inUse ? "  (its editor is running)\n" : "\n";
    }
    return printText(text);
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
    const ImportNotes notes;
    const Maker file = formatMaker(*findFormat("qgx"), read.value().font, {});
    if (const int status = emit(path, output, file, path); status != 0)
        return status;
    for (const std::string &note : notes.lines())
        say(path, note);
    return 0;
}

} // namespace quillgrid::cli
