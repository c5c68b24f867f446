#pragma once

#include "core/formats/sourcetables/includeresolver.h"
#include "core/formats/sourcetables/sourcelexer.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// One source line that holds numbers of a table.
struct TableLine
{
    int line = 0;
    /// The index of its first number in the table, and how many it holds.
    std::size_t first = 0;
    std::size_t count = 0;
    /// Its comments (joined by a space when there are several); a line may have an empty one.
    bool commented = false;
    std::string comment;
};

/**
 * An array initialiser of a C file, or the data lines under one label of an assembler file.
 *
 * Only the first kTableValueLimit numbers are kept; `total` counts them all. A number may be
 * an integer literal or, in C, a constant expression of literals and macros (`B8(01110)`,
 * `X | _ << 1`, `-16`, `(uint8_t)0xF0`), evaluated as the preprocessor does; a negative one
 * is the byte of its bits, down to -255. A table that holds anything else, or a number above
 * kTableValueMaximum, has the first such fault in `error`, with its line, and its numbers stop
 * there.
 */
struct SourceTable
{
    std::string name;
    int line = 0;
    std::size_t total = 0;
    std::uint32_t largest = 0;
    std::vector<std::uint16_t> values;
    std::vector<TableLine> lines;
    /// C: the sizes of the inner `{ ... }` groups, and whether every number is in one.
    std::vector<std::size_t> groups;
    bool allInGroups = true;
    /// C: the array's declared bounds, 0 where none is written as a number (`[]`, `[N_CHARS]`).
    /// Values left out of a bound are zeros, as C fills them in: an array declared `[8]` with 7
    /// numbers ends in a zero, and a group `{}` of one declared `[][8]` holds 8 zeros.
    std::vector<std::size_t> bounds;
    std::string error;
    /// The first number above 255, as a reader of bytes refuses it, with its line; empty when
    /// there is none (see byteTable()).
    std::string aboveByte;
};

/// The largest number a table keeps: a 16-bit word.
constexpr std::uint32_t kTableValueMaximum = 0xFFFF;

/// More numbers than any table of 256 glyphs holds, in the largest of its forms (a flat list
/// of 5 x 8 pixels a glyph) and a header; later ones are counted, not kept.
constexpr std::size_t kTableValueLimit = std::size_t(kGlyphPositions) * 40 + 16;

/// `table` as a reader of bytes sees it: one with a number above 255 has that number's fault
/// (aboveByte) as its error.
SourceTable byteTable(SourceTable table);

/// More tables than a source file of fonts holds; a file of more is refused, unread.
constexpr std::size_t kTableCountLimit = 65536;

/// Takes a table the scan found; false when the scan should end there, as what it has found
/// already decides the read.
using TableSink = std::function<bool(SourceTable &&)>;

/**
 * Finds the tables of a source file, in file order, and hands each to `found` once it ends,
 * until `found` returns false. With `conditionals`, only the lines a C compiler compiles count
 * (see Lexer), and with `includes` too the files of `#include "name"` are read where they are
 * included (see Lexer::followIncludes()). Fails only on a comment that does not end, a directive
 * the conditionals refuse or a table beyond the first kTableCountLimit, with its line, before the
 * scan was ended.
 */
Result<void> scanSourceTables(std::string_view text, SourceLanguage language,
                              const TableSink &found, Conditionals *conditionals = nullptr,
                              const IncludeResolver *includes = nullptr);

} // namespace quillgrid
