// A font file dropped on the main window opens or is imported; any other drop changes nothing.
#include "uitest.h"

#include "core/formats/quillgrid/fontfile.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <sstream>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

// One character, 'A': the top row lit, and the left pixel of the row above the baseline.
constexpr char kBdf[] = "STARTFONT 2.1\n"
                        "FONT -misc-drop-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
                        "SIZE 8 75 75\n"
                        "FONTBOUNDINGBOX 5 8 0 -1\n"
                        "STARTPROPERTIES 4\n"
                        "FONT_ASCENT 7\n"
                        "FONT_DESCENT 1\n"
                        "CHARSET_REGISTRY \"ISO10646\"\n"
                        "CHARSET_ENCODING \"1\"\n"
                        "ENDPROPERTIES\n"
                        "CHARS 1\n"
                        "STARTCHAR A\n"
                        "ENCODING 65\n"
                        "SWIDTH 750 0\n"
                        "DWIDTH 6 0\n"
                        "BBX 5 7 0 0\n"
                        "BITMAP\nF8\n00\n00\n00\n00\n00\n80\n"
                        "ENDCHAR\n"
                        "ENDFONT\n";

// A failed check here returns from this helper, not from the calling test. The file is closed, and
// so flushed, when `file` goes out of scope, before the caller uses the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray fontFileBytes(const FontModel &font)
{
    std::ostringstream out;
    static_cast<void>(writeFontFile(out, font));
    return QByteArray::fromStdString(out.str());
}

