#pragma once

#include <QString>

namespace quillgrid {

/**
 * A one-line field's text after an edit, with each line break (CR LF, LF or CR) in the text
 * the edit inserted turned into one space; text that was there before is kept as it was.
 *
 * `before` and `after` are the field's text before and after the edit, and `cursor` its
 * cursor after it, which stands right after whatever was inserted. `cursorAfterJoin` gets
 * where that place is in the result.
 */
QString joinInsertedLineBreaks(const QString &before, const QString &after, int cursor,
                               int *cursorAfterJoin);

} // namespace quillgrid
