#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quillgrid::cli {

/// The most bytes the argument files of a command line may hold together, and how deep
/// argument files may name others.
constexpr std::size_t kArgumentFileByteLimit = std::size_t(1) << 20;
constexpr int kArgumentFileDepth = 8;

/**
 * The command line with each argument `@FILE` replaced by the arguments FILE holds, one a
 * line (LF or CR LF; an empty line is no argument), which may themselves be `@FILE`. The
 * program's name stays as it is, and so does a lone "@". Fails, naming the file
 * ("@list.txt: No such file or directory"), on a file that cannot be read, one larger than
 * kArgumentFileByteLimit in all, and files that name others more than kArgumentFileDepth deep.
 */
Result<std::vector<std::string>> expandArgumentFiles(const std::vector<std::string> &arguments);

} // namespace quillgrid::cli
