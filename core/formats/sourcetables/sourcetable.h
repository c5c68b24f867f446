#pragma once

#include "core/formats/fontformat.h"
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
 *  - `table`: the array or label to read; default the first that holds numbers. Without it,
 *    when that one holds 8 numbers and more such follow, each of them is one glyph in rows
 *    layout, described by its name (custom characters of a character LCD).
 *  - `layout`: "columns", "rows" or "auto" (default), see importLayoutOption().
 *  - `first`: the position of the first glyph, 0 .. 255.
 * A line that holds one glyph's numbers and a comment gives that glyph its description; a table
 * of one glyph without one is described by its name.
 */
Result<FontModel> readSourceTable(const std::string &bytes, const OptionValues &options,
                                  SourceLanguage language);

// The options of `import` that the source-table readers take.
FormatOption importLayoutOption();
FormatOption firstPositionOption();
/// `--skip N`: numbers (or a binary's bytes) before the glyphs; read by every reader of tables.
FormatOption headerSkipOption();
FormatOption tableChoiceOption();
std::vector<FormatOption> sourceTableReadOptions();

} // namespace quillgrid
