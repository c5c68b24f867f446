#include "ui/commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace quillgrid {

namespace {

constexpr char kUsage[] = "Usage: quillgrid [--help | --version | FILE]";

constexpr char kHelp[] =
    "Usage: quillgrid [FILE]\n"
    "The editor of 5 x 8 pixel bitmap fonts for character LCDs.\n"
    "\n"
    "FILE opens once the window is shown: a Quillgrid font (.qgx) as File > Open opens\n"
    "it, a font of another format that quillgrid-cli import reads (BDF, PCF, PSF, C or\n"
    "assembler table, GFX header, sheet picture) imported with that format's defaults.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "Qt's own options, such as -platform or -style, are taken as well.\n";

struct Parsed
{
    bool valid = false;
    QString error;
    CommandLine commandLine;
};

Parsed parse(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    Parsed parsed;
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    parsed.valid = true;
    CommandLine &line = parsed.commandLine;
    if (parser.isSet(help)) {
        std::fputs(kHelp, stdout);
        line.exitStatus = 0;
    } else if (parser.isSet(version)) {
        std::fputs("quillgrid " QUILLGRID_VERSION "\n", stdout);
        line.exitStatus = 0;
    } else if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "quillgrid: one file at most. %s\n", kUsage);
        line.exitStatus = 2;
    } else if (!parser.positionalArguments().isEmpty()) {
        // Not the text: a name that is not UTF-8 reads as text with U+FFFD in place of its
        // bytes, which names no file. Options are ASCII, so the argument read as this text
        // is the file's, byte for byte.
        const qsizetype index = arguments.indexOf(parser.positionalArguments().constFirst(), 1);
        line.fontFile = argv[index];
    }
    if (line.exitStatus)
        std::fflush(stdout);
    return parsed;
}

} // namespace

CommandLine readCommandLine(int argc, char **argv)
{
    Parsed parsed = parse(argc, argv);
    if (!parsed.valid) {
        std::fprintf(stderr, "quillgrid: %s %s\n", qPrintable(parsed.error), kUsage);
        parsed.commandLine.exitStatus = 2;
    }
    return parsed.commandLine;
}

std::optional<int> exitStatusBeforeApplication(int argc, char **argv)
{
    // An option unknown here may be Qt's: only the application object can tell.
    const Parsed parsed = parse(argc, argv);
    return parsed.valid ? parsed.commandLine.exitStatus : std::nullopt;
}

} // namespace quillgrid
