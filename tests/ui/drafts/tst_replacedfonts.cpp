// No unsaved font is lost to a replacement: Open, Import, a drop, New from LCD ROM and Restore
// first keep it as a draft of its own, on the real main window, font sheet and Recover window.
#include "uitest.h"

#include "core/drafts/draftfolder.h"
#include "core/formats/quillgrid/fontfile.h"
#include "ui/drafts/draftjournal.h"
#include "ui/drafts/recoverwindow.h"
#include "ui/drafts/replacedfontkeeper.h"
#include "ui/editing/gridcell.h"
#include "ui/mainwindow/startup.h"
#include "ui/mainwindow/tform1.h"
#include "ui/sheet/fontsheet.h"
#include "ui/sheet/formatdialog.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace quillgrid;
using namespace quillgrid::test;
namespace fs = std::filesystem;

namespace {

// One character, 'A' at position 65.
constexpr char kBdf[] = "STARTFONT 2.1\n"
                        "FONT -misc-kept-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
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

// In seconds since the epoch. The other drafts written by hand here add seconds to it, so they
// sort as newer than the left draft, and the expected mark of a Restore is formatted from it.
constexpr std::int64_t kLeftDraftWritten = 1765823400;

// Binary mode keeps the newlines and glyph bytes as given. The stream is a temporary, so the file
// is flushed and closed by the time this returns and can be opened at once.
void write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The replaced drafts in `folder`, newest first.
std::vector<DraftListing> replacedDrafts(const std::string &folder)
{
    std::vector<DraftListing> replaced;
    // Held in a variable so that it outlives the loop over its value().
    const Result<std::vector<DraftListing>> listed = listDrafts(folder);
    for (const DraftListing &listing : listed.value()) {
        // An empty `replacedBy` marks a draft that an editor left behind without a replacement,
        // such as the one init() writes, so it is passed over.
        if (!listing.replacedBy.empty())
            replaced.push_back(listing);
    }
    return replaced;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// starts with a new window, journal, keeper and temporary state folder.
class tst_ReplacedFonts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replacingKeepsTheUnsavedFont_data();
    void replacingKeepsTheUnsavedFont();
    void theNewestTenReplacedDraftsAreKept();
    void recoverSaysWhatReplacedADraft();
    void aFontThatCannotBeKeptIsReplacedOnlyWhenSaid_data();
    void aFontThatCannotBeKeptIsReplacedOnlyWhenSaid();

private:
    std::string folder() const;
    std::string file(const char *name) const;
    /// Replaces the font as `source` says, answering the question (if one comes) with
    /// `answer`: "Replace", or Escape for anything else. Whether a question came, and its
    /// text in `*asked`.
    bool replace(const QString &source, const QString &answer, QString *asked = nullptr);
    void drop(const std::string &path);

    std::unique_ptr<QTemporaryDir> mTemp;
    std::unique_ptr<TForm1> mWindow;
    std::unique_ptr<DraftJournal> mJournal;
    // A plain pointer, deleted by hand in cleanup(). The keeper is built on references to the
    // window and the journal, so it has to go before either of them.
    ReplacedFontKeeper *mKeeper = nullptr;
};

void tst_ReplacedFonts::init()
{
    // The folder and the environment variable come before the window and the journal, so that
    // whatever looks up the state folder finds the temporary one and not the user's own drafts.
    mTemp = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", QFile::encodeName(mTemp->filePath("state")));
    mWindow.reset(createMainWindow().release());
    mJournal = std::make_unique<DraftJournal>(*mWindow);
    mKeeper = new ReplacedFontKeeper(*mWindow, *mJournal);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));

    // The font behind new.qgx. Its glyph 1, 2, 3, 4, 5 at position 0 is how the tests tell that
    // the opened font is now in the editor.
    FontModel opened;
    opened.setGlyph(0, {1, 2, 3, 4, 5});
    opened.Descriptions[0] = "opened";
    std::ostringstream bytes;
    static_cast<void>(writeFontFile(bytes, opened));
    write(file("new.qgx"), bytes.str());
    write(file("new.bdf"), kBdf);
    Draft left;
    // Drawn at position 4 with a count of 6, so a Restore shows in two ways: position 0 is blank
    // and the status bar reads "Number of fonts : 6".
    left.font.setGlyph(4, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    left.font.GlyphCount = 6;
    left.pid = 1;
    left.writtenAt = kLeftDraftWritten;
    // An ofstream makes no folders, and the state folder inside the new temporary one may not
    // exist yet, so the whole path is made first.
    fs::create_directories(folder());
    write(folder() + "/1-1.qgdraft", writeDraft(left));
}

