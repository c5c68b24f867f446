/*
 * Flattens the program's arguments by putting the lines of each @FILE in its place, depth first,
 * so their order is kept. expandArgumentFiles passes all but the program's name to expandInto,
 * which calls itself for each line. One byte budget is shared by all these calls, and the first
 * failure ends the expansion.
 */
#include "cli/argumentfiles.h"

#include "core/fileio/readfile.h"

namespace quillgrid::cli {

namespace {

/// Each file read costs its bytes and this much more, against kArgumentFileByteLimit for
/// them all: files that name each other many times over end soon, empty or not.
constexpr std::size_t kCostOfAFile = 256;

Result<void> expandInto(std::vector<std::string> &expanded, const std::string &argument, int depth,
                        std::size_t &budget)
{
    if (argument.size() < 2 || argument.front() != '@') {
        expanded.push_back(argument);
        return {};
    }
    // The command line is depth 0: a file named at depth 7 is still read, but an @ line in it is
    // at depth 8 and fails.
    if (depth >= kArgumentFileDepth)
        return failure(argument + ": argument files nested more than " +
                       std::to_string(kArgumentFileDepth) + " deep");
    const std::string tooMany = argument + ": more than " + std::to_string(kArgumentFileByteLimit) +
                                " bytes in the argument files";
    // With 1048576 bytes to spend and 256 a file, at most 4096 files are opened.
    if (budget < kCostOfAFile)
        return failure(tooMany);
    budget -= kCostOfAFile;
    const Result<std::string> text = readFileBytes(argument.substr(1), budget);
    if (!text)
        return failure(text.error() == "File too large" ? tooMany : argument + ": " + text.error());
    budget -= text.value().size();
    const std::string &lines = text.value();
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos)
            end = lines.size();
        std::string line = lines.substr(at, end - at);
        // After a last line without a newline this is size + 1, which ends the loop too.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (const Result<void> inner = expandInto(expanded, line, depth + 1, budget); !inner)
            return inner;
    }
    return {};
}

} // namespace

Result<std::vector<std::string>> expandArgumentFiles(const std::vector<std::string> &arguments)
{
    std::vector<std::string> expanded;
    std::size_t budget = kArgumentFileByteLimit;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i == 0) {
            expanded.push_back(arguments[i]);
            continue;
        }
        if (const Result<void> added = expandInto(expanded, arguments[i], 0, budget); !added)
            return failure(added.error());
    }
    return expanded;
}

} // namespace quillgrid::cli
