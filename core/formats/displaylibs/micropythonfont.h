#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>

namespace quillgrid {

/**
 * A description as the text of a Python comment: printable ASCII and UTF-8 characters as they
 * are, a backslash doubled, and as \xNN each byte of everything else: controls (CR and NUL end
 * or break a line of Python), bytes that are no UTF-8 (CPython refuses them in a source file),
 * C1 controls, the bidirectional marks, embeddings, overrides and isolates, the line and
 * paragraph separators and the byte order mark.
 */
std::string pythonCommentText(const std::string &description);

/**
 * Writes positions range.first .. range.last of `font` as a Python module for MicroPython's
 * framebuf, after the export banner in # comments:
 *
 *     WIDTH = 5
 *     HEIGHT = 8
 *     FIRST = 32
 *     LAST = 126
 *     FONT = (
 *         b'\x00\x00\x00\x00\x00'  # 0x20 <description>
 *         ...
 *     )
 *
 * FONT holds five column bytes per glyph, bit 0 the top row (framebuf.MONO_VLSB): glyph
 * FIRST + i is FONT[5 * i:5 * i + 5]. Descriptions as pythonCommentText() gives them.
 * Returns false when the stream failed.
 */
bool writeMicroPythonFont(std::ostream &out, const FontModel &font, PositionRange range);

/// The module as the export "micropython" writes it: options first and last, by default the
/// first and the last used position.
FontFormat microPythonFormat();

} // namespace quillgrid
