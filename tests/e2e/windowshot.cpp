// Writes a picture of an X window as the screen shows it, or of a rectangle of it (the root
// window 0 and a window's frame, say):
//   windowshot WINDOW_ID OUT.png [X Y WIDTH HEIGHT]
// The README's pictures are taken with it from the running editor.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: windowshot WINDOW_ID OUT.png [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    bool ok = false;
    const WId window = QString::fromLatin1(argv[1]).toULongLong(&ok, 0);
    int rect[4] = {0, 0, -1, -1};
    for (int i = 0; ok && argc == 7 && i < 4; ++i)
        rect[i] = QString::fromLatin1(argv[3 + i]).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "windowshot: not a number among the arguments\n");
        return 2;
    }
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window, rect[0], rect[1],
                                                                         rect[2], rect[3]);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "windowshot: cannot take or save the picture\n");
        return 1;
    }
    return 0;
}
