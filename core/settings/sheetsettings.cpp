/*
 * Keeps the last export and the last import in one key=value file, the import's keys set apart by
 * a prefix. Parsing first sorts the lines into two collections, one for each dialog, and only then
 * checks each against the format registry, so the order of the lines does not matter. Either half
 * may be absent, but a fault in one refuses both. Writing goes the other way, through one helper
 * called with or without the prefix; loading and saving wrap these two steps with the file checks,
 * the folders and the safe writer.
 */
#include "core/settings/sheetsettings.h"

#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"
#include "core/formats/formatregistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace quillgrid {

namespace {

// The prefixes are arrays, not pointers, so that sizeof counts their characters and the final NUL:
// 8 here, and sizeof - 1 = 7 is what parsing cuts from a key.
const char kOptionPrefix[] = "option.";
/// What the import's keys start with; the export's have nothing before them, as when the file
/// kept the export alone.
const char kImportPrefix[] = "import.";
const char kAutoFormat[] = "auto";

bool holdsControl(const std::string &text)
{
    // Without the cast, bytes of 0x80 and up would be negative where char is signed, and UTF-8
    // paths would count as holding controls.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

Result<void> makeFolders(const std::string &file)
{
    const std::size_t end = file.rfind('/');
    // Each turn makes the folder that ends at the next slash, so parents come before children; the
    // turn that reaches the last slash is the final one, and the file's own name is not made a
    // folder.
    for (std::size_t slash = 0; slash != std::string::npos && slash < end;) {
        slash = file.find('/', slash + 1);
        const std::string part = file.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return failure(std::strerror(errno));
    }
    return {};
}

/// The keys of one dialog's part of the file, as read.
struct PartLines
{
    // Optional, to tell a key that is missing from one given with an empty value: "path=" alone
    // already makes the part not empty.
    std::optional<std::string> format;
    std::optional<std::string> path;
    std::vector<std::pair<std::string, std::string>> options;

    bool empty() const { return !format && !path && options.empty(); }
};

/// The option `name` of the writer of `format`, or for an import of its reader; for "auto"
/// (nullptr) of the first reader that takes one so named (readers agree on what it allows;
/// only readers have read options).
const FormatOption *optionNamed(const std::string &name, const FontFormat *format, bool import)
{
    // A given format is matched by address, so it must point into the list fontFormats() gives; an
    // equal copy would match nothing. The pointer returned also points into that list and lasts no
    // longer than its entries do.
    for (const FontFormat &candidate : fontFormats()) {
        if (format && &candidate != format)
            continue;
        for (const FormatOption &option : import ? candidate.readOptions : candidate.options) {
            if (option.name == name)
                return &option;
        }
    }
    return nullptr;
}

/// The choice `lines` hold, checked as parseSettings() says; nothing for no lines at all.
Result<std::optional<FileChoice>> checkedChoice(const PartLines &lines, bool import)
{
    const std::string what = import ? "the import" : "the export";
    // No lines is a success that holds no choice, while a path or an option without a format is a
    // failure.
    if (lines.empty())
        return std::optional<FileChoice>();
    if (!lines.format)
        return failure(what + " has no format");
    FileChoice choice{lines.path.value_or(std::string()), *lines.format, {}};
    const FontFormat *format = findFormat(choice.format);
    // "auto" is accepted for an import only. Where the registry has no format of that name,
    // `format` stays nullptr, which makes optionNamed() search all readers and the message below
    // fall back on the name as read.
    const bool known = import ? (format && format->canRead()) || choice.format == kAutoFormat
                              : format && format->canWrite();
    if (!known)
        return failure("No format that " + std::string(import ? "reads" : "writes") +
                       " is called \"" + choice.format + '"');
    for (const auto &[name, value] : lines.options) {
        const FormatOption *option = optionNamed(name, format, import);
        if (!option)
            return failure((format ? format->name : choice.format) + " takes no option " + name);
        const Result<std::string> checked = allowedOptionValue(*option, value);
        if (!checked)
            return failure(name + ": " + checked.error());
        choice.options[name] = checked.value();
    }
    return std::optional<FileChoice>(std::move(choice));
}

/// The lines of one dialog's part.
void putChoice(std::string &text, const std::string &prefix, const FileChoice &choice)
{
    text += prefix + "format=" + choice.format + '\n';
    if (!holdsControl(choice.path))
        text += prefix + "path=" + choice.path + '\n';
    // The dialog's prefix comes before the option prefix, as in "import.option.charset=cp437";
    // parseSettings() strips them in the same order.
    for (const auto &[name, value] : choice.options) {
        if (!holdsControl(name) && !holdsControl(value))
            text += prefix + kOptionPrefix + name + '=' + value + '\n';
    }
}

} // namespace

Result<std::string> settingsFile()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directories say.
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/quillgrid/export.conf";
    const char *home = std::getenv("HOME");
    if (!home || home[0] == '\0')
        return failure("Neither XDG_CONFIG_HOME nor HOME is set");
    return std::string(home) + "/.config/quillgrid/export.conf";
}

