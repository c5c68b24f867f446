/*
 * Finds the text of files that C sources include, from a map in memory or from disk, and keeps
 * disk reads within a set of allowed folders. FileIncludes resolves those folders to real paths
 * once, when it is built, and its open() then compares the real path of a file it finds with them.
 * An empty optional means that no such file was found, while a failure means that one was found
 * but may not be read.
 */
#include "core/formats/sourcetables/includeresolver.h"

#include "core/fileio/readfile.h"
#include "core/model/visibletext.h"

#include <filesystem>
#include <system_error>

namespace quillgrid {

namespace {

namespace fs = std::filesystem;

/// Whether the real path `path` lies inside the real folder `root`.
bool isInside(const std::string &path, const std::string &root)
{
    // A plain prefix is not enough: with the root /a/b, the path /a/bc/x shares the first four
    // characters but has "c" where a "/" must follow. A root that itself ends in "/" needs no
    // further separator.
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           (root.back() == '/' || path[root.size()] == '/');
}

std::string folderOf(const std::string &path)
{
    const std::string folder = fs::path(path).parent_path().string();
    // A bare name such as font.c has no parent path, and the empty string would not resolve as a
    // folder.
    return folder.empty() ? "." : folder;
}

std::vector<std::string> foldersOf(const std::string &value)
{
    std::vector<std::string> folders;
    std::size_t at = 0;
    while (at <= value.size() && !value.empty()) {
        const std::size_t end = std::min(value.find(kRepeatedOptionSeparator, at), value.size());
        if (end > at)
            folders.push_back(value.substr(at, end - at));
        at = end + 1;
    }
    return folders;
}

} // namespace

Result<std::optional<IncludedFile>> MemoryIncludes::open(std::string_view name, const std::string &,
                                                         std::size_t byteLimit) const
{
    const auto found = mFiles.find(name);
    if (found == mFiles.end())
        return std::optional<IncludedFile>();
    if (found->second.size() > byteLimit)
        return failure("more bytes than the includes may hold");
    return std::optional<IncludedFile>(IncludedFile{found->first, found->second});
}

FileIncludes::FileIncludes(const std::string &inputPath, const std::vector<std::string> &folders)
    : mInputFolder(folderOf(inputPath)), mFolders(folders)
{
    std::vector<std::string> roots{mInputFolder};
    roots.insert(roots.end(), mFolders.begin(), mFolders.end());
    for (const std::string &folder : roots) {
        std::error_code error;
        const fs::path real = fs::canonical(folder, error);
        // A folder that does not resolve is left out without a failure, so nothing can count as
        // lying in it.
        if (!error)
            mRoots.push_back(real.string());
    }
}

Result<std::optional<IncludedFile>>
FileIncludes::open(std::string_view name, const std::string &from, std::size_t byteLimit) const
{
    std::vector<std::string> folders{from.empty() ? mInputFolder : folderOf(from)};
    folders.insert(folders.end(), mFolders.begin(), mFolders.end());
    for (const std::string &folder : folders) {
        const fs::path path = fs::path(folder) / fs::path(std::string(name));
        std::error_code error;
        // The link itself is tested, not its target, so a dangling link counts as found and fails
        // below instead of letting a later folder supply the name.
        if (!fs::exists(fs::symlink_status(path, error)))
            continue;
        // Links and ".." are resolved before the check, so a name like ../x.h is judged by where
        // it ends up.
        const fs::path real = fs::canonical(path, error);
        if (error)
            return failure("a link to no file");
        bool inside = false;
        for (const std::string &root : mRoots)
            inside = inside || isInside(real.string(), root);
        if (!inside)
            return failure("outside the folder of the file and the -I folders (" +
                           visibleText(real.string()) + ")");
        if (!fs::is_regular_file(real, error))
            return failure("not a regular file");
        Result<std::string> text = readFileBytes(real.string(), byteLimit);
        if (!text)
            return failure(text.error() == "File too large"
                               ? "more bytes than the includes may hold"
                               : text.error());
        // Gives the path as searched, not the real one, so a nested include is looked for beside a
        // link rather than beside its target.
        return std::optional<IncludedFile>(IncludedFile{path.string(), std::move(text).value()});
    }
    return std::optional<IncludedFile>();
}

FormatOption includeFolderOption()
{
    FormatOption option{"include-dir",
                        "Folder that #include \"name\" in C text looks in, after the file's own, "
                        "as a compiler's -I; may be given more than once",
                        {},
                        {}};
    option.letter = 'I';
    option.repeatable = true;
    return option;
}

std::optional<FileIncludes> fileIncludesOf(const OptionValues &options)
{
    const auto file = options.find(kImportFileOption);
    if (file == options.end())
        return std::nullopt;
    return FileIncludes(file->second, foldersOf(optionValue(options, "include-dir", {})));
}

} // namespace quillgrid
