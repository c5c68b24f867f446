/*
 * Recognises gzip and compress data by their first two bytes, and inflates gzip data into a string
 * through zlib. The loop in gunzip empties a fixed buffer into the result round by round and
 * resets the decoder for a further member. Errors leave the loop by break rather than return, so
 * that inflateEnd still frees zlib's state.
 */
#include "core/formats/fontfiles/gzipdata.h"

#include <zlib.h>

#include <algorithm>

namespace quillgrid {

bool isGzip(const std::string &bytes)
{
    return bytes.size() >= 2 && bytes[0] == '\x1F' && bytes[1] == '\x8B';
}

bool isCompressData(const std::string &bytes)
{
    return bytes.size() >= 2 && bytes[0] == '\x1F' && bytes[1] == '\x9D';
}

Result<std::string> gunzip(const std::string &bytes, std::size_t byteLimit)
{
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip wrapper, not a raw zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return failure("Cannot start decompression");
    std::string out;
    std::string error;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());

    char buffer[65536];
    int status = Z_OK;
    while (status != Z_STREAM_END || stream.avail_in > 0) {
        // Zero bytes after a member are padding (tape blocks, disk images), as gzip -d takes them.
        if (status == Z_STREAM_END && std::all_of(stream.next_in, stream.next_in + stream.avail_in,
                                                  [](Bytef byte) { return byte == 0; }))
            break;
        if (status == Z_STREAM_END && inflateReset(&stream) != Z_OK)
            break;
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            // The output buffer is empty at the start of a round, so no progress means the input
            // ran out before the member ended. Empty input ends here too.
            error = status == Z_BUF_ERROR ? "Truncated gzip data" : "Corrupt gzip data";
            break;
        }
        const std::size_t produced = sizeof buffer - stream.avail_out;
        // Tested before appending, so the result stays within the limit; exactly byteLimit bytes
        // are accepted.
        if (out.size() + produced > byteLimit) {
            error = "Too large once decompressed";
            break;
        }
        out.append(buffer, produced);
    }
    inflateEnd(&stream);
    if (!error.empty())
        return failure(error);
    return out;
}

} // namespace quillgrid
