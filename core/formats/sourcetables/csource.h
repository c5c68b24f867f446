#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/bytelayout.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>

namespace quillgrid {

/// What the C export takes; the defaults are the export dialog's and the command line's.
struct CSourceOptions
{
    std::string tableName = "fonts";
    std::string tableType = "char";
    ByteLayout layout = ByteLayout::Columns;
    /// Glyphs to write; 0: the font's GlyphCount.
    int count = 0;
    /// The position of the first glyph written.
    int first = 0;
};

/**
 * Writes glyphs of `font` from position `first` on (as many as tableGlyphCount() counts) as
 * one C array initialiser:
 *
 *     // Fonts designed with
 *     // Tolvek! Quillgrid
 *     // <web address>
 *     char fonts [] = {
 *     0x00, 0x00, 0x00, 0x00, 0x00, // A
 *     0x7E, 0x11, 0x11, 0x11, 0x7E};// <description of the last glyph>
 *
 * The table type and name go into the declaration line unchanged. Every line ends in a
 * single line feed, the last one included. Descriptions are written as commentText() gives
 * them. Layout Rows writes eight row bytes per glyph line in place of the five columns.
 * Returns false when the stream failed.
 */
bool writeCSource(std::ostream &out, const FontModel &font, const CSourceOptions &options = {});

/// The C export as the command line names it ("c") and takes its options.
FontFormat cSourceFormat();

} // namespace quillgrid
