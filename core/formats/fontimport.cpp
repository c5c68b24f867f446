#include "core/formats/fontimport.h"

#include "core/fileio/readfile.h"
#include "core/formats/fontfiles/gzipdata.h"
#include "core/formats/formatregistry.h"

#include <algorithm>
#include <utility>

namespace quillgrid {

namespace {

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isNamedFor(const FontFormat &format, const std::string &fileName)
{
    return std::any_of(
        format.suffixes.begin(), format.suffixes.end(),
        [&fileName](const std::string &suffix) { return endsWith(fileName, suffix); });
}

/**
 * The format without a sign of its own (the font file) that `fileName` names and whose exact
 * shape `data` has, unless --format names another; nullptr otherwise. Such a file is one
 * whatever its first glyph's bytes look like: 0x1F 0x8B is gzip's sign, 0x36 0x04 PSF's.
 */
const FontFormat *namedAndShaped(std::string_view data, const std::string &fileName,
                                 const OptionValues &options)
{
    const std::string chosen = optionValue(options, "format", "auto");
    for (const FontFormat *format : formatsFor(ImportUse)) {
        if (format->hasShape && (chosen == "auto" || chosen == format->name) &&
            isNamedFor(*format, fileName) && format->hasShape(data))
            return format;
    }
    return nullptr;
}

/// The format to read `data` as, or nullptr when none reads it.
const FontFormat *chooseFormat(std::string_view data, std::string fileName,
                               const OptionValues &options)
{
    const std::string chosen = optionValue(options, "format", "auto");
    if (chosen != "auto") {
        const FontFormat *format = findFormat(chosen);
        return format && format->canRead() ? format : nullptr;
    }
    const std::vector<const FontFormat *> formats = formatsFor(ImportUse);
    if (endsWith(fileName, ".gz"))
        fileName.resize(fileName.size() - 3);
    if (const FontFormat *format = namedAndShaped(data, fileName, options))
        return format;
    const auto named = [&fileName](const FontFormat *format) {
        return isNamedFor(*format, fileName);
    };
    // Formats that are not read are recognised too, to be refused.
    for (const FontFormat &format : fontFormats()) {
        if (format.recognises && format.recognises(data))
            return &format;
    }
    // A file of a format that has a sign of its own, named for it but without the sign, goes
    // to that format's reader too, which says what is wrong with it.
    const auto byName = std::find_if(formats.begin(), formats.end(), named);
    if (byName != formats.end())
        return *byName;
    for (const FontFormat *format : formats) {
        if (format->hasShape && format->hasShape(data))
            return format;
    }
    for (const FontFormat *format : formats) {
        if (format->readsUnclaimed)
            return format;
    }
    return nullptr;
}

std::string optionWords(const std::vector<FormatOption> &options)
{
    std::vector<std::string> names;
    for (const FormatOption &option : options)
        names.push_back("--" + option.name);
    return names.empty() ? "none" : wordList(names, "or");
}

} // namespace

Result<FontModel> ImportInput::read(const OptionValues &options) const
{
    if (mFileName.empty())
        return mFormat->read(mGiven ? *mGiven : mUnpacked, options);
    OptionValues withFile = options;
    withFile[kImportFileOption] = mFileName;
    return mFormat->read(mGiven ? *mGiven : mUnpacked, withFile);
}

Result<ImportInput> importInput(const std::string &bytes, const std::string &fileName,
                                const OptionValues &options)
{
    ImportInput input;
    input.mFileName = fileName;
    if (const FontFormat *format = namedAndShaped(bytes, fileName, options)) {
        input.mGiven = &bytes;
        input.mFormat = format;
        return input;
    }
    // One layer of gzip, as fonts are installed; the readers see plain bytes.
    if (isGzip(bytes)) {
        Result<std::string> unpacked = gunzip(bytes, kInputByteLimit);
        if (!unpacked)
            return failure(unpacked.error());
        input.mUnpacked = std::move(unpacked).value();
        // FreeType would open a second layer itself, beyond the limit above.
        if (isGzip(input.mUnpacked))
            return failure("Compressed twice: a gzip file inside a gzip file");
    } else {
        input.mGiven = &bytes;
    }
    const std::string &data = input.mGiven ? bytes : input.mUnpacked;
    // FreeType would also unpack compress (.Z) data itself, with no limit of ours.
    if (isCompressData(data))
        return failure("Compressed with compress (.Z): decompress it first");
    input.mFormat = chooseFormat(data, fileName, options);
    if (!input.mFormat)
        return failure("No format reads this file");
    if (!input.mFormat->canRead())
        return failure(input.mFormat->refusal);
    return input;
}

Result<FontModel> importFont(const std::string &bytes, const std::string &fileName,
                             const OptionValues &options)
{
    const Result<ImportInput> input = importInput(bytes, fileName, options);
    if (!input)
        return failure(input.error());
    return input.value().read(options);
}

const FontFormat *importFormat(const std::string &bytes, const std::string &fileName,
                               const OptionValues &options)
{
    const Result<ImportInput> input = importInput(bytes, fileName, options);
    return input ? &input.value().format() : nullptr;
}

Result<FontModel> loadAnyFont(const std::string &path, const OptionValues &options, FileKinds kinds)
{
    const Result<std::string> bytes = readInputFile(path, kinds);
    if (!bytes)
        return failure(bytes.error());
    return importFont(bytes.value(), path, options);
}

Result<void> checkReadOptions(const FontFormat &format, const OptionValues &options)
{
    for (const auto &[name, value] : options) {
        if (name == "format" || name == kImportFileOption)
            continue;
        const auto taken = std::find_if(
            format.readOptions.begin(), format.readOptions.end(),
            [&name = name](const FormatOption &option) { return option.name == name; });
        if (taken == format.readOptions.end())
            return failure("--" + name + ": not an option of the " + format.title +
                           " reader (it takes " + optionWords(format.readOptions) + ")");
        if (const Result<std::string> allowed = allowedOptionValue(*taken, value); !allowed)
            return failure("--" + name + ": " +
                           (taken->choices.empty() ? allowed.error()
                                                   : "the " + format.title + " reader takes " +
                                                         wordList(taken->choices, "or")));
    }
    return {};
}

} // namespace quillgrid