std::string settingsText(const SheetSettings &settings)
{
    std::string text = "# Quillgrid: the font sheet's last export and import\n";
    // A choice that is not set writes no lines at all, which is how parseSettings() knows to leave
    // it unset.
    if (settings.lastExport)
        putChoice(text, "", *settings.lastExport);
    if (settings.lastImport)
        putChoice(text, kImportPrefix, *settings.lastImport);
    return text;
}

Result<SheetSettings> parseSettings(const std::string &text)
{
    PartLines exportLines;
    PartLines importLines;
    std::set<std::string> keys;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        // When the last line has no line feed, find() gives npos and the text's size ends the line
        // instead; `start` then lies past the size and the loop ends.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Comment lines are skipped before the control check, so they may hold a tab where a key
        // or value may not.
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "Line " + std::to_string(number);
        if (holdsControl(line))
            return failure(where + " holds a control character");
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return failure(where + " is no key=value");
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // The whole key is remembered, prefix included, so "format" and "import.format" do not
        // clash.
        if (!keys.insert(key).second)
            return failure(where + " gives " + key + " again");
        // rfind() from position 0 can match only at the start of the key. "import.option.charset"
        // goes to the import as "option.charset" and is stored as the option "charset"; "format"
        // goes to the export unchanged.
        const bool import = key.rfind(kImportPrefix, 0) == 0;
        PartLines &part = import ? importLines : exportLines;
        const std::string name = import ? key.substr(sizeof kImportPrefix - 1) : key;
        if (name == "format")
            part.format = value;
        else if (name == "path")
            part.path = value;
        else if (name.rfind(kOptionPrefix, 0) == 0)
            part.options.emplace_back(name.substr(sizeof kOptionPrefix - 1), value);
        else
            return failure(where + ": unknown key " + key);
    }

    SheetSettings settings;
    // Both parts are checked before either is stored, so a bad import also discards a good export.
    Result<std::optional<FileChoice>> lastExport = checkedChoice(exportLines, false);
    if (!lastExport)
        return failure(lastExport.error());
    Result<std::optional<FileChoice>> lastImport = checkedChoice(importLines, true);
    if (!lastImport)
        return failure(lastImport.error());
    settings.lastExport = std::move(lastExport).value();
    settings.lastImport = std::move(lastImport).value();
    return settings;
}

std::optional<SheetSettings> loadSettings(const std::string &file)
{
    // Never a named pipe or a device: opening one could wait for ever.
    struct stat info;
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const Result<std::string> bytes = readFileBytes(file, kSettingsByteLimit);
    if (!bytes)
        return std::nullopt;
    Result<SheetSettings> settings = parseSettings(bytes.value());
    if (!settings)
        return std::nullopt;
    // Moving the result picks the value() overload that hands the settings over without copying
    // them.
    return std::move(settings).value();
}

Result<void> saveSettings(const std::string &file, const SheetSettings &settings)
{
    // The folders must exist before the file can be written in them, so a failure here ends the
    // save.
    if (const Result<void> made = makeFolders(file); !made)
        return made;
    return writeFileSafely(file, settingsText(settings));
}

} // namespace quillgrid
