// The file dialogs keep nothing between runs and never block on special folders.
#include "uitest.h"

#include "ui/mainwindow/tform1.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

/// The user's configuration folder for this run, made before the application reads it.
QTemporaryDir *configHome()
{
    static QTemporaryDir dir;
    return &dir;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

/// Shows the next file dialog in `folder`, waits until it has listed it, then cancels it.
void browseThenCancel(const QString &folder, bool *listed)
{
    whenModalOpens([folder, listed](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        QSignalSpy loaded(dialog->findChild<QFileSystemModel *>(),
                          &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder);
        *listed = loaded.wait(10000) || !loaded.isEmpty();
        // Paint the listing now, icons and types included: that is where a special file
        // could block.
        QCoreApplication::processEvents();
        static_cast<void>(dialog->grab());
        dialog->reject();
        return true;
    });
}

} // namespace

class tst_FileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void nothingIsWrittenToTheUserConfiguration();
    void specialFoldersAreListedWithoutBlocking_data();
    void specialFoldersAreListedWithoutBlocking();
    void dialogsStartInTheCurrentFolder();
};

void tst_FileDialogs::nothingIsWrittenToTheUserConfiguration()
{
    auto window = std::make_unique<TForm1>();
    window->show();
    for (const char *action : {"Open1", "Saveas1"}) {
        bool listed = false;
        browseThenCancel(configHome()->path(), &listed);
        triggerMenu(window.get(), action);
        QVERIFY(listed);
    }
    window.reset(); // the dialogs go with the window
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(filesUnder(configHome()->path()), QStringList());
}

void tst_FileDialogs::specialFoldersAreListedWithoutBlocking_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("/proc") << "/proc";
    QTest::newRow("/dev") << "/dev";
}

void tst_FileDialogs::specialFoldersAreListedWithoutBlocking()
{
    QFETCH(QString, folder);
    TForm1 window;
    window.show();
    bool listed = false;
    browseThenCancel(folder, &listed);
    triggerMenu(&window, "Saveas1");
    QVERIFY(listed);
}

void tst_FileDialogs::dialogsStartInTheCurrentFolder()
{
    QTemporaryDir here;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(here.path()));
    TForm1 window;
    window.show();
    QString shown;
    whenModalOpens<QFileDialog>([&shown](QFileDialog *dialog) {
        shown = dialog->directory().absolutePath();
        dialog->reject();
    });
    triggerMenu(&window, "Open1");
    QDir::setCurrent(previous);
    QCOMPARE(shown, here.path());
}

int main(int argc, char *argv[])
{
    // Qt's file dialog would keep its history there.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()->path()));
    quillgrid::Application app(argc, argv);
    tst_FileDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialogs.moc"
