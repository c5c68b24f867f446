#include "core/formats/fontimport.h"

#include "core/fileio/readfile.h"
#include "core/formats/fontfiles/gzipdata.h"
#include "core/formats/formatregistry.h"

#include <utility>

namespace quillgrid {

namespace {

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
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
    // Formats that are not read are recognised too, to be refused.
    for (const FontFormat &format : fontFormats()) {
        if (format.recognises && format.recognises(data))
            return &format;
    }
    const std::vector<const FontFormat *> formats = formatsFor(ImportUse);
    if (endsWith(fileName, ".gz"))
        fileName.resize(fileName.size() - 3);
    // A file of a format that has a sign of its own, named for it but without the sign, goes
    // to that format's reader too, which says what is wrong with it.
    for (const FontFormat *format : formats) {
        for (const std::string &suffix : format->suffixes) {
            if (endsWith(fileName, suffix))
                return format;
        }
    }
    for (const FontFormat *format : formats) {
        if (format->readsUnclaimed)
            return format;
    }
    return nullptr;
}

} // namespace

const FontFormat *importFormat(const std::string &bytes, const std::string &fileName,
                               const OptionValues &options)
{
    const FontFormat *format = nullptr;
    if (!isGzip(bytes)) {
        format = chooseFormat(bytes, fileName, options);
    } else if (const Result<std::string> unpacked = gunzip(bytes, kInputByteLimit)) {
        format = chooseFormat(unpacked.value(), fileName, options);
    }
    return format && format->canRead() ? format : nullptr;
}

Result<FontModel> importFont(const std::string &bytes, const std::string &fileName,
                             const OptionValues &options)
{
    // One layer of gzip, as fonts are installed; the readers below see plain bytes.
    const bool packed = isGzip(bytes);
    std::string plain;
    if (packed) {
        Result<std::string> unpacked = gunzip(bytes, kInputByteLimit);
        if (!unpacked)
            return failure(unpacked.error());
        plain = std::move(unpacked).value();
        // FreeType would open a second layer itself, beyond the limit above.
        if (isGzip(plain))
            return failure("Compressed twice: a gzip file inside a gzip file");
    }
    const std::string &data = packed ? plain : bytes;
    // FreeType would also unpack compress (.Z) data itself, with no limit of ours.
    if (isCompressData(data))
        return failure("Compressed with compress (.Z): decompress it first");
    const FontFormat *format = chooseFormat(data, fileName, options);
    if (!format)
        return failure("No format reads this file");
    if (!format->canRead())
        return failure(format->refusal);
    return format->read(data, options);
}

} // namespace quillgrid
