#pragma once

#include "core/formats/fontformat.h"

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
 */
class FormatDialog : public QDialog
{
    Q_OBJECT

public:
    enum Use { Import, Export };

    FormatDialog(Use use, QWidget *parent = nullptr);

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
    QLabel *mRefusal;
    QDialogButtonBox *mButtons;
    std::vector<Page> mPages;
};

} // namespace quillgrid
