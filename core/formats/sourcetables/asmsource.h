#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/bytelayout.h"
#include "core/model/fontmodel.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace quillgrid {

/// The data directive that opens each line of the table.
enum class AsmDirective { DotDb, DotData, Db };

constexpr Named<AsmDirective> kAsmDirectiveNames[] = {
    {AsmDirective::DotDb, ".db"},
    {AsmDirective::DotData, ".data"},
    {AsmDirective::Db, "DB"},
};

/// How a byte is written: "7Eh" (HexSuffix) or "0x7E" (HexPrefix).
enum class AsmNumbers { HexSuffix, HexPrefix };

constexpr Named<AsmNumbers> kAsmNumbersNames[] = {
    {AsmNumbers::HexSuffix, "00h"},
    {AsmNumbers::HexPrefix, "0x00"},
};

/// What the assembler export takes; the defaults are the export dialog's and the command
/// line's.
struct AsmSourceOptions
{
    std::string tableName = "fonts";
    AsmDirective directive = AsmDirective::DotDb;
    AsmNumbers numbers = AsmNumbers::HexSuffix;
    ByteLayout layout = ByteLayout::Columns;
    /// Glyphs to write; 0: the font's GlyphCount.
    int count = 0;
    /// The position of the first glyph written.
    int first = 0;
};

/**
 * One byte in a number style: HexPrefix gives "0x7E", HexSuffix "7Eh" and "0ABh" (a leading
 * zero when the first digit is a letter, so that assemblers do not read a symbol).
 */
std::string asmNumber(std::uint8_t byte, AsmNumbers numbers);

/**
 * Writes glyphs of `font` from position `first` on (as many as tableGlyphCount() counts) as
 * a data table under a label:
 *
 *     ; Fonts designed with
 *     ; Tolvek! Quillgrid
 *     ; <web address>
 *     fonts:
 *     .db 00h, 00h, 00h, 00h, 00h  ; A
 *     .db 7Eh, 11h, 11h, 11h, 7Eh  ; <description of the last glyph>
 *
 * The table name goes in unchanged; numbers as asmNumber() gives them. Lines are separated by
 * line feeds and the last line has none. Descriptions are written as commentText() gives them;
 * one that would make its line longer than 4 095 bytes, which avra refuses, goes on in comment
 * lines of its own ("; ...") after it, each as long as that allows. Layout Rows writes eight row
 * bytes per data line in place of the five columns. Returns false when the stream failed.
 */
bool writeAsmSource(std::ostream &out, const FontModel &font, const AsmSourceOptions &options = {});

/// The assembler export as the command line names it ("asm") and takes its options.
FontFormat asmSourceFormat();

} // namespace quillgrid
