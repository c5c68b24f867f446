// The font sheet window driven through its real widgets: moving, copying and counting from
// the table, following the main window, and import and export through its menu.
#include "uitest.h"

#include "core/formats/fontimport.h"
#include "core/model/fontmodel.h"
#include "ui/editing/gridcell.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"
#include "ui/sheet/fontsheet.h"
#include "ui/sheet/formatdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

#include <sys/stat.h>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class tst_FontSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFromTheGridMenuAndItsShortcut();
    void descriptionIsTheTooltip();
    void sheetActions_data();
    void sheetActions();
    void followsTheMainWindow();
    void dialogsOfferTheRegistrysFormatsOnce();
    void importThroughTheMenu_data();
    void importThroughTheMenu();
    void failedImportChangesNothing();
    void newFromLcdRomThroughTheMenu_data();
    void newFromLcdRomThroughTheMenu();
    void exportThroughTheMenu();
    void failedExportChangesNothing();
    void exportStartsFromTheLastOne();
    void fileNamePicksTheFormat_data();
    void fileNamePicksTheFormat();
    void anotherFormatsSuffixIsAskedAbout_data();
    void anotherFormatsSuffixIsAskedAbout();
    void browseFiltersByTheFormat_data();
    void browseFiltersByTheFormat();
    void importShowsTheOptionsOfItsFormat_data();
    void importShowsTheOptionsOfItsFormat();
    void menuItemsSayWhatTheyDo();
    void exportIsRememberedAcrossRuns();
    void importIsRememberedBesideTheExport();
    void damagedSettingsAreIgnored_data();
    void damagedSettingsAreIgnored();

private:
    FontSheet *sheet() { return mWindow->findChild<FontSheet *>(QStringLiteral("FontSheet")); }
    /// Closes the editor and starts it again with the font sheet shown.
    void restart();
    /// What the Export dialog starts from: its file, format and the options' texts by name.
    QStringList shownExport();
    /// What the Import dialog starts from: its file, format and each option shown as
    /// "name=text".
    QStringList shownImport();
    SheetTable *table() { return sheet()->table(); }
    void run(const QString &step);
    void drag(int from, int to);
    /// Answers the next import or export dialog with the file, the format and the options
    /// ("name=value"), then presses its button.
    void answerDialog(const QString &path, const QString &format, const QStringList &options,
                      bool *answered);
    /// The gray of the table at `point` as the sheet window is on the screen.
    int shownGray(const QPoint &point)
    {
        const QPoint at = table()->mapTo(sheet(), point);
        const QPixmap pixel = sheet()->screen()->grabWindow(sheet()->winId(), at.x(), at.y(), 1, 1);
        return pixel.isNull() ? -1 : qGray(pixel.toImage().pixel(0, 0));
    }

    std::unique_ptr<TForm1> mWindow;
    std::unique_ptr<QTemporaryDir> mTemp;
};

void tst_FontSheet::init()
{
    mTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(mTemp->isValid());
    // Settings of the test's own, none from an earlier test.
    qputenv("HOME", QFile::encodeName(mTemp->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mTemp->filePath("config")));
    restart();
}

void tst_FontSheet::restart()
{
    if (mWindow)
        mWindow->model().SavedFlag = 1; // let it go
    mWindow.reset(createMainWindow().release());
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    child<QAction>(mWindow.get(), "ShowFontSheet")->trigger();
    QVERIFY(sheet());
    QVERIFY(QTest::qWaitForWindowExposed(sheet()));
}

void tst_FontSheet::cleanup()
{
    mWindow->model().SavedFlag = 1; // let it go
    mWindow.reset();
    mTemp.reset();
}