// Takes down in the reverse order of init(): the keeper refers to the journal and the window, the
// journal to the window, and the files go last.
void tst_ReplacedFonts::cleanup()
{
    delete mKeeper;
    mJournal.reset();
    mWindow.reset();
    mTemp.reset();
}

// Has to match the place where the editor keeps its drafts below XDG_STATE_HOME, since the tests
// plant drafts here and look here for the ones kept.
std::string tst_ReplacedFonts::folder() const
{
    return QFile::encodeName(mTemp->filePath("state")).toStdString() + "/quillgrid/drafts";
}

std::string tst_ReplacedFonts::file(const char *name) const
{
    return QFile::encodeName(mTemp->filePath(name)).toStdString();
}

// Sends the window the enter event and then the drop, both by sendEvent(), which returns once they
// are handled. The mime data and the events can therefore live on the stack.
void tst_ReplacedFonts::drop(const std::string &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QFile::decodeName(path.c_str()))});
    const QPoint centre = mWindow->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mWindow.get(), &enter);
    QDropEvent dropped(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mWindow.get(), &dropped);
    // The drop opens the file from the event loop, once answered.
    QCoreApplication::processEvents();
}

bool tst_ReplacedFonts::replace(const QString &source, const QString &answer, QString *asked)
{
    bool questioned = false;
    // Set up before the action starts, because a modal box holds up the call that opened it until
    // it is answered. If no box comes, `questioned` stays false.
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        // Only the box named ReplaceQuestion counts as the question. A Restore therefore returns
        // false here even when Recover asked and was answered with Yes.
        if (box->objectName() != "ReplaceQuestion") {
            // Recover's own question before Restore.
            box->button(answer == "Replace" ? QMessageBox::Yes : QMessageBox::No)->click();
            return;
        }
        questioned = true;
        if (asked)
            *asked = box->text();
        // Enter presses the default button, so a key hit by accident must lead to the choice that
        // keeps the font.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
        if (answer == "Replace") {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == "&Replace")
                    button->click();
            }
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    if (source == "Open") {
        mWindow->openFontFile(file("new.qgx"));
    } else if (source == "Import") {
        mWindow->showFontSheet();
        auto *sheet = mWindow->findChild<FontSheet *>();
        // A second watcher beside the one for message boxes: an Import can open both the format
        // dialog and the question, and each watcher answers its own type.
        whenModalOpens<FormatDialog>([this](FormatDialog *dialog) {
            child<QLineEdit>(dialog, "FilePath")->setText(mTemp->filePath("new.bdf"));
            auto *formats = child<QComboBox>(dialog, "FormatChoice");
            // Chosen by the entry's data, so the wording shown in the list does not matter.
            formats->setCurrentIndex(formats->findData("bdf"));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        triggerMenu(sheet, "ImportFont");
    } else if (source == "drop BDF") {
        drop(file("new.bdf"));
    } else if (source == "drop qgx") {
        drop(file("new.qgx"));
    } else if (source == "LCD ROM") {
        mWindow->showFontSheet();
        triggerMenu(mWindow->findChild<FontSheet *>(), "NewFromLcdRomA00");
    } else if (source == "Restore") {
        // There is a draft to offer because init() left one in the folder. Without a window the
        // row ends as not asked, and the checks on the font then fail.
        RecoverWindow *recover = offerDrafts(*mWindow, *mJournal);
        if (!recover)
            return false;
        child<QPushButton>(recover, "RestoreButton")->click();
    }
    return questioned;
}

// `savedFlag` is the state before the replacement: 0 for an unsaved drawing, 1 for a saved font.
// An empty `mark` means that no draft may be kept, either because the font was saved or because
// the replacement was refused.
void tst_ReplacedFonts::replacingKeepsTheUnsavedFont_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("savedFlag");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<Glyph>("glyph0");   // of the font afterwards
    QTest::addColumn<QString>("status"); // the status bar's text afterwards
    QTest::addColumn<QString>("mark");   // of the draft kept, empty when none

    // What a click on P01 draws: column 0, top row, which is bit 0 of the first byte.
    const Glyph drawn{0x01, 0, 0, 0, 0};
    const Glyph opened{1, 2, 3, 4, 5};
    const Glyph blank{};
    const QString one = "Number of fonts : 1";
    // Built with the same local-time conversion from the same constant, so the expected text holds
    // in any time zone.
    const QString restored =
        "Restore of the draft written " +
        QDateTime::fromSecsSinceEpoch(kLeftDraftWritten).toString("yyyy-MM-dd HH:mm:ss");
    // Open does not ask; Restore asks in Recover, as before.
    QTest::newRow("Open, unsaved")
        << "Open" << 0 << "" << false << opened << one << "Open of new.qgx";
    QTest::newRow("Open, saved") << "Open" << 1 << "" << false << opened << one << "";
    // The BDF has one character, at position 65. Positions 0 to 65 make 66 fonts, and position 0
    // is blank.
    QTest::newRow("Import, unsaved, Replace")
        << "Import" << 0 << "Replace" << true << blank << "Number of fonts : 66"
        << "Import of new.bdf";
    QTest::newRow("Import, unsaved, Escape")
        << "Import" << 0 << "Escape" << true << drawn << one << "";
    QTest::newRow("Import, saved")
        << "Import" << 1 << "" << false << blank << "Number of fonts : 66"
        << "";
    QTest::newRow("drop of a BDF, unsaved, Replace")
        << "drop BDF" << 0 << "Replace" << true << blank << "Number of fonts : 66"
        << "the dropped file new.bdf";
    QTest::newRow("drop of a BDF, unsaved, Escape")
        << "drop BDF" << 0 << "Escape" << true << drawn << one << "";
    QTest::newRow("drop of a font file, unsaved, Replace")
        << "drop qgx" << 0 << "Replace" << true << opened << one << "the dropped file new.qgx";
    QTest::newRow("drop of a font file, unsaved, Escape")
        << "drop qgx" << 0 << "Escape" << true << drawn << one << "";
    QTest::newRow("drop, saved") << "drop qgx" << 1 << "" << false << opened << one << "";
    QTest::newRow("New from LCD ROM, unsaved, Replace")
        << "LCD ROM" << 0 << "Replace" << true << blank << "Number of fonts : 256"
        << "New from LCD ROM A00";
    QTest::newRow("New from LCD ROM, unsaved, Escape")
        << "LCD ROM" << 0 << "Escape" << true << drawn << one << "";
    // `asks` is false although the answer is "Replace": the answer goes to Recover's own box,
    // which replace() does not count.
    QTest::newRow("Restore, unsaved")
        << "Restore" << 0 << "Replace" << false << blank << "Number of fonts : 6" << restored;
    QTest::newRow("Restore, unsaved, No in Recover")
        << "Restore" << 0 << "No" << false << drawn << one << "";
    QTest::newRow("Restore, saved")
        << "Restore" << 1 << "" << false << blank << "Number of fonts : 6"
        << "";
}

