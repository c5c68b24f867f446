#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>

namespace quillgrid {

/// True when `bytes` begin with the gzip magic number.
bool isGzip(const std::string &bytes);

/// True when `bytes` begin with the magic number of `compress` (.Z) data.
bool isCompressData(const std::string &bytes);

/**
 * Decompresses gzip data (several members in a row too). Fails with a reason on corrupt or
 * truncated data and when the result would exceed `byteLimit`.
 */
Result<std::string> gunzip(const std::string &bytes, std::size_t byteLimit);

} // namespace quillgrid
