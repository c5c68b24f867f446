#pragma once

#include <optional>
#include <string>

namespace quillgrid {

/// What the editor's command line asks for: `quillgrid [FILE]`, `--help`, `--version`.
struct CommandLine
{
    /// The font file to open or import once the main window is shown, in the bytes of its
    /// argument, which the file system takes as they are and which need not be UTF-8; empty
    /// for none.
    std::string fontFile;
    /// Set when the program ends at once with this status: 0 after the help or the version
    /// (on standard output), 2 after a usage error (one line on standard error).
    std::optional<int> exitStatus;
};

/// Reads the arguments that the application object has left in `argv` (the program's name
/// first) and prints what they ask to print.
CommandLine readCommandLine(int argc, char **argv);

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
