#pragma once

#include <QWidget>

class QTextBrowser;

namespace quillgrid {

/**
 * "Quillgrid Help": the commands and their keys, the windows, the formats that import and
 * export and the files, in the text the manual pages share (made from one source at build
 * time). One for the whole program, never modal, owned by the main window; while a modal
 * dialog asks for it, that dialog owns it, so that it can be read and scrolled there.
 */
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    /// Shows the Help window, made first if there is none, over the window of `from`.
    static HelpWindow *showFrom(QWidget *from);

private:
    explicit HelpWindow(QWidget *owner);
    void moveTo(QWidget *owner);

    QTextBrowser *mText;
};

/// Makes F1 in `window` show the Help window.
void addHelpKey(QWidget *window);

} // namespace quillgrid
