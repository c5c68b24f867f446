#pragma once

#include "ui/mainwindow/fontsource.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <string>

class TForm1;

namespace quillgrid {

class DraftJournal;

/**
 * Sees that no unsaved font is lost when another replaces it. Installed as the main window's
 * replace guard: while SavedFlag is 0, Quillgrid's own commands (Import, New from LCD ROM, a
 * dropped file) first ask, Replace or Cancel, Cancel the default; Open and Restore, which do not
 * ask here, go on. The font is then kept as a draft of its own in the journal's folder, marked
 * with what replaced it (keepReplacedDraft), and a note owned by the main window says where to
 * recover it. When it cannot be kept, the font is replaced only if the user says so.
 */
class ReplacedFontKeeper : public QObject
{
    Q_OBJECT

public:
    /// Guards `form` for as long as the keeper lives; `form` and `journal` outlive it.
    ReplacedFontKeeper(TForm1 &form, const DraftJournal &journal);
    ~ReplacedFontKeeper() override;

    /// The note of the last kept font while it shows, else null.
    QMessageBox *note() const { return mNote; }

private:
    bool mayReplace(FontSource source, const std::string &name);
    bool askFirst(FontSource source, const std::string &name);
    /// Whether the font in the editor was kept, or may be replaced without.
    bool keep(FontSource source, const std::string &name);
    void showNote(const std::string &path, const std::string &replacedBy);

    TForm1 &mForm;
    const DraftJournal &mJournal;
    QPointer<QMessageBox> mNote;
};

} // namespace quillgrid
