#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/tablelayout.h"
#include "core/formats/sourcetables/tablescanner.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/**
 * Reads a font from a source table, as the `c` and `asm` formats do. Options:
 *  - `table`: the array or label to read. Without it, the one table that makes glyphs (as
 *    tableReading() decides); several are refused with their names. Two tables or more of one
 *    glyph's rows each (8 numbers; 7 in assembler, the bottom row blank), the first before any
 *    other table that makes glyphs, are one glyph each, described by its name (custom
 *    characters of a character LCD, a label per glyph), rows or rows-msb by their bits.
 *  - `layout`: an ImportLayout by name, see importLayoutOption(); `width`, `height` and `word`
 *     its box (see glyphBoxOf()): with `word` 16, numbers up to 0xFFFF.
 *  - `first`: the position of the first glyph, 0 .. 255; default the first code a header or
 *    Zephyr's FONT_ENTRY_DEFINE names, else 0.
 *  - `skip`: numbers before the first glyph; default those of a header tableReading() knows.
 * A line that holds one glyph's numbers and a comment gives that glyph its description (a
 * leading "0x41" that is its position left out); a table of one glyph without one is described
 * by its name. A font read notes (addImportNote()) a header it took and each table it left
 * out, with why. In C, the numbers may be expressions of macros, and `includes` gives the files
 * that `#include "name"` names (see scanSourceTables()).
 */
Result<FontModel> readSourceTable(const std::string &bytes, const OptionValues &options,
                                  SourceLanguage language,
                                  const IncludeResolver *includes = nullptr);

// The options of `import` that the source-table readers take.
FormatOption importLayoutOption();
FormatOption firstPositionOption();
/// `--skip N`: numbers (or a binary's bytes) before the glyphs; read by every reader of tables.
FormatOption headerSkipOption();
FormatOption tableChoiceOption();
std::vector<FormatOption> sourceTableReadOptions();

} // namespace quillgrid
