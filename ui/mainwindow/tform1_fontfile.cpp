// Save as and Open of the main window.
#include "ui/mainwindow/tform1.h"

#include "core/formats/fontimport.h"
#include "core/formats/importnotes.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/formats/writtentext.h"
#include "core/model/usage.h"
#include "ui/editing/glyphediting.h"
#include "ui/errorbox.h"
#include "ui/mainwindow/fileiconprovider.h"
#include "ui/mainwindow/savefile.h"
#include "ui/qtcompat.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <sstream>

using namespace quillgrid;

namespace {

// The name last chosen in a dialog, kept on the dialog itself.
constexpr char kLastChosen[] = "quillgridLastChosen";

/**
 * Keeps the completion list of a file dialog off the screen once the dialog has closed.
 *
 * QCompleter shows its list in a popup window of its own, with no parent, so it does not go
 * when the dialog goes. Enter typed while the list shows reaches the name field through the
 * list, the field accepts the dialog, and the completer keeps the list up because the
 * field, in a window only just hidden, still has the focus. And when the folder's listing
 * arrives after a name that had no match yet, the completer shows the list again, whether
 * the dialog is still there or not.
 */
class CompletionListGuard : public QObject
{
public:
    explicit CompletionListGuard(QFileDialog *dialog) : QObject(dialog), mDialog(dialog)
    {
        connect(dialog, &QDialog::finished, this, &CompletionListGuard::hideLists);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hidden once showing has run its course: a hide from inside the show would not hold.
        if (event->type() == QEvent::Show && !mDialog->isVisible())
            QMetaObject::invokeMethod(static_cast<QWidget *>(watched), &QWidget::hide,
                                      Qt::QueuedConnection);
        return false;
    }

private:
    void hideLists()
    {
        for (const QCompleter *completer : mDialog->findChildren<QCompleter *>()) {
            // Watched from now on; installing a filter twice keeps it once.
            if (QAbstractItemView *list = completer->popup()) {
                list->installEventFilter(this);
                list->hide();
            }
        }
    }

    QFileDialog *mDialog;
};

QFileDialog *makeFontFileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QString::fromLatin1(name));
    // Qt's own dialog behaves the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    static FileIconProvider iconProvider;
    dialog->setIconProvider(&iconProvider);
    dialog->setDirectory(QDir::currentPath());
    dialog->setNameFilter(QStringLiteral("Quillgrid File (*.qgx)"));
    // AnyFile for Open too: a name that does not exist is accepted and then reported.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(mode);
    new CompletionListGuard(dialog);
    return dialog;
}

/// Runs `dialog` with the name last chosen in it; the file chosen, or empty when cancelled.
QString chooseFile(QFileDialog *dialog)
{
    const QString last = dialog->property(kLastChosen).toString();
    if (!last.isEmpty())
        dialog->selectFile(last);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return {};
    const QString chosen = QFileInfo(files.first()).absoluteFilePath();
    dialog->setProperty(kLastChosen, chosen);
    // The exports write to the current directory: that way they land beside the font file.
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return chosen;
}

QString failureText(const char *action, const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot %1 the file \"%2\": %3")
        .arg(QLatin1String(action), QDir::toNativeSeparators(path), reason);
}

/// What an import took and left out (a header, tables not read, glyphs moved), in a note
/// beside the main window that leaves the drawing where it was.
void showImportNotes(TForm1 *owner, const QString &path, const std::vector<std::string> &lines)
{
    if (lines.empty())
        return;
    auto *note = owner->findChild<QMessageBox *>(QStringLiteral("ImportNotes"));
    if (!note) {
        note = new QMessageBox(QMessageBox::Information, QStringLiteral("Import notes"), QString(),
                               QMessageBox::Ok, owner);
        note->setObjectName(QStringLiteral("ImportNotes"));
        note->setWindowModality(Qt::NonModal);
        note->setAttribute(Qt::WA_DeleteOnClose);
        note->setAttribute(Qt::WA_ShowWithoutActivating);
        owner->openBesideGrid(note);
    }
    note->setText(QStringLiteral("What the import of \"%1\" took and left out:")
                      .arg(QDir::toNativeSeparators(path)));
    QStringList texts;
    for (const std::string &line : lines)
        texts << qt::toQString(line);
    note->setInformativeText(texts.join(QLatin1Char('\n')));
    note->show();
}

} // namespace