void tst_FontSheet::opensFromTheGridMenuAndItsShortcut()
{
    // Its place in the grid's menu is in tst_glyphediting.
    QCOMPARE(child<QAction>(mWindow.get(), "ShowFontSheet")->text(), "&Font sheet");
    QCOMPARE(sheet()->windowTitle(), "Font");
    QCOMPARE(sheet()->parentWidget(), mWindow.get());

    // Closed, it comes back with Ctrl+Shift+F pressed in the main window, also from the
    // description field, which keeps Ctrl+Z and the like for itself.
    FontSheet *first = sheet();
    first->close();
    QVERIFY(!first->isVisible());
    auto *description = child<QLineEdit>(mWindow.get(), "EFontDescr");
    mWindow->activateWindow();
    description->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    QTest::keyClick(description, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(first->isVisible());
    QCOMPARE(sheet(), first);

    // Its own menu's keys, in the sheet.
    for (const Qt::Key key : {Qt::Key_I, Qt::Key_E}) {
        QString title;
        whenModalOpens<FormatDialog>([&title](FormatDialog *dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        first->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), first);
        QTest::keyClick(table(), key, Qt::ControlModifier);
        QCOMPARE(title, key == Qt::Key_I ? "Import" : "Export");
    }

    // It goes when the main window closes.
    mWindow->close();
    QVERIFY(!first->isVisible());
}

void tst_FontSheet::descriptionIsTheTooltip()
{
    run("click 66");
    run("describe B");
    // None for a position without a description.
    for (const int position : {67, 66}) {
        const QPoint at = SheetTable::centreOf(position);
        QHelpEvent help(QEvent::ToolTip, at, table()->mapToGlobal(at));
        QApplication::sendEvent(table(), &help);
        QCOMPARE(QToolTip::isVisible(), position == 66);
    }
    QCOMPARE(QToolTip::text(), "B");
    QToolTip::hideText();
}

void tst_FontSheet::drag(int from, int to)
{
    SheetTable *widget = table();
    QTest::mousePress(widget, Qt::LeftButton, {}, SheetTable::centreOf(from));
    // Halfway, then onto the target: moves arrive at the pressed widget, as with a real mouse.
    for (const QPoint &point :
         {(SheetTable::centreOf(from) + SheetTable::centreOf(to)) / 2, SheetTable::centreOf(to)}) {
        QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, SheetTable::centreOf(to));
}

void tst_FontSheet::run(const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &command = words.first();
    if (command == "click") {
        QTest::mouseClick(table(), Qt::LeftButton, {}, SheetTable::centreOf(words[1].toInt()));
    } else if (command == "drag") {
        drag(words[1].toInt(), words[2].toInt());
    } else if (command == "key") {
        const QKeySequence keys(words[1]);
        QTest::keyClick(table(), keys[0].key(), keys[0].keyboardModifiers());
    } else if (command == "count") {
        triggerMenu(sheet(), "CountToLastUsed");
    } else if (command == "undo") {
        child<QAction>(mWindow.get(), "UndoGlyph")->trigger();
    } else if (command == "cell") {
        QTest::mouseClick(child<GridCell>(mWindow.get(), qPrintable(words[1])), Qt::LeftButton);
    } else if (command == "button") {
        QTest::mouseClick(child<QPushButton>(mWindow.get(), qPrintable(words[1])), Qt::LeftButton);
    } else if (command == "describe") {
        QTest::keyClicks(child<QLineEdit>(mWindow.get(), "EFontDescr"), words[1]);
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

void tst_FontSheet::sheetActions_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("checked"); // the position whose glyph and description are checked
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("savedFlag");

    const Glyph blank{};
    const Glyph dot{0x01, 0x00, 0x00, 0x00, 0x00};
    const Glyph full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    QTest::newRow("click") << QStringList{"click 65"} << 65 << 66 << 65 << blank << "" << 1;
    QTest::newRow("click back keeps the count")
        << QStringList{"click 65", "click 3"} << 3 << 66 << 3 << blank << "" << 1;
    QTest::newRow("click stores the description typed first")
        << QStringList{"describe first", "click 9"} << 9 << 10 << 0 << blank << "first" << 1;
    QTest::newRow("click after drawing keeps the drawing")
        << QStringList{"cell P01", "click 1", "click 0"} << 0 << 2 << 0 << dot << "" << 0;
    QTest::newRow("arrow keys move the cursor, not the position")
        << QStringList{"key Right", "key Down"} << 0 << 1 << 0 << blank << "" << 1;
    QTest::newRow("arrow keys, Enter")
        << QStringList{"key Right", "key Down", "key Down", "key Return"} << 33 << 34 << 33 << blank
        << "" << 1;
    QTest::newRow("keypad Enter") << QStringList{"key Right", "key Enter"} << 1 << 2 << 1 << blank
                                  << "" << 1;
    QTest::newRow("the cursor stops at the edges")
        << QStringList{"key Left", "key Up", "key Return"} << 0 << 1 << 0 << blank << "" << 1;
    QTest::newRow("the cursor stops at the start of a row")
        << QStringList{"click 16", "key Left", "key Return"} << 16 << 17 << 16 << blank << "" << 1;
    QTest::newRow("the cursor stops at the end of a row")
        << QStringList{"click 15", "key Right", "key Return"} << 15 << 16 << 15 << blank << "" << 1;
    QTest::newRow("the cursor stops at the top row")
        << QStringList{"click 5", "key Up", "key Return"} << 5 << 6 << 5 << blank << "" << 1;
    QTest::newRow("the cursor stops at the bottom row")
        << QStringList{"click 241", "key Down", "key Return"} << 241 << 242 << 241 << blank << ""
        << 1;
    QTest::newRow("the cursor starts at the current position")
        << QStringList{"click 37", "key Right", "key Return"} << 38 << 39 << 38 << blank << "" << 1;
    QTest::newRow("Home and End: the row")
        << QStringList{"click 37", "key Home", "key Return", "key End", "key Return"} << 47 << 48
        << 47 << blank << "" << 1;
    QTest::newRow("Ctrl+End: the last position")
        << QStringList{"key Ctrl+End", "key Return"} << 255 << 256 << 255 << blank << "" << 1;
    QTest::newRow("Ctrl+Home: position 0")
        << QStringList{"click 200", "key Ctrl+Home", "key Return"} << 0 << 201 << 0 << blank << ""
        << 1;
    QTest::newRow("Page Down and Up: the bottom and top rows of the column")
        << QStringList{"key Right", "key PgDown", "key Return",
                       "key PgUp",  "key Left",   "key Return"}
        << 0 << 242 << 0 << blank << "" << 1;
    QTest::newRow("Page Up, Enter")
        << QStringList{"click 37", "key PgUp", "key Return"} << 5 << 38 << 5 << blank << "" << 1;
    QTest::newRow("Page Down, Enter") << QStringList{"click 35", "key PgDown", "key Return"} << 243
                                      << 244 << 243 << blank << "" << 1;

    QTest::newRow("drag copies glyph and description, and stays")
        << QStringList{"cell P01", "describe dot", "drag 0 70"} << 0 << 1 << 70 << dot << "dot"
        << 0;
    QTest::newRow("drag from a position that is not the current one")
        << QStringList{"button BtnSet", "click 4", "drag 0 70"} << 4 << 5 << 70 << full << "" << 0;
    QTest::newRow("drag onto the current position shows it")
        << QStringList{"button BtnSet", "describe full", "click 5", "drag 0 5"} << 5 << 6 << 5
        << full << "full" << 0;
    QTest::newRow("drag onto an equal glyph is no step")
        << QStringList{"drag 0 70"} << 0 << 1 << 70 << blank << "" << 1;
    QTest::newRow("undo of a copy, at its target")
        << QStringList{"cell P01", "describe dot", "drag 0 70", "click 70", "undo"} << 70 << 71
        << 70 << blank << "" << 0;
    QTest::newRow("undo at the source leaves the copy")
        << QStringList{"cell P01", "drag 0 70", "undo"} << 0 << 1 << 70 << dot << "" << 0;
    QTest::newRow("undo of a copy onto a drawn glyph")
        << QStringList{"click 2",       "cell P48", "describe low", "click 0",
                       "button BtnSet", "drag 0 2", "click 2",      "undo"}
        << 2 << 3 << 2 << Glyph{0x00, 0x00, 0x00, 0x00, 0x80} << "low" << 0;

    QTest::newRow("count: the last lit pixel")
        << QStringList{"click 20", "cell P01", "click 50", "click 3", "count"} << 3 << 21 << 20
        << dot << "" << 0;
    QTest::newRow("count: a description is a use")
        << QStringList{"click 40", "describe x", "click 100", "click 0", "count"} << 0 << 41 << 40
        << blank << "x" << 1;
    QTest::newRow("count lowers to the last used")
        << QStringList{"click 200", "click 0", "count"} << 0 << 1 << 0 << blank << "" << 1;
    QTest::newRow("count keeps the current position counted")
        << QStringList{"click 100", "count"} << 100 << 101 << 100 << blank << "" << 1;
}

void tst_FontSheet::sheetActions()
{
    QFETCH(QStringList, steps);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(int, checked);
    QFETCH(Glyph, glyph);
    QFETCH(QString, description);
    QFETCH(int, savedFlag);

    for (const QString &step : steps) {
        run(step);
        if (QTest::currentTestFailed())
            return;
    }
    const FontModel &model = mWindow->model();
    QCOMPARE(model.CurrentPosition, position);
    QCOMPARE(model.GlyphCount, count);
    QCOMPARE(model.glyph(checked), glyph);
    QCOMPARE(QString::fromStdString(model.Descriptions[std::size_t(checked)]), description);
    QCOMPARE(model.SavedFlag, savedFlag);

    // The main window shows the position, the count and the glyph there.
    QCOMPARE(child<QLabel>(mWindow.get(), "Label1")->text(),
             QStringLiteral("Position : %1").arg(position));
    QCOMPARE(child<QLabel>(mWindow.get(), "SimplePanel")->text(),
             QStringLiteral("Number of fonts : %1").arg(count));
    if (checked == position) {
        QCOMPARE(child<QLineEdit>(mWindow.get(), "Edit7")->text(),
                 QString::asprintf("0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X", glyph[0], glyph[1],
                                   glyph[2], glyph[3], glyph[4]));
        QCOMPARE(child<QLineEdit>(mWindow.get(), "EFontDescr")->text(), description);
    }
    // The keyboard cursor is on the position, unless the keys have just moved it.
    const QString last = steps.last();
    if (!last.startsWith("key ") || last.endsWith("Return") || last.endsWith("Enter"))
        QCOMPARE(table()->cursorPosition(), position);
    QCOMPARE(mWindow->close(), savedFlag == 1);
}

void tst_FontSheet::followsTheMainWindow()
{
    // Pixel (0, 0) of position 0 and of position 65 (row 4, column 1), as the screen shows
    // the sheet: a counted cell is white.
    const QPoint position0(28 + 4 + 1, 20 + 4 + 1);
    const QPoint position65(28 + 23 + 4 + 1, 20 + 4 * 32 + 4 + 1);
    // The same pixel of positions 30 and 31, in row 1.
    const QPoint position30(28 + 14 * 23 + 4 + 1, 20 + 32 + 4 + 1);
    const QPoint position31(28 + 15 * 23 + 4 + 1, 20 + 32 + 4 + 1);

    run("cell P01");
    QTRY_COMPARE(shownGray(position0), 0);
    run("undo");
    QTRY_COMPARE(shownGray(position0), 255);

    // Open: a font whose position 65 has its top-left pixel lit; the outline goes to 0.
    run("click 30");
    QByteArray file(255 * 5, '\0');
    file[65 * 5] = 0x01;
    file += QByteArray(255, '\n');
    const QString path = mTemp->filePath("font.qgx");
    write(path, file);
    QVERIFY(mWindow->openFontFile(path));
    // Open keeps the count of 31: position 65 is beyond it, set apart in grays.
    QTRY_COMPARE(shownGray(position65), 110);
    QCOMPARE(shownGray(position65 + QPoint(3, 0)), 200);
    QCOMPARE(shownGray(position30), 255); // the last counted
    QCOMPARE(shownGray(position31), 200);
    QCOMPARE(table()->cursorPosition(), 0);
    QCOMPARE(shownGray(position0), 255);
}

void tst_FontSheet::dialogsOfferTheRegistrysFormatsOnce()
{
    for (const auto use : {FormatDialog::Import, FormatDialog::Export}) {
        FormatDialog dialog(use);
        auto *formats = child<QComboBox>(&dialog, "FormatChoice");
        QStringList names;
        for (int i = 0; i < formats->count(); ++i)
            names << formats->itemData(i).toString();
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        const QStringList expected =
            use == FormatDialog::Import
                ? QStringList{"auto", "qgx",  "c",   "asm",           "gfx",
                              "u8g2", "u8x8", "bdf", "circuitpython", "micropython",
                              "pcf",  "psf",  "raw", "text",          "png"}
                : QStringList{"qgx", "c", "asm", "u8g2", "u8x8", "bdf", "text", "png", "picture"};
        for (const QString &name : expected)
            QVERIFY2(names.contains(name), qPrintable(name));
        if (use == FormatDialog::Import)
            QCOMPARE(names.first(), "auto");

        // Each option of a format in the editor it needs, named after it.
        auto *pages = child<QStackedWidget>(&dialog, "FormatOptions");
        formats->setCurrentIndex(names.indexOf("c"));
        QWidget *page = pages->currentWidget();
        QCOMPARE(page->objectName(), "c");
        if (use == FormatDialog::Import) {
            auto *layout = child<QComboBox>(page, "layout");
            QCOMPARE(layout->currentText(), "auto");
            QCOMPARE(layout->count(), 9);
            QCOMPARE(child<QSpinBox>(page, "width")->maximum(), 5);
            QCOMPARE(child<QComboBox>(page, "word")->currentText(), "8");
            QCOMPARE(child<QSpinBox>(page, "first")->maximum(), 255);
            QCOMPARE(child<QLineEdit>(page, "table")->text(), "");
        } else {
            QCOMPARE(child<QLineEdit>(page, "name")->text(), "fonts");
            // A name the writer would refuse keeps the button disabled and says why.
            child<QLineEdit>(&dialog, "FilePath")->setText("fonts.h");
            QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            QVERIFY(ok->isEnabled());
            child<QLineEdit>(page, "name")->setText("int");
            QVERIFY(!ok->isEnabled());
            QCOMPARE(child<QLabel>(&dialog, "OptionRefusal")->text(),
                     "Name must not be a C or C++ keyword (\"int\" is one)");
            child<QLineEdit>(page, "name")->setText(""); // left out: the default name
            QVERIFY(ok->isEnabled());
            QCOMPARE(child<QLineEdit>(page, "type")->text(), "char");
            auto *count = child<QSpinBox>(page, "count");
            QCOMPARE(count->text(), "default");
            QCOMPARE(child<QComboBox>(page, "layout")->currentText(), "columns");
            formats->setCurrentIndex(names.indexOf("png"));
            QCOMPARE(child<QSpinBox>(pages->currentWidget(), "scale")->value(), 4);
        }
    }
}

void tst_FontSheet::answerDialog(const QString &path, const QString &format,
                                 const QStringList &options, bool *answered)
{
    *answered = false;
    whenModalOpens<FormatDialog>([=](FormatDialog *dialog) {
        child<QLineEdit>(dialog, "FilePath")->clear();
        QTest::keyClicks(child<QLineEdit>(dialog, "FilePath"), path);
        auto *formats = child<QComboBox>(dialog, "FormatChoice");
        formats->setCurrentIndex(formats->findData(format));
        QWidget *page = child<QStackedWidget>(dialog, "FormatOptions")->currentWidget();
        for (const QString &option : options) {
            const QString name = option.section('=', 0, 0);
            const QString value = option.section('=', 1);
            QWidget *editor = page->findChild<QWidget *>(name);
            if (auto *box = qobject_cast<QComboBox *>(editor))
                box->setCurrentIndex(box->findData(value));
            else if (auto *spin = qobject_cast<QSpinBox *>(editor))
                spin->setValue(value.toInt());
            else if (auto *line = qobject_cast<QLineEdit *>(editor))
                line->setText(value);
            else
                return;
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        *answered = true;
    });
}

void tst_FontSheet::importThroughTheMenu_data()
{
    QTest::addColumn<QString>("file");     // in the temporary folder, or a path
    QTest::addColumn<QByteArray>("bytes"); // written to it, unless empty
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<Glyph>("glyph65");
    QTest::addColumn<QString>("description65");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("notes"); // what the import says beside the font, if anything

    QTest::newRow("font file: PCF, gzip-compressed, by its bytes")
        << "/usr/share/fonts/X11/misc/5x8.pcf.gz" << QByteArray() << "auto" << QStringList()
        << Glyph{0x7C, 0x12, 0x12, 0x7C, 0x00} << "A" << 255 << "";
    QTest::newRow("source table: C, placed from position 65")
        << "table.txt"
        << QByteArray("static const unsigned char f[] = {0x7C, 0x12, 0x12, "
                      "0x7C, 0x00, 0x7E, 0x49, 0x49, 0x49, 0x36};\n")
        << "c" << QStringList{"first=65", "layout=columns"} << Glyph{0x7C, 0x12, 0x12, 0x7C, 0x00}
        << "" << 67 << "";
    QTest::newRow("source table: a header taken, a table left out, both said")
        << "header.c"
        << QByteArray("int pins[] = {12, 11, 5};\n"
                      "static const unsigned char f[] = {5, 8, 65, 1, 0, 0, "
                      "0x7C, 0x12, 0x12, 0x12, 0x7C};\n")
        << "auto" << QStringList() << Glyph{0x7C, 0x12, 0x12, 0x12, 0x7C} << "f" << 66
        << "line 2: a header of 6 numbers: 5 x 8, first code 65, count 1\n"
           "array pins not read: line 1: 3 numbers make no whole glyphs of 5 or 6 columns or "
           "of 8 rows (--skip N: a header of N numbers)";
    QTest::newRow("picture: a PNG sheet at scale 2")
        << "sheet.png" << QByteArray() << "png" << QStringList()
        << Glyph{0x01, 0x00, 0x00, 0x00, 0x80} << "A" << 66 << "";
}

void tst_FontSheet::importThroughTheMenu()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(QStringList, options);
    QFETCH(Glyph, glyph65);
    QFETCH(QString, description65);
    QFETCH(int, count);
    QFETCH(QString, notes);

    const QString path = file.startsWith('/') ? file : mTemp->filePath(file);
    if (!bytes.isEmpty()) {
        write(path, bytes);
    } else if (format == "png") {
        // Drawn by Qt, not by the program: a sheet at scale 2, light gray but for the
        // top-left and bottom-right pixels of position 65 (row 4, column 1).
        QImage sheet(95 * 2, 143 * 2, QImage::Format_Grayscale8);
        sheet.fill(200);
        QPainter painter(&sheet);
        painter.fillRect((6 + 0) * 2, (36 + 0) * 2, 2, 2, Qt::black);
        painter.fillRect((6 + 4) * 2, (36 + 7) * 2, 2, 2, Qt::black);
        painter.end();
        QVERIFY(sheet.save(path, "PNG"));
    }

    // A drawing and a step to undo before, to be replaced.
    run("click 7");
    run("cell P01");
    bool answered = false;
    answerDialog(path, format, options, &answered);
    triggerMenu(sheet(), "ImportFont");
    QVERIFY(answered);

    const FontModel &model = mWindow->model();
    QCOMPARE(model.glyph(65), glyph65);
    QCOMPARE(QString::fromStdString(model.Descriptions[65]), description65);
    QCOMPARE(model.glyph(7), Glyph{});
    QCOMPARE(model.CurrentPosition, 0);
    QCOMPARE(model.GlyphCount, count);
    QCOMPARE(model.SavedFlag, 0);
    QCOMPARE(child<QLabel>(mWindow.get(), "Label1")->text(), "Position : 0");
    QCOMPARE(child<QLabel>(mWindow.get(), "SimplePanel")->text(),
             QStringLiteral("Number of fonts : %1").arg(count));
    QCOMPARE(table()->cursorPosition(), 0);
    auto *note = mWindow->findChild<QMessageBox *>("ImportNotes");
    QCOMPARE(note != nullptr, !notes.isEmpty());
    if (note) {
        QVERIFY(note->isVisible());
        QVERIFY(!note->isModal());
        QCOMPARE(note->text(),
                 QStringLiteral("What the import of \"%1\" took and left out:").arg(path));
        QCOMPARE(note->informativeText(), notes);
    }
    // The histories went with the old font.
    run("click 7");
    run("undo");
    QCOMPARE(model.glyph(7), Glyph{});
}

void tst_FontSheet::failedImportChangesNothing()
{
    run("cell P01");
    run("describe kept");
    run("click 12");
    run("cell P11");
    const FontModel before = mWindow->model();

    const QString path = mTemp->filePath("broken.psf");
    write(path, QByteArray("\x36\x04\x00\x08 not a font", 15));
    QString text;
    bool shown = false;
    bool answered = false;
    answerDialog(path, "psf", {}, &answered);
    expectErrorBox(&text, &shown);
    triggerMenu(sheet(), "ImportFont");
    QVERIFY(answered);
    QTRY_VERIFY(shown);
    QVERIFY2(text.startsWith(QStringLiteral("Cannot import the file \"%1\": ").arg(path)),
             qPrintable(text));
    QVERIFY(text.size() > path.size() + 30); // and a reason
    QVERIFY(mWindow->model() == before);
    // The history of position 12 is still there.
    run("undo");
    QCOMPARE(mWindow->model().glyph(12), Glyph{});
}

void tst_FontSheet::newFromLcdRomThroughTheMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Glyph>("glyph72");
    QTest::addColumn<QString>("description92");

    QTest::newRow("A00") << "NewFromLcdRomA00" << Glyph{0x7F, 0x08, 0x08, 0x08, 0x7F}
                         << QStringLiteral("\u00A5"); // the yen sign
    QTest::newRow("A02: letters a row lower")
        << "NewFromLcdRomA02" << Glyph{0xFE, 0x10, 0x10, 0x10, 0xFE} << "\\";
}

void tst_FontSheet::newFromLcdRomThroughTheMenu()
{
    QFETCH(QString, action);
    QFETCH(Glyph, glyph72);
    QFETCH(QString, description92);

    auto *menu = sheet()->findChild<QMenu *>(QStringLiteral("NewFromLcdRom"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&New from LCD ROM"));
    QVERIFY(menu->findChild<QAction *>(action));
    // A drawing and a step to undo before, to be replaced.
    run("click 7");
    run("cell P01");
    triggerMenu(sheet(), action.toLatin1().constData());

    const FontModel &model = mWindow->model();
    QTRY_COMPARE(model.glyph(72), glyph72);
    QCOMPARE(QString::fromStdString(model.Descriptions[92]), description92);
    QCOMPARE(model.glyph(7), Glyph{}); // a CGRAM code
    QCOMPARE(model.CurrentPosition, 0);
    QCOMPARE(model.GlyphCount, 256);
    QCOMPARE(model.SavedFlag, 0);
    QCOMPARE(child<QLabel>(mWindow.get(), "SimplePanel")->text(),
             QStringLiteral("Number of fonts : 256"));
    run("click 7");
    run("undo");
    QCOMPARE(model.glyph(7), Glyph{});
}

void tst_FontSheet::exportThroughTheMenu()
{
    FontModel &model = mWindow->model();
    run("button BtnSet");
    run("describe full");
    run("click 65");
    run("cell P01");
    run("cell P48");
    run("click 66");
    run("count");
    QCOMPARE(model.GlyphCount, 67);
    const FontModel before = model;

    // A source table: C with its options, compared with the text the C export writes.
    bool answered = false;
    const QString cPath = mTemp->filePath("tiny.h");
    answerDialog(cPath, "c", {"name=tiny", "count=2", "type=uint8_t"}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QCOMPARE(contents(cPath), QByteArray("// Fonts designed with \n"
                                         "// Tolvek! Quillgrid\n"
                                         "// https://tolvek.example/quillgrid\n"
                                         "uint8_t tiny [] = {\n"
                                         "0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // full\n"
                                         "0x00, 0x00, 0x00, 0x00, 0x00};// \n"));

    // A font file: BDF, read back by FreeType.
    const QString bdfPath = mTemp->filePath("font.bdf");
    answerDialog(bdfPath, "bdf", {}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    const Result<FontModel> bdf =
        importFont(contents(bdfPath).toStdString(), "font.bdf", {{"format", "bdf"}});
    QVERIFY2(bdf, bdf ? "" : bdf.error().c_str());
    QCOMPARE(bdf.value().glyph(0), (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    QCOMPARE(bdf.value().glyph(65), (Glyph{0x01, 0x00, 0x00, 0x00, 0x80}));

    // A picture: the PNG sheet at scale 2, read by Qt.
    const QString pngPath = mTemp->filePath("sheet.png");
    answerDialog(pngPath, "png", {"scale=2"}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    const QImage picture(pngPath);
    QCOMPARE(picture.size(), QSize(190, 286));
    QVERIFY(qGray(picture.pixel(12, 72)) < 128);  // position 65, pixel (0, 0)
    QVERIFY(qGray(picture.pixel(14, 72)) >= 128); // pixel (1, 0)
    QVERIFY(qGray(picture.pixel(21, 87)) < 128);  // pixel (4, 7)
    // At the smallest scale, 1, as chosen: not left out for the default of 4.
    answerDialog(pngPath, "png", {"scale=1"}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QCOMPARE(QImage(pngPath).size(), QSize(95, 143));

    // A format of two files: the Rust source and, beside it, the image it includes.
    const QString rustPath = mTemp->filePath("glyphs.rs");
    answerDialog(rustPath, "embedded-graphics", {"first=65", "last=65"}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    // Where it comes from first, as the command line says it; the C export has the banner alone.
    const QByteArray rust = contents(rustPath);
    const QByteArray generatedBy = rust.left(rust.indexOf('\n'));
    QVERIFY2(generatedBy.startsWith("// Generated by quillgrid ") &&
                 generatedBy.endsWith(" with --first 65 --last 65; do not edit by hand"),
             generatedBy.constData());
    QVERIFY(contents(rustPath).contains(
        "pub const GLYPHS: MonoFont = MonoFont {\n"
        "    image: ImageRaw::new(include_bytes!(\"glyphs.raw\"), 80),\n"));
    QByteArray image(80, '\0');
    image[0] = '\x80';  // row 0, pixel 0
    image[70] = '\x08'; // row 7, pixel 4
    QCOMPARE(contents(mTemp->filePath("glyphs.raw")), image);

    // Exporting changes nothing in the editor: not even SavedFlag.
    QVERIFY(model == before);
}

void tst_FontSheet::failedExportChangesNothing()
{
    run("button BtnSet");
    const FontModel before = mWindow->model();
    const QString path = mTemp->filePath("kept.png");
    write(path, "earlier bytes");

    // A text picture of no text: the writer's reason, and the file as it was.
    QString text;
    bool shown = false;
    bool answered = false;
    answerDialog(path, "picture", {}, &answered);
    expectErrorBox(&text, &shown);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QTRY_VERIFY(shown);
    QCOMPARE(text, QStringLiteral("Cannot export the file \"%1\": the text is empty").arg(path));
    QCOMPARE(contents(path), QByteArray("earlier bytes"));

    // A folder that is not there: the writer's reason from the system.
    const QString missing = mTemp->filePath("missing/out.bdf");
    answerDialog(missing, "bdf", {}, &answered);
    expectErrorBox(&text, &shown);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QTRY_VERIFY(shown);
    QVERIFY2(text.startsWith(QStringLiteral("Cannot write the file \"%1\": ").arg(missing)),
             qPrintable(text));
    QVERIFY(!QFile::exists(missing));

    // Two files: a second one that cannot be written leaves the first as it was.
    const QString rustPath = mTemp->filePath("kept.rs");
    write(rustPath, "earlier bytes");
    QVERIFY(QDir(mTemp->path()).mkdir("kept.raw"));
    answerDialog(rustPath, "embedded-graphics", {}, &answered);
    expectErrorBox(&text, &shown);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QTRY_VERIFY(shown);
    QCOMPARE(text, QStringLiteral("Cannot write the file \"%1\": %2.raw: Is a directory")
                       .arg(rustPath, mTemp->filePath("kept")));
    QCOMPARE(contents(rustPath), QByteArray("earlier bytes"));
    // A name the Rust source cannot take is refused before anything is written.
    const QString dashed = mTemp->filePath("my-font.rs");
    answerDialog(dashed, "embedded-graphics", {}, &answered);
    expectErrorBox(&text, &shown);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QTRY_VERIFY(shown);
    QVERIFY2(text.startsWith(QStringLiteral("Cannot export the file \"%1\": the file name "
                                            "without its suffix must be a Rust identifier")
                                 .arg(dashed)),
             qPrintable(text));
    QVERIFY(!QFile::exists(dashed));
    QVERIFY(!QFile::exists(mTemp->filePath("my-font.raw")));
    QVERIFY(mWindow->model() == before);
}

void tst_FontSheet::exportStartsFromTheLastOne()
{
    bool answered = false;
    const QString cPath = mTemp->filePath("tiny.h");
    answerDialog(cPath, "c", {"name=tiny", "layout=rows"}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QVERIFY(QFile::exists(cPath));

    // Again: C, its options and the file as given; the file dialog starts there too.
    QString format;
    QString name;
    QString layout;
    QString path;
    whenModalOpens<FormatDialog>([&](FormatDialog *dialog) {
        format = child<QComboBox>(dialog, "FormatChoice")->currentData().toString();
        QWidget *page = child<QStackedWidget>(dialog, "FormatOptions")->currentWidget();
        name = child<QLineEdit>(page, "name")->text();
        layout = child<QComboBox>(page, "layout")->currentText();
        path = child<QLineEdit>(dialog, "FilePath")->text();
        dialog->reject();
    });
    triggerMenu(sheet(), "ExportFont");
    QCOMPARE(format, "c");
    QCOMPARE(name, "tiny");
    QCOMPARE(layout, "rows");
    QCOMPARE(path, cPath);

    // A cancelled dialog leaves the last export as it was.
    whenModalOpens<FormatDialog>([](FormatDialog *dialog) {
        auto *formats = child<QComboBox>(dialog, "FormatChoice");
        formats->setCurrentIndex(formats->findData("bdf"));
        dialog->reject();
    });
    triggerMenu(sheet(), "ExportFont");
    whenModalOpens<FormatDialog>([&](FormatDialog *dialog) {
        format = child<QComboBox>(dialog, "FormatChoice")->currentData().toString();
        dialog->reject();
    });
    triggerMenu(sheet(), "ExportFont");
    QCOMPARE(format, "c");
}

void tst_FontSheet::fileNamePicksTheFormat_data()
{
    QTest::addColumn<QString>("before"); // the format chosen before the name is typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("format");

    QTest::newRow(".h: C, the first of its formats") << "qgx"
                                                     << "x.h"
                                                     << "c";
    QTest::newRow(".bdf: BDF") << "c"
                               << "x.bdf"
                               << "bdf";
    QTest::newRow("in capitals") << "qgx"
                                 << "FONT.BDF"
                                 << "bdf";
    QTest::newRow("two parts: .bdf.gz") << "qgx"
                                        << "x.bdf.gz"
                                        << "bdf";
    QTest::newRow("a suffix of the chosen format keeps it") << "zephyr"
                                                            << "x.c"
                                                            << "zephyr";
    QTest::newRow("a picture: .png keeps the text picture") << "picture"
                                                            << "x.png"
                                                            << "picture";
    QTest::newRow("an unknown suffix keeps the format") << "bdf"
                                                        << "x.font"
                                                        << "bdf";
    QTest::newRow("typed on past a suffix: back to the format before") << "bdf"
                                                                       << "x.txt2"
                                                                       << "bdf";
    QTest::newRow("a suffix alone is no name") << "bdf"
                                               << ".h"
                                               << "bdf";
}

void tst_FontSheet::fileNamePicksTheFormat()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, format);

    FormatDialog dialog(FormatDialog::Export);
    auto *formats = child<QComboBox>(&dialog, "FormatChoice");
    formats->setCurrentIndex(formats->findData(before));
    QTest::keyClicks(child<QLineEdit>(&dialog, "FilePath"), typed);
    QCOMPARE(formats->currentData().toString(), format);
    QCOMPARE(child<QStackedWidget>(&dialog, "FormatOptions")->currentWidget()->objectName(),
             format);
}

void tst_FontSheet::anotherFormatsSuffixIsAskedAbout_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("format"); // chosen by hand after the name
    QTest::addColumn<QString>("question");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("accepted");

    const QString hAsBdf = "The name \"x.h\" ends in \".h\", a suffix of C, not of BDF.\n"
                           "Export as BDF all the same?";
    QTest::newRow("Cancel stays") << "x.h"
                                  << "bdf" << hAsBdf << QMessageBox::Cancel << false;
    QTest::newRow("Yes exports") << "x.h"
                                 << "bdf" << hAsBdf << QMessageBox::Yes << true;
    QTest::newRow("another format of the same suffix: no question")
        << "x.h"
        << "u8g2"
        << "" << QMessageBox::Cancel << true;
    QTest::newRow("an unknown suffix: no question") << "x.font"
                                                    << "bdf"
                                                    << "" << QMessageBox::Cancel << true;
}

void tst_FontSheet::anotherFormatsSuffixIsAskedAbout()
{
    QFETCH(QString, typed);
    QFETCH(QString, format);
    QFETCH(QString, question);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, accepted);

    FormatDialog dialog(FormatDialog::Export);
    QTest::keyClicks(child<QLineEdit>(&dialog, "FilePath"), typed);
    auto *formats = child<QComboBox>(&dialog, "FormatChoice");
    formats->setCurrentIndex(formats->findData(format));
    QString asked;
    bool cancelIsDefault = false;
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        asked = box->text();
        cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QCOMPARE(asked, question);
    QCOMPARE(cancelIsDefault, !question.isEmpty());
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
}

void tst_FontSheet::browseFiltersByTheFormat_data()
{
    QTest::addColumn<int>("use");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("filters");

    QTest::newRow("export C") << int(FormatDialog::Export) << "c"
                              << QStringList{"C (*.h *.c *.cpp *.hpp *.ino *.pde)",
                                             "All files (*)"};
    QTest::newRow("import PSF") << int(FormatDialog::Import) << "psf"
                                << QStringList{"PSF (*.psf *.psfu *.psf.gz *.psfu.gz)",
                                               "All files (*)"};
    QTest::newRow("import auto: every importable suffix once")
        << int(FormatDialog::Import) << "auto"
        << QStringList{
               "Importable fonts (*.qgx *.h *.c *.cpp *.hpp *.ino *.pde *.asm *.inc *.def *.s *.S "
               "*.bdf *.bdf.gz *.bin *.py *.pcf *.pcf.gz *.psf *.psfu *.psf.gz *.psfu.gz *.txt "
               "*.png)",
               "All files (*)"};
}

void tst_FontSheet::browseFiltersByTheFormat()
{
    QFETCH(int, use);
    QFETCH(QString, format);
    QFETCH(QStringList, filters);

    FormatDialog dialog{FormatDialog::Use(use)};
    auto *formats = child<QComboBox>(&dialog, "FormatChoice");
    formats->setCurrentIndex(formats->findData(format));
    QStringList offered;
    whenModalOpens<QFileDialog>([&offered](QFileDialog *files) {
        offered = files->nameFilters();
        files->reject();
    });
    QTest::mouseClick(child<QPushButton>(&dialog, "Browse"), Qt::LeftButton);
    QCOMPARE(offered, filters);
}

void tst_FontSheet::importShowsTheOptionsOfItsFormat_data()
{
    QTest::addColumn<QString>("file"); // in the temporary folder, or a path
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("recognised"); // what the dialog says; empty for nothing

    const QString pcf = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
    QTest::newRow("auto, a PCF file: its options only")
        << pcf << "auto"
        << "pcf" << QStringList{"charset"} << "Recognised as PCF (pcf)";
    QTest::newRow("auto, a C table by its name")
        << "table.h"
        << "auto"
        << "c" << QStringList{"layout", "width", "height", "word", "first", "skip", "table", "define",
                       "include-dir"}
        << "Recognised as C (c)";
    QTest::newRow("auto, no such file: none") << "missing.h"
                                              << "auto"
                                              << "auto" << QStringList{} << "";
    QTest::newRow("chosen: its options, whatever the file")
        << pcf << "c"
        << "c" << QStringList{"layout", "width", "height", "word", "first", "skip", "table", "define",
                       "include-dir"} << "";
}

void tst_FontSheet::importShowsTheOptionsOfItsFormat()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, page);
    QFETCH(QStringList, options);
    QFETCH(QString, recognised);

    const QString path = file.startsWith('/') ? file : mTemp->filePath(file);
    if (file == "table.h")
        write(path, "static const unsigned char f[] = {0x7C, 0x12, 0x12, 0x7C, 0x00};\n");
    FormatDialog dialog(FormatDialog::Import);
    auto *formats = child<QComboBox>(&dialog, "FormatChoice");
    formats->setCurrentIndex(formats->findData(format));
    QTest::keyClicks(child<QLineEdit>(&dialog, "FilePath"), path);
    QWidget *shown = child<QStackedWidget>(&dialog, "FormatOptions")->currentWidget();
    QCOMPARE(shown->objectName(), page);
    QStringList names;
    for (const QWidget *editor :
         shown->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!editor->objectName().isEmpty())
            names << editor->objectName();
    }
    QCOMPARE(names, options);
    QCOMPARE(QString::fromStdString(dialog.values().at("format")), format);
    const auto *said = child<QLabel>(&dialog, "RecognisedFormat");
    QCOMPARE(said->isHidden() ? QString() : said->text(), recognised);
}

void tst_FontSheet::menuItemsSayWhatTheyDo()
{
    QList<QAction *> actions = sheet()->menuBar()->actions();
    int told = 0;
    while (!actions.isEmpty()) {
        QAction *action = actions.takeFirst();
        if (QMenu *menu = action->menu()) {
            actions << menu->actions();
            // A menu shows its entries' tips only when told to.
            QVERIFY2(menu->toolTipsVisible(), qPrintable(menu->objectName()));
            // The menu bar's own titles need no tip; the entries of its menus do.
            if (sheet()->menuBar()->actions().contains(action))
                continue;
        }
        if (action->isSeparator())
            continue;
        // A tip of its own, a sentence, not the entry's text that Qt gives by default.
        const QString tip = action->toolTip();
        QVERIFY2(tip != action->iconText() && tip.endsWith('.') && tip.count(' ') >= 4,
                 qPrintable(action->objectName() + ": " + tip));
        ++told;
    }
    QCOMPARE(told, 6);
}

QStringList tst_FontSheet::shownExport()
{
    QStringList shown;
    whenModalOpens<FormatDialog>([&shown](FormatDialog *dialog) {
        shown << child<QLineEdit>(dialog, "FilePath")->text()
              << child<QComboBox>(dialog, "FormatChoice")->currentData().toString();
        QWidget *page = child<QStackedWidget>(dialog, "FormatOptions")->currentWidget();
        for (const QWidget *editor : page->findChildren<QWidget *>()) {
            if (editor->objectName() == "name")
                shown << "name=" + static_cast<const QLineEdit *>(editor)->text();
            else if (editor->objectName() == "layout")
                shown << "layout=" + static_cast<const QComboBox *>(editor)->currentText();
            else if (editor->objectName() == "first")
                shown << "first=" + static_cast<const QSpinBox *>(editor)->text();
        }
        dialog->reject();
    });
    triggerMenu(sheet(), "ExportFont");
    return shown;
}

void tst_FontSheet::exportIsRememberedAcrossRuns()
{
    // A fresh editor starts on the first format, with no file.
    QCOMPARE(shownExport().mid(0, 2), QStringList({"", "qgx"}));

    bool answered = false;
    const QString cPath = mTemp->filePath("tiny.h");
    answerDialog(cPath, "c", {"name=tiny", "layout=rows"}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QVERIFY(QFile::exists(cPath));
    const QString settings = mTemp->filePath("config/quillgrid/export.conf");
    QVERIFY(QFile::exists(settings));

    restart();
    const QStringList remembered = {cPath, "c", "name=tiny", "first=default", "layout=rows"};
    QCOMPARE(shownExport(), remembered);

    // A cancelled dialog keeps the file as it was.
    const QByteArray written = contents(settings);
    whenModalOpens<FormatDialog>([](FormatDialog *dialog) {
        auto *formats = child<QComboBox>(dialog, "FormatChoice");
        formats->setCurrentIndex(formats->findData("bdf"));
        dialog->reject();
    });
    triggerMenu(sheet(), "ExportFont");
    QCOMPARE(contents(settings), written);
    restart();
    QCOMPARE(shownExport(), remembered);

    // Where no settings can be kept (a file where the folder would be), exports still work.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(cPath));
    answerDialog(mTemp->filePath("other.h"), "c", {}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    QVERIFY(QFile::exists(mTemp->filePath("other.h")));
}

QStringList tst_FontSheet::shownImport()
{
    QStringList shown;
    whenModalOpens<FormatDialog>([&shown](FormatDialog *dialog) {
        shown << child<QLineEdit>(dialog, "FilePath")->text()
              << child<QComboBox>(dialog, "FormatChoice")->currentData().toString();
        QWidget *page = child<QStackedWidget>(dialog, "FormatOptions")->currentWidget();
        for (const QWidget *editor :
             page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            QString text;
            if (const auto *box = qobject_cast<const QComboBox *>(editor))
                text = box->currentText();
            else if (const auto *spin = qobject_cast<const QSpinBox *>(editor))
                text = spin->text();
            else if (const auto *line = qobject_cast<const QLineEdit *>(editor))
                text = line->text();
            else
                continue;
            shown << editor->objectName() + '=' + text;
        }
        dialog->reject();
    });
    triggerMenu(sheet(), "ImportFont");
    return shown;
}

void tst_FontSheet::importIsRememberedBesideTheExport()
{
    // A fresh editor starts on "auto", with no file.
    QCOMPARE(shownImport(), QStringList({"", "auto"}));

    const QString table = mTemp->filePath("table.txt");
    write(table, "static const unsigned char f[] = {0x7C, 0x12, 0x12, 0x7C, 0x00};\n");
    bool answered = false;
    answerDialog(table, "c", {"first=65", "layout=columns", "table=f"}, &answered);
    triggerMenu(sheet(), "ImportFont");
    QVERIFY(answered);
    QCOMPARE(mWindow->model().glyph(65), (Glyph{0x7C, 0x12, 0x12, 0x7C, 0x00}));
    const QStringList remembered = {table,          "c",           "layout=columns",
                                    "width=default", "height=default", "word=8",
                                    "first=65",      "skip=default", "table=f",
                                    "define=",       "include-dir="};
    QCOMPARE(shownImport(), remembered);

    // An export meanwhile keeps its own choices, and the import's stay.
    const QString cPath = mTemp->filePath("tiny.h");
    answerDialog(cPath, "c", {"name=tiny"}, &answered);
    triggerMenu(sheet(), "ExportFont");
    QVERIFY(answered);
    restart();
    QCOMPARE(shownImport(), remembered);
    QCOMPARE(shownExport().mid(0, 3), QStringList({cPath, "c", "name=tiny"}));

    // "auto" comes back with the options of the format its file is recognised as.
    const QString pcf = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
    whenModalOpens<FormatDialog>([pcf](FormatDialog *dialog) {
        auto *formats = child<QComboBox>(dialog, "FormatChoice");
        formats->setCurrentIndex(formats->findData("auto"));
        child<QLineEdit>(dialog, "FilePath")->setText(pcf);
        QWidget *page = child<QStackedWidget>(dialog, "FormatOptions")->currentWidget();
        auto *charset = child<QComboBox>(page, "charset");
        charset->setCurrentIndex(charset->findData("cp437"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    mWindow->model().SavedFlag = 1; // no question about the font drawn before
    triggerMenu(sheet(), "ImportFont");
    restart();
    QCOMPARE(shownImport(), QStringList({pcf, "auto", "charset=cp437"}));
    QVERIFY(contents(mTemp->filePath("config/quillgrid/export.conf"))
                .contains("import.format=auto\nimport.path=" + QFile::encodeName(pcf) +
                          "\nimport.option.charset=cp437\n"));
}

void tst_FontSheet::damagedSettingsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("format"); // the dialog starts on it
    // Damaged files name a file too where they can, which the dialog must not take either.

    QTest::newRow("good, for comparison")
        << QByteArray("format=c\npath=/tmp/fonts.h\noption.name=lcd\noption.first=0x20\n") << "c";
    QTest::newRow("garbage") << QByteArray("\x7f"
                                           "ELF\x02\x01\x01\0\0\0\xff\xfe\n=\n",
                                           16)
                             << "qgx";
    QTest::newRow("no key=value") << QByteArray("format=c\nfonts.h\n") << "qgx";
    QTest::newRow("unknown format") << QByteArray("format=lcd9000\npath=/tmp/fonts.h\n") << "qgx";
    QTest::newRow("a format that only reads")
        << QByteArray("format=pcf\npath=/tmp/fonts.pcf\n") << "qgx";
    QTest::newRow("no format") << QByteArray("path=/tmp/fonts.h\n") << "qgx";
    QTest::newRow("option out of range")
        << QByteArray("format=c\npath=/tmp/fonts.h\noption.first=256\n") << "qgx";
    QTest::newRow("option not a number")
        << QByteArray("format=c\npath=/tmp/fonts.h\noption.first=-1\n") << "qgx";
    QTest::newRow("not one of its choices")
        << QByteArray("format=c\npath=/tmp/fonts.h\noption.layout=diagonal\n") << "qgx";
    QTest::newRow("a name the option refuses")
        << QByteArray("format=c\npath=/tmp/fonts.h\noption.name=int\n") << "qgx";
    QTest::newRow("a type the option refuses")
        << QByteArray("format=c\npath=/tmp/fonts.h\noption.type=char /*\n") << "qgx";
    QTest::newRow("an option of another format")
        << QByteArray("format=bdf\npath=/tmp/fonts.bdf\noption.name=x\n") << "qgx";
    QTest::newRow("a key twice") << QByteArray("format=c\npath=/tmp/fonts.h\nformat=bdf\n")
                                 << "qgx";
    QTest::newRow("an unknown key")
        << QByteArray("format=c\npath=/tmp/fonts.h\ncolour=red\n") << "qgx";
    QTest::newRow("an import of a format that only writes")
        << QByteArray("format=c\npath=/tmp/fonts.h\nimport.format=lvgl\n") << "qgx";
    QTest::newRow("good beside an import, for comparison")
        << QByteArray("format=c\npath=/tmp/fonts.h\noption.name=lcd\noption.first=0x20\n"
                      "import.format=auto\nimport.path=/tmp/f.bdf\n")
        << "c";
    QTest::newRow("a control character") << QByteArray("format=c\npath=/tmp/a\rb.h\n") << "qgx";
    QTest::newRow("too large") << "format=c\n" + QByteArray(70000, '#') << "qgx";
    QTest::newRow("a folder") << QByteArray() << "qgx";
    QTest::newRow("a named pipe") << QByteArray() << "qgx";
}

void tst_FontSheet::damagedSettingsAreIgnored()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, format);

    const QString folder = mTemp->filePath("config/quillgrid");
    const QString file = folder + "/export.conf";
    QVERIFY(QDir().mkpath(folder));
    const QByteArray tag = QTest::currentDataTag();
    if (tag == "a folder")
        QVERIFY(QDir().mkpath(file));
    else if (tag == "a named pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else
        write(file, settings);

    const QStringList shown = shownExport();
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown[1], format);
    if (format == "c")
        QCOMPARE(shown,
                 QStringList({"/tmp/fonts.h", "c", "name=lcd", "first=32", "layout=columns"}));
    else
        QCOMPARE(shown[0], "");
}

QUILLGRID_TEST_MAIN(tst_FontSheet)
#include "tst_fontsheet.moc"