QMimeData *urlData(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

/// Drags `data` over `target` and drops it there, as Qt delivers a drop to a widget; tells
/// whether the drag was welcomed and the drop taken, and as what.
struct DropResult
{
    bool entered = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Sends enter, move and drop synchronously, in that order, since Qt settles at the enter which
// widget takes the drag. All three events point at `data`, which stays the caller's and must
// outlive the call. By default the source offers copy, move and link together, leaving the choice
// to the target; a test can narrow that through `actions`.
DropResult drop(QWidget *target, const QMimeData *data,
                Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(centre, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropEvent(QPointF(centre), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    // Drag events start out ignored, so an accepted flag means that a handler took the event. A
    // welcome needs both the enter and the move: a widget that refuses either counts as not
    // entered.
    return {enter.isAccepted() && move.isAccepted(), dropEvent.isAccepted(),
            dropEvent.dropAction()};
}

} // namespace

// Qt Test runs init and cleanup around each data row, so a row gets its own window and temporary
// folder. The current directory belongs to the whole process, and opening a font changes it, so it
// has to be put back by hand.
class tst_FontFileDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void droppedFontFileOpensAsOpenDoes_data();
    void droppedFontFileOpensAsOpenDoes();
    void droppedBdfIsImported();
    void otherDropsChangeNothing_data();
    void otherDropsChangeNothing();
    void descriptionFieldStillTakesText();

private:
    QString status() const { return mWindow->statusBar()->findChild<QLabel *>()->text(); }
    QString description() const { return child<QLineEdit>(mWindow.get(), "EFontDescr")->text(); }

    std::unique_ptr<TForm1> mWindow;
    std::unique_ptr<QTemporaryDir> mTemp;
    QString mStartDir;
};

void tst_FontFileDrop::init()
{
    mTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(mTemp->isValid());
    mStartDir = QDir::currentPath();
    mWindow = createMainWindow();
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
}

void tst_FontFileDrop::cleanup()
{
    // The window goes first, while its folder still exists. The current directory may be the
    // temporary folder after an open, so the process leaves it before the folder is removed; some
    // platforms refuse to delete a directory in use.
    mWindow.reset();
    QDir::setCurrent(mStartDir);
    mTemp.reset();
}

void tst_FontFileDrop::droppedFontFileOpensAsOpenDoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("font.qgx") << QStringLiteral("font.qgx");
    // The desktop's MIME type takes the suffix in any case.
    QTest::newRow("FONT.QGX") << QStringLiteral("FONT.QGX");
}

void tst_FontFileDrop::droppedFontFileOpensAsOpenDoes()
{
    QFETCH(QString, name);
    FontModel font;
    font.setGlyph(0, {1, 2, 3, 4, 5});
    font.Descriptions[0] = "dropped";
    font.setGlyph(9, {9, 9, 9, 9, 9});
    const QString path = mTemp->filePath(name);
    writeFile(path, fontFileBytes(font));

    // An unsaved drawing at position 2: Open keeps the count and the saved flag.
    QTest::mouseClick(child<QWidget>(mWindow.get(), "BtnUp"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(mWindow.get(), "BtnUp"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(mWindow.get(), "P11"), Qt::LeftButton);
    QCOMPARE(mWindow->model().SavedFlag, 0);

    bool errorShown = false;
    QString errorText;
    expectErrorBox(&errorText, &errorShown);
    const std::unique_ptr<QMimeData> data(urlData({QUrl::fromLocalFile(path)}));
    const DropResult result = drop(mWindow.get(), data.get());
    QVERIFY(result.entered);
    QVERIFY(result.dropped);
    // Never a move: the file manager would delete the file.
    QCOMPARE(result.action, Qt::CopyAction);
    // The font may be opened after the drop event has returned, so the test waits. An error box
    // ends the wait too, and the next line then reports its text instead of a bare timeout.
    QTRY_VERIFY(errorShown || description() == QStringLiteral("dropped"));
    QVERIFY2(!errorShown, qPrintable(errorText));
    const FontModel &model = mWindow->model();
    QCOMPARE(model.glyph(0), (Glyph{1, 2, 3, 4, 5}));
    QCOMPARE(model.glyph(9), (Glyph{9, 9, 9, 9, 9}));
    // The position returns to 0, while the count of 3 (1 at the start and two steps up) and the
    // flag of 0 are those from before the drop. Glyph 9, checked above, lies beyond that count and
    // is loaded all the same.
    QCOMPARE(model.CurrentPosition, 0);
    QCOMPARE(model.GlyphCount, 3);
    QCOMPARE(model.SavedFlag, 0);
    QCOMPARE(child<QLabel>(mWindow.get(), "Label1")->text(), QStringLiteral("Position : 0"));
    QCOMPARE(child<QLineEdit>(mWindow.get(), "Edit6")->text(), QStringLiteral("1, 2, 3, 4, 5"));
    QCOMPARE(status(), QStringLiteral("Number of fonts : 3"));
    // As after Open, exports land beside the font.
    QCOMPARE(QDir::currentPath(), QDir(mTemp->path()).canonicalPath());
}

void tst_FontFileDrop::droppedBdfIsImported()
{
    const QString path = mTemp->filePath(QStringLiteral("drop.bdf"));
    writeFile(path, QByteArray(kBdf));
    const std::unique_ptr<QMimeData> data(urlData({QUrl::fromLocalFile(path)}));
    const DropResult result = drop(mWindow.get(), data.get());
    QVERIFY(result.entered);
    QVERIFY(result.dropped);
    // The count reaches one past the highest code: 'A' is 65, so positions 0 to 65 make 66.
    QTRY_COMPARE(status(), QStringLiteral("Number of fonts : 66"));
    const FontModel &model = mWindow->model();
    // A glyph holds one byte per column, with the top row in bit 0. Row F8 lights all five columns
    // in the top row, giving 1 each; the last row, 80, adds bit 6 to the first column: 1 + 64 =
    // 65. That this equals the code of 'A' is chance.
    QCOMPARE(model.glyph(65), (Glyph{65, 1, 1, 1, 1}));
    QCOMPARE(model.Descriptions[65], std::string("A"));
    QCOMPARE(model.glyph(0), (Glyph{0, 0, 0, 0, 0}));
    QCOMPARE(model.CurrentPosition, 0);
    QCOMPARE(model.SavedFlag, 0);
}

void tst_FontFileDrop::otherDropsChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("two font files") << QStringLiteral("two files");
    QTest::newRow("text") << QStringLiteral("text");
    QTest::newRow("remote URL") << QStringLiteral("remote");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("font file offered only to move") << QStringLiteral("move only");
}

void tst_FontFileDrop::otherDropsChangeNothing()
{
    QFETCH(QString, kind);
    FontModel font;
    // 31 in all five columns cannot come from the single click on P11 below, so an unwanted load
    // would show in the model.
    font.setGlyph(0, {31, 31, 31, 31, 31});
    const QString first = mTemp->filePath(QStringLiteral("a.qgx"));
    const QString second = mTemp->filePath(QStringLiteral("b.qgx"));
    writeFile(first, fontFileBytes(font));
    writeFile(second, fontFileBytes(font));

    auto data = std::make_unique<QMimeData>();
    // Each kind misses one condition of a good drop: the two files are valid fonts but more than
    // one, the text is a font's path but no URL, the remote URL has the right suffix but is not
    // local, and the folder is local but no file. The last branch, a single font as in a good
    // drop, is to be refused for the offered actions alone.
    if (kind == QLatin1String("two files"))
        data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    else if (kind == QLatin1String("text"))
        data->setText(first);
    else if (kind == QLatin1String("remote"))
        data->setUrls({QUrl(QStringLiteral("https://example.org/a.qgx"))});
    else if (kind == QLatin1String("folder"))
        data->setUrls({QUrl::fromLocalFile(mTemp->path())});
    else
        data->setUrls({QUrl::fromLocalFile(first)});
    const Qt::DropActions actions = kind == QLatin1String("move only")
                                        ? Qt::DropActions(Qt::MoveAction)
                                        : Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    QTest::mouseClick(child<QWidget>(mWindow.get(), "P11"), Qt::LeftButton);
    const FontModel before = mWindow->model();
    bool errorShown = false;
    QString errorText;
    expectErrorBox(&errorText, &errorShown);
    const DropResult result = drop(mWindow.get(), data.get(), actions);
    QVERIFY(!result.entered);
    QVERIFY(!result.dropped);
    // Anything the drop had started would have run by now.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QVERIFY2(!errorShown, qPrintable(errorText));
    QVERIFY(mWindow->model() == before);
    QCOMPARE(mWindow->model().glyph(0), (Glyph{0, 1, 0, 0, 0}));
    QCOMPARE(QDir::currentPath(), mStartDir);
}

void tst_FontFileDrop::descriptionFieldStillTakesText()
{
    auto *field = child<QLineEdit>(mWindow.get(), "EFontDescr");
    QMimeData data;
    data.setText(QStringLiteral("arrow"));
    // Sent to the field rather than the window: the window's handling of font files must not take
    // text drops away from its line edits.
    const DropResult result = drop(field, &data);
    QVERIFY(result.dropped);
    QCOMPARE(field->text(), QStringLiteral("arrow"));
    QCOMPARE(mWindow->model().Descriptions[0], std::string("arrow"));
    QCOMPARE(mWindow->model().GlyphCount, 1);
}

// The Q_OBJECT class is declared in this source file, so its meta-object code has to be included
// below, or the test would not link.
QUILLGRID_TEST_MAIN(tst_FontFileDrop)
#include "tst_fontfiledrop.moc"
