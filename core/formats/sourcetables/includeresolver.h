#pragma once

#include "core/formats/fontformat.h"
#include "core/result.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// The deepest nesting of `#include "name"`, the files one text may include and their bytes.
constexpr int kIncludeDepthLimit = 8;
constexpr int kIncludeFileLimit = 16;
constexpr std::size_t kIncludeByteLimit = std::size_t(8) << 20;

/// A file that `#include "name"` names: what messages call it, and its text.
struct IncludedFile
{
    std::string path;
    std::string text;
};

/**
 * Finds the files that `#include "name"` names in a C text: the readers reach files only
 * through one, so that tests and fuzz targets supply them from memory.
 */
class IncludeResolver
{
public:
    virtual ~IncludeResolver() = default;

    /**
     * The file that `name` names in the file `from` (a path open() gave, or empty for the text
     * being read), of at most `byteLimit` bytes. Nothing when there is no such file; a failure,
     * in words that follow the name, for one that is there but not to be read.
     */
    virtual Result<std::optional<IncludedFile>> open(std::string_view name, const std::string &from,
                                                     std::size_t byteLimit) const = 0;
};

/// Files held in memory by name, as `#include` writes it.
class MemoryIncludes : public IncludeResolver
{
public:
    explicit MemoryIncludes(std::map<std::string, std::string, std::less<>> files)
        : mFiles(std::move(files))
    {
    }

    Result<std::optional<IncludedFile>> open(std::string_view name, const std::string &from,
                                             std::size_t byteLimit) const override;

private:
    std::map<std::string, std::string, std::less<>> mFiles;
};

/**
 * Files on disk: a name is looked for in the folder of the file that includes it, then in
 * each of `folders` in turn. A file is read only when its real path (links followed) lies in
 * the folder of `inputPath` or in one of `folders`, and it is a regular file.
 */
class FileIncludes : public IncludeResolver
{
public:
    FileIncludes(const std::string &inputPath, const std::vector<std::string> &folders);

    Result<std::optional<IncludedFile>> open(std::string_view name, const std::string &from,
                                             std::size_t byteLimit) const override;

private:
    std::string mInputFolder;
    std::vector<std::string> mFolders;
    /// The real paths of the folders a file may lie in.
    std::vector<std::string> mRoots;
};

/// `-I DIR`, repeatable, for the readers of C text: folders `#include "name"` looks in.
FormatOption includeFolderOption();

/// The resolver of the files that the text read with `options` includes: those beside the file
/// of kImportFileOption and in the folders of includeFolderOption(); nothing when the text
/// is of no file.
std::optional<FileIncludes> fileIncludesOf(const OptionValues &options);

} // namespace quillgrid