void TForm1::Saveas1Click()
{
    if (!SaveDialog1) {
        SaveDialog1 = makeFontFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
        SaveDialog1->setDefaultSuffix(QStringLiteral("qgx"));
    }
    const QString path = chooseFile(SaveDialog1);
    if (path.isEmpty())
        return;

    std::ostringstream bytes;
    static_cast<void>(writeFontFile(bytes, mModel)); // a string stream does not fail
    if (const auto error = saveFileReplacing(path, bytes.str())) {
        // Nothing was saved: the window must still refuse to close.
        showErrorBox(*error);
        return;
    }
    mModel.SavedFlag = 1;
    emit modelChanged();
}

void TForm1::Open1Click()
{
    if (!OpenDialog1)
        OpenDialog1 = makeFontFileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen);
    const QString path = chooseFile(OpenDialog1);
    if (!path.isEmpty())
        openFontFile(path);
}

bool TForm1::openFontFile(const QString &path)
{
    return openFontFile(qt::toLocalPath(path));
}

bool TForm1::mayReplaceFont(FontSource source, const std::string &name)
{
    return !mReplaceGuard || mReplaceGuard(source, name);
}

bool TForm1::openFontFile(const std::string &localPath, FontSource source)
{
    // Read beside the font being edited, which the guard may still keep.
    FontModel opened = mModel;
    const ImportNotes notes;
    // Regular files only: opening a FIFO or a device could block or never end.
    const Result<void> loaded = loadFontFile(localPath, opened, FileKinds::Regular);
    if (!loaded) {
        showErrorBox(failureText("open", qt::toQString(localPath), qt::toQString(loaded.error())));
        return false;
    }
    if (!mayReplaceFont(source, localPath))
        return false;
    mModel = std::move(opened);
    // The glyph count, the status bar and the saved flag stay as they were.
    mModel.CurrentPosition = 0;
    ShowGlyph();
    mEditing->clearHistories();
    emit modelChanged();
    showImportNotes(this, qt::toQString(localPath), notes.lines());
    return true;
}

void TForm1::replaceFont(FontModel font)
{
    mModel.GlyphTable = font.GlyphTable;
    mModel.Descriptions = std::move(font.Descriptions);
    mModel.GlyphCount = font.GlyphCount;
    mModel.CurrentPosition = 0;
    mModel.SavedFlag = 0;
    showGlyphCount();
    ShowGlyph();
    mEditing->clearHistories();
    emit modelChanged();
}

bool TForm1::importFontFile(const QString &path, const OptionValues &options)
{
    return importFontFile(qt::toLocalPath(path), options);
}

bool TForm1::importFontFile(const std::string &localPath, const OptionValues &options,
                            FontSource source)
{
    const QString path = qt::toQString(localPath);
    const ImportNotes notes;
    Result<FontModel> imported = loadAnyFont(localPath, options, FileKinds::Regular);
    if (!imported) {
        showErrorBox(failureText("import", path, qt::toQString(imported.error())));
        return false;
    }
    FontModel &font = imported.value();
    font.GlyphCount = usedGlyphCount(font);
    if (!mayReplaceFont(source, localPath))
        return false;
    replaceFont(font);
    showImportNotes(this, path, notes.lines());
    return true;
}

void TForm1::newFromLcdRom(LcdRom rom)
{
    FontModel font = lcdRomFont(rom);
    font.GlyphCount = usedGlyphCount(font);
    if (mayReplaceFont(FontSource::LcdRom, lcdRomName(rom)))
        replaceFont(std::move(font));
}

bool TForm1::exportFontFile(const QString &path, const FontFormat &format,
                            const OptionValues &given)
{
    StoreGlyph();
    OptionValues options = given;
    options[kGeneratedByOption] =
        generatedByText("quillgrid " QUILLGRID_VERSION, {}, format.options, given);
    if (!format.hasCompanion()) {
        const Result<std::string> bytes = format.write(mModel, options);
        if (!bytes) {
            showErrorBox(failureText("export", path, qt::toQString(bytes.error())));
            return false;
        }
        if (const auto error = saveFileReplacing(path, bytes.value())) {
            showErrorBox(*error);
            return false;
        }
        return true;
    }
    // A format of two files: both are made before either is written.
    const std::string localPath = qt::toLocalPath(QDir::current().absoluteFilePath(path));
    const Result<ExportPlan> plan = planExport(format, localPath, options);
    if (!plan) {
        showErrorBox(failureText("export", path, qt::toQString(plan.error())));
        return false;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const ExportFile &file : plan.value().files) {
        Result<void> made;
        std::string bytes = writtenText(mModel, [&](std::ostream &out) {
            made = file.writeTo(out, mModel, plan.value().options);
        });
        if (!made) {
            showErrorBox(failureText("export", path, qt::toQString(made.error())));
            return false;
        }
        files.emplace_back(file.path, std::move(bytes));
    }
    if (const auto error = saveFilesReplacing(path, files)) {
        showErrorBox(*error);
        return false;
    }
    return true;
}
