/*
 * Converts text, paths and pictures between byte strings and Qt's types. Bytes are read as UTF-8
 * or, failing that, as Latin-1; on the way back the previous bytes decide the encoding.
 */
#include "ui/qtcompat.h"

#include "core/formats/pictures/rgbimage.h"

#include <QFile>
#include <QStringDecoder>

namespace quillgrid::qt {

namespace {

bool decodeUtf8(const std::string &bytes, QString *text)
{
    // Stateless makes a sequence cut short at the end an error; ConvertInitialBom keeps a leading
    // BOM in the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    *text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

bool fitsLatin1(const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() > 0xFF)
            return false;
    }
    return true;
}

std::string toStdString(const QByteArray &bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

QString toQString(const std::string &bytes)
{
    QString text;
    if (decodeUtf8(bytes, &text))
        return text;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QString fromSystem(const std::string &message)
{
    return QString::fromLocal8Bit(message.c_str());
}

std::string toBytes(const QString &text, const std::string &previous)
{
    QString previousText;
    const bool previousIsUtf8 = decodeUtf8(previous, &previousText);
    if (!previousIsUtf8)
        previousText = QString::fromLatin1(previous.data(), qsizetype(previous.size()));
    if (text == previousText)
        return previous;
    // With previous byte E9, "é" edited to "éa" stays Latin-1 (E9 61); adding "€" (U+20AC) turns
    // the whole text into UTF-8.
    if (!previousIsUtf8 && fitsLatin1(text))
        return toStdString(text.toLatin1());
    return toStdString(text.toUtf8());
}

std::string toLocalPath(const QString &path)
{
    return toStdString(QFile::encodeName(path));
}

QImage toQImage(const RgbImage &image)
{
    // Rows are packed: width 5 takes 15 bytes, where QImage would otherwise assume 16.
    const QImage view(image.pixels.data(), image.width, image.height, image.width * 3,
                      QImage::Format_RGB888);
    // The view only borrows the pixels of `image`; the deep copy outlives them.
    return view.copy();
}

} // namespace quillgrid::qt
