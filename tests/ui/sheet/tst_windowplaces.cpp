// The windows that open beside the main window, on a 1366 x 768 screen at scale 1 and, run
// again with QT_SCALE_FACTOR=2, at scale 2: the font sheet fits the screen and scrolls to every
// position where the screen is smaller than its table, and it and the "Font kept" note open
// beside the main window where there is room, the note never over the grid.
#include "uitest.h"

#include "core/formats/quillgrid/fontfile.h"
#include "ui/drafts/draftjournal.h"
#include "ui/drafts/replacedfontkeeper.h"
#include "ui/editing/gridcell.h"
#include "ui/mainwindow/placement.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"
#include "ui/sheet/fontsheet.h"

#include <QFile>
#include <QFrame>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <sstream>

using namespace quillgrid;
using namespace quillgrid::test;

class tst_WindowPlaces : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placesBesideAWindow_data();
    void placesBesideAWindow();
    void theSheetReachesEveryPosition();
    void theSheetOpensBesideTheMainWindow();
    void theKeptFontNoteLeavesTheGridInSight();

private:
    /// Whether the test runs at scale 2, where the table is taller than the screen.
    bool scaled() const { return mWindow->screen()->devicePixelRatio() > 1; }
    /// The grid's frame on the screen.
    QRect grid() const
    {
        const auto *panel = mWindow->findChild<QFrame *>(QStringLiteral("Panel1"));
        return {panel->mapToGlobal(QPoint(0, 0)), panel->size()};
    }
    FontSheet *showSheet();

    std::unique_ptr<QTemporaryDir> mTemp;
    std::unique_ptr<TForm1> mWindow;
};

void tst_WindowPlaces::init()
{
    mTemp = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", QFile::encodeName(mTemp->filePath("state")));
    mWindow.reset(createMainWindow().release());
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    // The screen the test is meant for.
    const QSize screen = mWindow->screen()->availableSize();
    QCOMPARE(screen, scaled() ? QSize(683, 384) : QSize(1366, 768));
}

void tst_WindowPlaces::cleanup()
{
    mWindow->model().SavedFlag = 1; // let it go
    mWindow.reset();
    mTemp.reset();
}

FontSheet *tst_WindowPlaces::showSheet()
{
    child<QAction>(mWindow.get(), "ShowFontSheet")->trigger();
    auto *sheet = mWindow->findChild<FontSheet *>(QStringLiteral("FontSheet"));
    if (sheet && !QTest::qWaitForWindowExposed(sheet))
        return nullptr;
    return sheet;
}

void tst_WindowPlaces::placesBesideAWindow_data()
{
    QTest::addColumn<QRect>("beside");
    QTest::addColumn<QRect>("inSight");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("place");

    // A window at 285, 138, 301 x 502, its grid at 357, 175, 134 x 207, on 1366 x 768.
    const QRect main(285, 138, 301, 502);
    const QRect grid(357, 175, 134, 207);
    QTest::newRow("right of it") << main << grid << QSize(400, 557) << QPoint(586, 138);
    QTest::newRow("right of it, moved up onto the screen")
        << main << grid << QSize(400, 700) << QPoint(586, 68);
    QTest::newRow("left of it") << QRect(900, 100, 301, 502) << grid << QSize(500, 100)
                                << QPoint(400, 100);
    QTest::newRow("under the grid") << main << grid << QSize(800, 150) << QPoint(285, 382);
    QTest::newRow("under the grid, moved left onto the screen")
        << main << grid << QSize(1200, 150) << QPoint(166, 382);
    QTest::newRow("over the grid, where it is low")
        << main << QRect(357, 500, 134, 207) << QSize(800, 170) << QPoint(285, 330);
    QTest::newRow("nowhere beside: right, moved onto the screen")
        << main << grid << QSize(1000, 600) << QPoint(366, 138);
}

void tst_WindowPlaces::placesBesideAWindow()
{
    QFETCH(QRect, beside);
    QFETCH(QRect, inSight);
    QFETCH(QSize, size);
    QFETCH(QPoint, place);

    QCOMPARE(placeBeside(beside, inSight, size, QRect(0, 0, 1366, 768)), place);
}

