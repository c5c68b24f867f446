#pragma once

#include "ui/mainwindow/fontsource.h"

#include <string>

class TForm1;

namespace quillgrid {

/**
 * Opens or imports the font file at `localPath` in `form`, as a file from outside the editor
 * (the command line, a drop) comes in. The path is in the bytes the file system takes, which
 * need not be UTF-8: a name from the command line reaches open() as it was given.
 *
 * A name ending in ".qgx", in any case (as the desktop's MIME type matches it), is a
 * Quillgrid font and opens as File > Open opens it; the font file has no magic number, so
 * its name is all there is to go by. Any other file is imported with the default options of
 * the format that reads it; `source` says where it came from (a drop is asked about, see
 * TForm1::setReplaceGuard). Either way the current directory becomes the file's folder first,
 * as in Open, so that exports land beside the font. Returns whether the font was replaced.
 */
bool openFontFromOutside(TForm1 &form, const std::string &localPath,
                         FontSource source = FontSource::Open);

/// Lets one local file dropped on the main window open or import (see openFontFromOutside).
/// Several files, a URL that is not a local file, a folder or text are refused.
void acceptFontFileDrops(TForm1 &form);

} // namespace quillgrid
