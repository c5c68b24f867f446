/*
 * Replaces line breaks with spaces in just the part of a text that an edit added, found by
 * comparing the texts before and after.
 */
#include "ui/editing/pastedtext.h"

#include <algorithm>

namespace quillgrid {

QString joinInsertedLineBreaks(const QString &before, const QString &after, int cursor,
                               int *cursorAfterJoin)
{
    // The inserted run is what lies between the longest common ends; it ends at the cursor.
    const qsizetype maxSuffix = std::min(before.size(), after.size() - cursor);
    qsizetype suffix = 0;
    while (suffix < maxSuffix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // The suffix is taken off so that the two ends cannot overlap. From "ab" to "aXb" with the
    // cursor at 2, both are 1 and "X" is the insertion.
    const qsizetype maxPrefix = std::min(before.size(), after.size()) - suffix;
    qsizetype prefix = 0;
    while (prefix < maxPrefix && before[prefix] == after[prefix])
        ++prefix;

    QString inserted = after.mid(prefix, after.size() - suffix - prefix);
    // The pair goes first, or CR LF would become two spaces.
    inserted.replace(QLatin1String("\r\n"), QLatin1String(" "));
    inserted.replace(QLatin1Char('\r'), QLatin1Char(' '));
    inserted.replace(QLatin1Char('\n'), QLatin1Char(' '));
    *cursorAfterJoin = int(prefix + inserted.size());
    return after.left(prefix) + inserted + after.right(suffix);
}

} // namespace quillgrid