void tst_ReplacedFonts::replacingKeepsTheUnsavedFont()
{
    QFETCH(QString, source);
    QFETCH(int, savedFlag);
    QFETCH(QString, answer);
    QFETCH(bool, asks);
    QFETCH(Glyph, glyph0);
    QFETCH(QString, status);
    QFETCH(QString, mark);

    // A real click, so that the font becomes unsaved and gains a step to undo. The undo state
    // later tells whether the history was kept or dropped.
    if (savedFlag == 0)
        QTest::mouseClick(child<GridCell>(mWindow.get(), "P01"), Qt::LeftButton);
    // A copy, since the model in the window is about to change. The kept draft and a refused
    // replacement are both compared with it.
    const FontModel before = mWindow->model();
    QCOMPARE(before.SavedFlag, savedFlag);
    auto *undo = child<QAction>(mWindow.get(), "UndoGlyph");
    QCOMPARE(undo->isEnabled(), savedFlag == 0);

    QString asked;
    const bool questioned = replace(source, answer, &asked);
    QCOMPARE(questioned, asks);
    if (asks)
        QVERIFY2(asked.startsWith("The font in the editor is not saved. Replace it with "),
                 qPrintable(asked));
    // After a question only "Replace" changes the font. Without one everything does except "No"
    // given to Recover: the Open rows have an empty answer and count as changed, "Restore" with
    // "No" does not.
    const bool changed = questioned ? answer == "Replace" : answer != "No";
    // Retried for a while, because a replacement may finish from the event loop.
    QTRY_COMPARE(mWindow->model().glyph(0), glyph0);
    QCOMPARE(child<QLabel>(mWindow.get(), "SimplePanel")->text(), status);

    const std::vector<DraftListing> kept = replacedDrafts(folder());
    if (mark.isEmpty()) {
        QVERIFY(kept.empty());
        QVERIFY(!mKeeper->note());
    } else {
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(kept[0].replacedBy), mark);
        const Result<Draft> draft = loadDraft(kept[0].path);
        QVERIFY2(draft.ok(), draft.error().c_str());
        QCOMPARE(draft.value().font.GlyphTable, before.GlyphTable);
        QCOMPARE(draft.value().font.GlyphCount, before.GlyphCount);
        // Not this editor's draft: it never goes with saving, and is left for the next start.
        QVERIFY(mJournal->draftPath().toStdString() != kept[0].path);
        QVERIFY(!kept[0].inUse);
        QVERIFY(mKeeper->note());
        QVERIFY(mKeeper->note()->isVisible());
        QVERIFY(!mKeeper->note()->isModal());
        QCOMPARE(mKeeper->note()->parentWidget(), mWindow.get());
        QCOMPARE(mKeeper->note()->text(),
                 "The unsaved font was kept: Recover it from the Recover window at the next "
                 "start, or with quillgrid-cli drafts.");
    }
    if (!changed) {
        // Nothing changed: the font, the saved flag and the history of the drawing.
        QCOMPARE(mWindow->model(), before);
        // The rows that change nothing are all unsaved ones, so the click made at the start must
        // still be there to undo.
        QVERIFY(undo->isEnabled());
    } else {
        QVERIFY(!undo->isEnabled());
    }
}

