/*
 * Stands between a command that replaces the editor's font and the replacement itself. The
 * constructor installs mayReplace as the main window's replace guard, and the answer true lets the
 * new font in. A saved font passes at once. An unsaved one may first need the user's consent in
 * askFirst; then keep writes it as a draft and showNote tells where it went, or, when the draft
 * fails, a further question decides. The guard holds a pointer to the keeper, so the destructor
 * takes it out again.
 */
#include "ui/drafts/replacedfontkeeper.h"

#include "core/drafts/draftfolder.h"
#include "core/model/visibletext.h"
#include "ui/drafts/draftjournal.h"
#include "ui/mainwindow/tform1.h"
#include "ui/qtcompat.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cctype>

namespace quillgrid {

namespace {

// "/home/fonts/a.h" gives "a.h"; a path without a slash is returned whole, and one that ends in a
// slash gives an empty name.
std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// "A00" for the ROM the import input names "a00", as the font sheet's menu names it.
std::string romName(std::string name)
{
    // std::toupper is undefined for most negative values, which a plain char may hold, hence the
    // unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return char(std::toupper(ch)); });
    return name;
}

/// The mark the kept draft gets: "Import of fonts.h".
std::string replacedByText(FontSource source, const std::string &name)
{
    // For the file sources name is a path, for LcdRom the ROM's name and for Restore the time the
    // draft was written.
    switch (source) {
    case FontSource::Open:
        return "Open of " + quotedToken(fileNameOf(name));
    case FontSource::Import:
        return "Import of " + quotedToken(fileNameOf(name));
    case FontSource::Drop:
        return "the dropped file " + quotedToken(fileNameOf(name));
    case FontSource::LcdRom:
        return "New from LCD ROM " + romName(name);
    case FontSource::Restore:
        return "Restore of the draft written " + name;
    }
    return {};
}

/// Keeps `font` as a replaced draft where the journal keeps its drafts; its path.
Result<std::string> keepInJournalsFolder(const DraftJournal &journal, const FontModel &font,
                                         const std::string &replacedBy)
{
    // An empty folder says that there is none but not why; draftFolder gives the error to show.
    if (journal.folder().empty())
        return failure(draftFolder().error());
    if (!journal.refusal().empty())
        return failure(journal.refusal());
    return keepReplacedDraft(journal.folder(), font, replacedBy);
}

/// Open is asked about nowhere, and Recover asks before Restore itself.
bool asksFirst(FontSource source)
{
    // With a source not listed here the question is skipped, but the old font still goes through
    // keep.
    return source == FontSource::Import || source == FontSource::Drop ||
           source == FontSource::LcdRom;
}

/// A question with Replace and Cancel, Cancel the default and Escape's; whether Replace.
bool replaceChosen(const QString &title, const QString &text, const QString &more)
{
    QWidget *parent = QApplication::activeWindow();
    QMessageBox question(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    question.setObjectName(QStringLiteral("ReplaceQuestion"));
    question.setInformativeText(more);
    QPushButton *replace = question.addButton(QStringLiteral("&Replace"), QMessageBox::AcceptRole);
    QPushButton *cancel = question.addButton(QMessageBox::Cancel);
    question.setDefaultButton(cancel);
    question.setEscapeButton(cancel);
    question.exec();
    return question.clickedButton() == replace;
}

} // namespace

ReplacedFontKeeper::ReplacedFontKeeper(TForm1 &form, const DraftJournal &journal)
    : mForm(form), mJournal(journal)
{
    form.setReplaceGuard(
        [this](FontSource source, const std::string &name) { return mayReplace(source, name); });
}

ReplacedFontKeeper::~ReplacedFontKeeper()
{
    mForm.setReplaceGuard({});
}

bool ReplacedFontKeeper::mayReplace(FontSource source, const std::string &name)
{
    if (mForm.model().SavedFlag != 0)
        return true;
    // Asked before anything is written, so Cancel leaves no draft behind.
    if (asksFirst(source) && !askFirst(source, name))
        return false;
    return keep(source, name);
}

bool ReplacedFontKeeper::askFirst(FontSource source, const std::string &name)
{
    const QString what =
        source == FontSource::LcdRom
            ? QStringLiteral("the LCD ROM %1").arg(qt::toQString(romName(name)))
            : QStringLiteral("\"%1\"").arg(qt::toQString(visibleText(fileNameOf(name))));
    return replaceChosen(
        QStringLiteral("Replace the unsaved font"),
        QStringLiteral("The font in the editor is not saved. Replace it with %1?").arg(what),
        QStringLiteral("It is kept as a draft: Recover offers it at the next "
                       "start, and quillgrid-cli drafts lists it."));
}

bool ReplacedFontKeeper::keep(FontSource source, const std::string &name)
{
    const std::string replacedBy = replacedByText(source, name);
    // The model must still hold the old font here, so the guard has to run before the replacement.
    const Result<std::string> kept = keepInJournalsFolder(mJournal, mForm.model(), replacedBy);
    if (kept) {
        showNote(kept.value(), replacedBy);
        return true;
    }
    const QString where =
        mJournal.folder().empty()
            ? QString()
            : QStringLiteral(" in \"%1\"").arg(qt::toQString(visibleText(mJournal.folder())));
    // Replace loses the font for good here, which is why the user is asked even for Open and
    // Restore.
    return replaceChosen(QStringLiteral("Replace the unsaved font"),
                         QStringLiteral("Cannot keep the unsaved font as a draft%1: %2")
                             .arg(where, qt::fromSystem(kept.error())),
                         QStringLiteral("Replace it all the same? It cannot be brought back."));
}

void ReplacedFontKeeper::showNote(const std::string &path, const std::string &replacedBy)
{
    // mNote is a QPointer: it turns null when the closed note is deleted, and the next kept font
    // gets a new one. An open note is reused, so two replacements in a row show one note with the
    // second draft's path.
    if (!mNote) {
        mNote = new QMessageBox(QMessageBox::Information, QStringLiteral("Font kept"),
                                QStringLiteral("The unsaved font was kept: Recover it from the "
                                               "Recover window at the next start, or with "
                                               "quillgrid-cli drafts."),
                                QMessageBox::Ok, &mForm);
        mNote->setObjectName(QStringLiteral("KeptFontNote"));
        mNote->setWindowModality(Qt::NonModal);
        mNote->setAttribute(Qt::WA_DeleteOnClose);
        // Drawing goes on where it was: the note takes no keyboard, nor the grid's place.
        mNote->setAttribute(Qt::WA_ShowWithoutActivating);
        mForm.openBesideGrid(mNote);
    }
    mNote->setInformativeText(
        QStringLiteral("Replaced by %1. Its draft: %2")
            .arg(qt::toQString(replacedBy), qt::toQString(visibleText(path))));
    mNote->show();
}

} // namespace quillgrid
