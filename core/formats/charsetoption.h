#pragma once

#include "core/formats/fontformat.h"
#include "core/model/charset.h"

namespace quillgrid {

/// The character set of a font's positions, "charset": one of Charset::names(), latin1 the
/// default.
FormatOption charsetOption();

/// The set named by option "charset", Latin-1 when it was left out.
Result<Charset> charsetOf(const OptionValues &values);

} // namespace quillgrid
