#pragma once

#include <cstddef>
#include <string>

namespace quillgrid {

/// True when `bytes` begin with the gzip magic number.
bool isGzip(const std::string &bytes);

/**
 * Decompresses gzip data (several members in a row too) into `out`. Fails with a reason in
 * `error` on corrupt or truncated data and when the result would exceed `byteLimit`.
 */
bool gunzip(const std::string &bytes, std::size_t byteLimit, std::string &out, std::string &error);

} // namespace quillgrid
