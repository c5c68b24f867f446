/*
 * Turns one set of export settings into key=value text and back, and finds, reads and writes the
 * file that holds it. Saving makes the folders, builds the whole text and hands it to the safe
 * writer; loading checks the kind of file, reads its bytes and parses them. The parser checks
 * format and options against the format registry, so settings naming something the registry lacks
 * are refused whole.
 */
#include "core/settings/exportsettings.h"

#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"
#include "core/formats/formatregistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>

namespace quillgrid {

namespace {

const char kOptionPrefix[] = "option.";

bool holdsControl(const std::string &text)
{
    // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 text, would be
    // negative there, count as below 0x20 and pass for controls.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Makes the folders outermost first, since mkdir makes one level at a time: for "/a/b/export.conf"
// it tries "/a", then "/a/b", and stops at the last slash. A name already there (EEXIST) is no
// failure.
Result<void> makeFolders(const std::string &file)
{
    const std::size_t end = file.rfind('/');
    for (std::size_t slash = 0; slash != std::string::npos && slash < end;) {
        slash = file.find('/', slash + 1);
        const std::string part = file.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return failure(std::strerror(errno));
    }
    return {};
}

} // namespace

Result<std::string> exportSettingsFile()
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

std::string exportSettingsText(const ExportSettings &settings)
{
    std::string text = "# Quillgrid: the font sheet's last export\n";
    text += "format=" + settings.format + '\n';
    // A line feed in the path would start a line of its own, for which the parser could refuse the
    // whole file; leaving the path out loses only the path.
    if (!holdsControl(settings.path))
        text += "path=" + settings.path + '\n';
    for (const auto &[name, value] : settings.options) {
        if (!holdsControl(name) && !holdsControl(value))
            text += kOptionPrefix + name + '=' + value + '\n';
    }
    return text;
}

Result<ExportSettings> parseExportSettings(const std::string &text)
{
    ExportSettings settings;
    std::set<std::string> keys;
    // Held back until all lines are read: an option can be checked only against its format, whose
    // line may come later.
    std::vector<std::pair<std::string, std::string>> options;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "Line " + std::to_string(number);
        if (holdsControl(line))
            return failure(where + " holds a control character");
        // Only the first "=" splits the line, so a value may hold more: "path=/tmp/a=b.h" gives
        // the path "/tmp/a=b.h".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return failure(where + " is no key=value");
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (!keys.insert(key).second)
            return failure(where + " gives " + key + " again");
        if (key == "format")
            settings.format = value;
        else if (key == "path")
            settings.path = value;
        else if (key.rfind(kOptionPrefix, 0) == 0)
            options.emplace_back(key.substr(sizeof kOptionPrefix - 1), value);
        else
            return failure(where + ": unknown key " + key);
    }

    const FontFormat *format = findFormat(settings.format);
    if (!format || !format->canWrite())
        return failure("No format that writes is called \"" + settings.format + "\"");
    for (const auto &[name, value] : options) {
        const auto option =
            std::find_if(format->options.begin(), format->options.end(),
                         [&name = name](const FormatOption &known) { return known.name == name; });
        if (option == format->options.end())
            return failure(format->name + " takes no option " + name);
        const Result<std::string> checked = allowedOptionValue(*option, value);
        if (!checked)
            return failure(name + ": " + checked.error());
        // Keeps the value as the check gives it back, which need not be spelled as in the file.
        settings.options[name] = checked.value();
    }
    return settings;
}

std::optional<ExportSettings> loadExportSettings(const std::string &file)
{
    // Never a named pipe or a device: opening one could wait for ever.
    struct stat info;
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const Result<std::string> bytes = readFileBytes(file, kSettingsByteLimit);
    if (!bytes)
        return std::nullopt;
    Result<ExportSettings> settings = parseExportSettings(bytes.value());
    // The parser's reason is dropped here, so a caller sees a damaged file just as a missing one.
    if (!settings)
        return std::nullopt;
    return std::move(settings).value();
}

Result<void> saveExportSettings(const std::string &file, const ExportSettings &settings)
{
    if (const Result<void> made = makeFolders(file); !made)
        return made;
    return writeFileSafely(file, exportSettingsText(settings));
}

} // namespace quillgrid
