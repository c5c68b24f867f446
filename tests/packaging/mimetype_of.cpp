// Prints the MIME type that the shared MIME database gives a file name, and its comment:
// the same lookup a file manager makes.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: mimetype_of FILE\n";
        return 2;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[1]),
                                                           QMimeDatabase::MatchExtension);
    QTextStream(stdout) << type.name() << '\n' << type.comment() << '\n';
    return 0;
}