// With ten replaced drafts in place, an Open keeps an eleventh, and the oldest has to make room.
// From newest to oldest the list then runs new.qgx, 10.qgx, 9.qgx and so on to 2.qgx.
void tst_ReplacedFonts::theNewestTenReplacedDraftsAreKept()
{
    // Ten kept before, a second apart, by an editor that is gone.
    for (int i = 1; i <= 10; ++i) {
        Draft replaced;
        replaced.pid = 1;
        replaced.writtenAt = kLeftDraftWritten + i;
        replaced.replacedBy = "Open of " + std::to_string(i) + ".qgx";
        write(folder() + "/1-1-replaced-" + std::to_string(i) + ".qgdraft", writeDraft(replaced));
    }
    QTest::mouseClick(child<GridCell>(mWindow.get(), "P01"), Qt::LeftButton);
    // The empty answer is not used, as Open asks nothing when the font can be kept.
    replace("Open", "");

    const std::vector<DraftListing> kept = replacedDrafts(folder());
    QCOMPARE(kept.size(), std::size_t(10));
    QCOMPARE(kept[0].replacedBy, std::string("Open of new.qgx"));
    QCOMPARE(kept[9].replacedBy, std::string("Open of 2.qgx"));
    QVERIFY(!fs::exists(folder() + "/1-1-replaced-1.qgdraft"));
    // The draft of an editor that ended is no replaced draft: it stays.
    QVERIFY(fs::exists(folder() + "/1-1.qgdraft"));
}

void tst_ReplacedFonts::recoverSaysWhatReplacedADraft()
{
    Draft replaced;
    replaced.font.setGlyph(9, {1, 1, 1, 1, 1});
    replaced.pid = 2;
    // A minute newer than the draft from init(), which puts it first in the list.
    replaced.writtenAt = kLeftDraftWritten + 60;
    replaced.replacedBy = "Import of fonts.h";
    write(folder() + "/2-2-replaced-1.qgdraft", writeDraft(replaced));
    RecoverWindow *recover = offerDrafts(*mWindow, *mJournal);
    QVERIFY(recover);
    auto *list = child<QTreeWidget>(recover, "DraftList");
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->headerItem()->text(3), "Kept");
    QCOMPARE(list->topLevelItem(0)->text(3), "replaced by Import of fonts.h");
    QCOMPARE(list->topLevelItem(1)->text(3), "its editor ended");
}

void tst_ReplacedFonts::aFontThatCannotBeKeptIsReplacedOnlyWhenSaid_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("Replace") << "Replace" << true;
}

void tst_ReplacedFonts::aFontThatCannotBeKeptIsReplacedOnlyWhenSaid()
{
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    // A file where the drafts' folder should be: no draft can be written there.
    fs::remove_all(folder());
    // remove_all() takes the folder with the draft in it, and a plain file then has its name.
    // Making a draft below that path fails with "Not a directory", the reason expected in the
    // question.
    write(folder(), "not a folder");
    QTest::mouseClick(child<GridCell>(mWindow.get(), "P01"), Qt::LeftButton);
    const FontModel before = mWindow->model();

    QString asked;
    // Open does not ask, but losing the font it does.
    QVERIFY(replace("Open", answer, &asked));
    QCOMPARE(asked, QStringLiteral("Cannot keep the unsaved font as a draft in \"%1\": Not a "
                                   "directory")
                        .arg(QFile::decodeName(folder().c_str())));
    // The outer parentheses keep the commas of the braced glyph from being read as further macro
    // arguments.
    QCOMPARE(mWindow->model().glyph(0), (replaced ? Glyph{1, 2, 3, 4, 5} : before.glyph(0)));
    if (!replaced)
        QCOMPARE(mWindow->model(), before);
    // The note tells of a kept font, so it must not appear here, even when the replacement went
    // ahead.
    QVERIFY(!mKeeper->note());
}

QUILLGRID_TEST_MAIN(tst_ReplacedFonts)
#include "tst_replacedfonts.moc"