void tst_WindowPlaces::theSheetReachesEveryPosition()
{
    FontSheet *sheet = showSheet();
    QVERIFY(sheet);
    SheetTable *table = sheet->table();
    QVERIFY(sheet->screen()->availableGeometry().contains(sheet->frameGeometry()));
    auto *scroll = child<QScrollArea>(sheet, "SheetScroll");
    QVERIFY(scroll);
    QWidget *view = scroll->viewport();
    if (!scaled()) {
        // The whole table, as the sheet always showed it, and no larger.
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QCOMPARE(view->size(), QSize(397, 533));
        QCOMPARE(sheet->size(), QSize(397, 533 + sheet->menuBar()->height()));
    } else {
        // Only the height scrolls: the screen is wide enough for the table and its scroll bar.
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }
    const auto inSight = [&](int position) {
        const QSize cell(SheetTable::kCellWidth, SheetTable::kCellHeight);
        const QPoint corner =
            SheetTable::centreOf(position) - QPoint(cell.width(), cell.height()) / 2;
        return view->rect().contains(QRect(table->mapTo(view, corner), cell));
    };

    // By the keyboard: every position, row after row and back, in sight as the cursor is on it.
    QSet<int> visited;
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    for (int row = 0; row < 16; ++row) {
        for (int step = 0; step < 16; ++step) {
            const int position = table->cursorPosition();
            visited << position;
            QVERIFY2(inSight(position), qPrintable(QString::number(position)));
            if (step < 15)
                QTest::keyClick(table, row % 2 ? Qt::Key_Left : Qt::Key_Right);
        }
        QTest::keyClick(table, Qt::Key_Down);
    }
    QCOMPARE(visited.size(), 256);
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(inSight(0));
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(table->cursorPosition(), 255);
    QVERIFY(inSight(255));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(mWindow->model().CurrentPosition, 255);

    // Stepped to from the main window, a position comes into sight too.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    auto *back = child<QPushButton>(mWindow.get(), "BtnDown");
    for (int steps = 0; steps < 16 * 11; ++steps)
        QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(mWindow->model().CurrentPosition, 255 - 16 * 11);
    QVERIFY(inSight(255 - 16 * 11));

    // By the mouse: the scroll bars dragged to their ends, a click on each corner position.
    for (const int position : {0, 15, 240, 255}) {
        QScrollBar *across = scroll->horizontalScrollBar();
        QScrollBar *down = scroll->verticalScrollBar();
        across->setValue(position % 16 == 0 ? across->minimum() : across->maximum());
        down->setValue(position < 16 ? down->minimum() : down->maximum());
        const QPoint centre = SheetTable::centreOf(position);
        const QPoint shown = table->mapTo(view, centre);
        QVERIFY2(view->rect().contains(shown), qPrintable(QString::number(position)));
        QCOMPARE(view->childAt(shown), table);
        QTest::mouseClick(table, Qt::LeftButton, {}, centre);
        QCOMPARE(mWindow->model().CurrentPosition, position);
    }
}

void tst_WindowPlaces::theSheetOpensBesideTheMainWindow()
{
    FontSheet *sheet = showSheet();
    QVERIFY(sheet);
    const QRect main = mWindow->frameGeometry();
    const QRect placed = sheet->frameGeometry();
    QVERIFY(sheet->screen()->availableGeometry().contains(placed));
    // At scale 2 there is no room beside it: the sheet stays on the screen.
    if (!scaled())
        QCOMPARE(placed.topLeft(), QPoint(main.x() + main.width(), main.y()));

    // Closed and opened again, it stays where it was left.
    sheet->move(placed.topLeft() + QPoint(10, 0));
    sheet->close();
    QVERIFY(showSheet());
    QCOMPARE(sheet->frameGeometry().topLeft(), placed.topLeft() + QPoint(10, 0));
}

void tst_WindowPlaces::theKeptFontNoteLeavesTheGridInSight()
{
    DraftJournal journal(*mWindow);
    ReplacedFontKeeper keeper(*mWindow, journal);
    FontModel opened;
    opened.setGlyph(0, {1, 2, 3, 4, 5});
    std::ostringstream bytes;
    static_cast<void>(writeFontFile(bytes, opened));
    const QString path = mTemp->filePath("new.qgx");
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << bytes.str();

    QTest::mouseClick(child<GridCell>(mWindow.get(), "P01"), Qt::LeftButton);
    QVERIFY(mWindow->openFontFile(path));
    QMessageBox *note = keeper.note();
    QVERIFY(note);
    QVERIFY(QTest::qWaitForWindowExposed(note));
    const QRect placed = note->frameGeometry();
    QVERIFY(note->screen()->availableGeometry().contains(placed));
    QVERIFY2(!placed.intersects(grid()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(placed.x())
                                                        .arg(placed.y())
                                                        .arg(placed.width())
                                                        .arg(placed.height())));
    // At scale 2 it goes over the grid, as there is no room beside the main window.
    const QRect main = mWindow->frameGeometry();
    if (!scaled())
        QCOMPARE(placed.topLeft(), QPoint(main.x() + main.width(), main.y()));
    else
        QVERIFY(placed.y() + placed.height() <= grid().y());
}

QUILLGRID_TEST_MAIN(tst_WindowPlaces)
#include "tst_windowplaces.moc"
