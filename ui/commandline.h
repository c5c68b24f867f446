#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillgrid {

/// What the editor's command line asks for: `quillgrid [FILE]`, `--help`, `--version`.
struct CommandLine
{
    /// The font file to open or import once the main window is shown; empty for none.
    QString fontFile;
    /// Set when the program ends at once with this status: 0 after the help or the version
    /// (on standard output), 2 after a usage error (one line on standard error).
    std::optional<int> exitStatus;
};

/// Reads the arguments that the application object has left (the program's name first) and
/// prints what they ask to print.
CommandLine readCommandLine(const QStringList &arguments);

/**
 * The status to end with before the application object exists, for `--help`, `--version`
 * and usage errors that need no display.
 *
 * Qt's own options (-platform, -style, ...) are known only to the application object, which
 * takes them out of the arguments; while an argument might be one of them this says nothing,
 * and readCommandLine decides once they are gone.
 */
std::optional<int> exitStatusBeforeApplication(int argc, char **argv);

} // namespace quillgrid
