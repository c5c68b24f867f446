#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace quillgrid {
struct RgbImage;
}

// The one place where the core's byte strings and pictures meet Qt's.
namespace quillgrid::qt {

/// Bytes as the user reads them: UTF-8 where the bytes are valid UTF-8, one character per
/// byte (Latin-1) otherwise. No byte is dropped: a BOM, a NUL or a carriage return stays.
QString toQString(const std::string &bytes);

/// A message of the system or the C library (strerror(), an exception's what()), which is in
/// the locale's encoding.
QString fromSystem(const std::string &message);

/// Text typed over `previous` back to bytes: `previous` itself when the text is unchanged,
/// else in the encoding toQString chose for `previous` (Latin-1 while every character fits
/// there), else UTF-8.
std::string toBytes(const QString &text, const std::string &previous = {});

/// A file name as the file system takes it.
std::string toLocalPath(const QString &path);

/// A picture of the core as Qt draws it (a copy).
QImage toQImage(const RgbImage &image);

} // namespace quillgrid::qt
