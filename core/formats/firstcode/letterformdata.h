#pragma once

#include "core/model/glyph.h"

#include <cstddef>

namespace quillgrid {

/// A printable ASCII character as a reference font draws it.
struct Letterform
{
    char character;
    Glyph glyph;
};

/// The printable ASCII characters, '!' to '~'.
constexpr std::size_t kLetterformCount = 94;

/// misc-fixed 4 x 6 and 5 x 7 of xfonts-base, as letterformdata.cpp holds them (made by
/// scripts/generate-letterforms), top left in the cell.
extern const Letterform kMiscFixed4x6[kLetterformCount];
extern const Letterform kMiscFixed5x7[kLetterformCount];

} // namespace quillgrid
