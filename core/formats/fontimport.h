#pragma once

#include "core/fileio/readfile.h"
#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/**
 * A font of some format as importFont() reads it: its bytes, unpacked from one layer of gzip,
 * and the format chosen for them, so that a front end can hold the options given against that
 * format's reader before it reads.
 */
class ImportInput
{
public:
    const FontFormat &format() const { return *mFormat; }
    /// What the format's reader makes of the bytes with `options`.
    Result<FontModel> read(const OptionValues &options) const;

private:
    friend Result<ImportInput> importInput(const std::string &bytes, const std::string &fileName,
                                           const OptionValues &options);

    /// The bytes given, which must outlive this; nullptr when they were unpacked.
    const std::string *mGiven = nullptr;
    std::string mUnpacked;
    const FontFormat *mFormat = nullptr;
    /// The file the bytes are of, which the reader is told (kImportFileOption).
    std::string mFileName;
};

/**
 * The input importFont() reads: `bytes` (which must outlive it) unpacked and the format chosen,
 * as described there. Fails on a gzip file that does not unpack or holds another, on compress
 * (.Z) data, and when no format reads the bytes.
 */
Result<ImportInput> importInput(const std::string &bytes, const std::string &fileName = {},
                                const OptionValues &options = {});

/**
 * Builds a font from the bytes of a font file of any format, gzip-compressed or not.
 *
 * The format is `options["format"]` when that names one (not "auto"); else the first that
 * recognises the bytes, else the one whose file name suffix `fileName` has (".gz" aside), else
 * the font file when the bytes have its shape, else FreeType's. The other options go to that
 * format's reader. Bytes that a format without a reader recognises are refused with its
 * refusal.
 *
 * By default position p (0 .. 254, what a font file holds) gets the font's glyph for code
 * point p, read as Latin-1; a PSF font without a Unicode table gives its glyph p. A position
 * that gets a glyph is described by its character in UTF-8 when that is printable. Glyphs are
 * aligned on the font's ascent: row 0 is the top of the cell, and every lit pixel must fall
 * into columns 0 .. 4 and rows 0 .. 7, or the font is refused with its cell size named.
 * What the reader says beside the font goes to the ImportNotes alive, if any.
 */
Result<FontModel> importFont(const std::string &bytes, const std::string &fileName = {},
                             const OptionValues &options = {});

/// The format importFont() would read `bytes` with, as it chooses it; nullptr when none
/// would, or the bytes do not unpack.
const FontFormat *importFormat(const std::string &bytes, const std::string &fileName = {},
                               const OptionValues &options = {});

/**
 * The font in the file at `path`, of any format: the file read as readInputFile() reads it,
 * then importFont(). What every command that takes a font reads it with.
 */
Result<FontModel> loadAnyFont(const std::string &path, const OptionValues &options = {},
                              FileKinds kinds = FileKinds::Any);

/**
 * Refuses an option of `options` that the reader of `format` does not take, or a value it does
 * not allow, naming it: "--first: not an option of the Quillgrid text reader (it takes none)".
 * "format" is the import's own, taken by every reader.
 */
Result<void> checkReadOptions(const FontFormat &format, const OptionValues &options);

} // namespace quillgrid
