#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>
#include <string_view>

namespace quillgrid {

/**
 * Reads a font from a Python module (MicroPython, CircuitPython), as the `micropython` format
 * does. The font is the first assignment of the module (a statement in column 0) whose value
 * is data, or the one `table` names:
 *
 *  - a dict keyed by character or code: `'A': [0x7C, 0x12, 0x11, 0x12, 0x7C]`,
 *    `65: bytes([...])`, `"\x41": b'...'`; each key's glyph at its position, described by
 *    its character (Latin-1);
 *  - a list, tuple, `bytes`, `bytearray`, `memoryview` or `array('B', ...)` of numbers or
 *    bytes literals, nested or joined, five column bytes a glyph (bit 0 the top row): after
 *    `skip` numbers, from position `first`, else the module's FIRST, else 0. A line that holds
 *    one glyph and a comment describes it; a comment `# 0x41 text`, as the export writes it,
 *    gives `text` with its \xNN and \\ escapes undone.
 *
 * WIDTH, HEIGHT, FIRST and LAST are set to integer literals, if at all, an expression refused
 * with its name; WIDTH must be 5 and HEIGHT at most 8 where the module sets them; with FIRST
 * and LAST it must hold LAST - FIRST + 1 glyphs. Anything else in the module is skipped.
 */
Result<FontModel> readPythonFont(const std::string &bytes, const OptionValues &options);

/**
 * True when `bytes` look like a Python module of data: a line in column 0 that assigns a
 * name `{`, `[`, `(`, a bytes literal, `bytes(`, `bytearray(` or `array(` without a `;` at its
 * end, no NUL byte, and no C preprocessor line (`#include`, `#define`, `#if`, `#pragma`).
 */
bool recognisesPythonFont(std::string_view bytes);

} // namespace quillgrid
