#pragma once

#include "core/formats/fontformat.h"
#include "core/settings/sheetsettings.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace quillgrid {

/**
 * The file, format and options of an import or an export. The formats are those of the
 * registry that read (for an import, "auto" first) or write, and each shows the options its
 * reader or writer declares: a combo box for a choice, a spin box for an integer, a line
 * edit for a text, each named after its option. An option left at "default" or empty is left
 * out, as on the command line. While a text is one its option refuses (a name that is no C
 * identifier), the dialog says why and its button stays disabled.
 *
 * An export's file name picks the format its suffix belongs to (the first in the list when
 * several share it), unless the chosen one has that suffix too; exporting under a suffix of
 * another format only is asked about first. An import with "auto" shows the options of the
 * format the chosen file is recognised as. Browse... offers the chosen format's suffixes (for
 * "auto", every importable one), then all files.
 */
class FormatDialog : public QDialog
{
    Q_OBJECT

public:
    enum Use { Import, Export };

    FormatDialog(Use use, QWidget *parent = nullptr);

    Use use() const { return mUse; }
    /// What was given, to start the next dialog of the same use with; for an import with
    /// "auto", the options of the format the file was recognised as.
    FileChoice choice() const;
    /// Starts from an earlier choice: its file, format and options.
    void restore(const FileChoice &choice);
    /// Asks first when the file's suffix belongs to other formats only.
    void accept() override;

    QString path() const;
    /// The chosen format; nullptr for "auto".
    const FontFormat *format() const;
    /// The options given, by name; for an import with "format" naming the chosen one.
    OptionValues values() const;

private:
    struct Field
    {
        FormatOption option;
        QWidget *editor;
    };
    struct Page
    {
        const FontFormat *format;
        std::vector<Field> fields;
    };

    /// The page of the options shown: the chosen format's, or for "auto" the recognised one's.
    const Page &shownPage() const;
    /// The formats whose suffixes the file name ends in, as indexes of the list.
    std::vector<int> formatsOfName(const QString &path) const;
    void pathChanged();
    void showOptions();
    QStringList fileFilters() const;
    void addPage(const FontFormat *format, const std::vector<FormatOption> &options);
    QWidget *makeEditor(const FormatOption &option);
    void browse();
    /// Why an option of the chosen format refuses its text; empty when none does.
    QString refusal() const;
    void updateButtons();

    Use mUse;
    QLineEdit *mPath;
    QComboBox *mFormat;
    QStackedWidget *mOptions;
    /// For an import with "auto": the format the named file is recognised as.
    QLabel *mRecognition;
    QLabel *mRefusal;
    QDialogButtonBox *mButtons;
    std::vector<Page> mPages;
    /// For an import with "auto": the page of the format the file is recognised as; 0 (no
    /// options) when none is.
    int mRecognised = 0;
    /// The format last chosen by hand (or restored), which a name of no format's suffix
    /// returns to; -1 while the choice is being made from the name.
    int mHandChosen = 0;
    bool mPicking = false;
};

} // namespace quillgrid
