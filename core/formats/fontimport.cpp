#include "core/formats/fontimport.h"

#include "core/fileio/readfile.h"
#include "core/formats/formatregistry.h"
#include "core/formats/gzipdata.h"

namespace quillgrid {

Result<FontModel> importFont(const std::string &bytes)
{
    // One layer of gzip, as fonts are installed; the readers below see plain bytes.
    std::string plain;
    if (isGzip(bytes)) {
        Result<std::string> unpacked = gunzip(bytes, kInputByteLimit);
        if (!unpacked)
            return failure(unpacked.error());
        plain = std::move(unpacked).value();
        // FreeType would open a second layer itself, beyond the limit above.
        if (isGzip(plain))
            return failure("Compressed twice: a gzip file inside a gzip file");
    }
    const std::string &data = isGzip(bytes) ? plain : bytes;
    // FreeType would also unpack compress (.Z) data itself, with no limit of ours.
    if (data.size() >= 2 && data[0] == '\x1F' && data[1] == '\x9D')
        return failure("Compressed with compress (.Z): decompress it first");
    const FontFormat *lastResort = nullptr;
    for (const FontFormat *format : formatsFor(ImportUse)) {
        if (!format->recognises) {
            if (!lastResort)
                lastResort = format;
        } else if (format->recognises(data)) {
            return format->read(data);
        }
    }
    return lastResort->read(data);
}

} // namespace quillgrid
