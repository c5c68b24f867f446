/*
 * Lets the user pick a file, a font format and that format's options, for an import or an export.
 * The constructor turns the registry's formats into pages, and a page has the same index in the
 * format list, the widget stack and mPages, which the rest of the code relies on. Editing the path
 * runs pathChanged(), which picks or recognises a format; showOptions() then brings up the
 * matching page and updateButtons() decides whether the dialog can be accepted. values() and
 * choice() read the editors of the shown page, and restore() writes an earlier choice back into
 * them.
 */
#include "ui/sheet/formatdialog.h"

#include "core/fileio/readfile.h"
#include "core/formats/fontimport.h"
#include "core/formats/formatregistry.h"
#include "ui/help/helpwindow.h"
#include "ui/qtcompat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillgrid {

namespace {

const char kAutoFormat[] = "auto";

/// "Layout" for the option "layout": the command line's name, as the user reads it there.
QString labelOf(const FormatOption &option)
{
    QString label = qt::toQString(option.name);
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

/// "*.h *.c" for the file dialog.
QStringList patternsOf(const FontFormat &format)
{
    QStringList patterns;
    for (const std::string &suffix : format.suffixes)
        patterns << QLatin1Char('*') + qt::toQString(suffix);
    return patterns;
}

/// The suffix of `format` that `path` ends in, or an empty text.
QString suffixIn(const QString &path, const FontFormat &format)
{
    // The first suffix that matches wins, without regard to case. The path must be longer than the
    // suffix, so ".h" alone matches nothing while "a.h" and "A.H" both match ".h".
    for (const std::string &suffix : format.suffixes) {
        const QString text = qt::toQString(suffix);
        if (path.endsWith(text, Qt::CaseInsensitive) && path.size() > text.size())
            return text;
    }
    return {};
}

} // namespace

FormatDialog::FormatDialog(Use use, QWidget *parent) : QDialog(parent), mUse(use)
{
    setObjectName(use == Import ? QStringLiteral("ImportDialog") : QStringLiteral("ExportDialog"));
    setWindowTitle(use == Import ? QStringLiteral("Import") : QStringLiteral("Export"));
    addHelpKey(this);

    mPath = new QLineEdit(this);
    mPath->setObjectName(QStringLiteral("FilePath"));
    mPath->setAccessibleName(QStringLiteral("File"));
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("Browse"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(mPath, 1);
    fileRow->addWidget(browse);

    mFormat = new QComboBox(this);
    mFormat->setObjectName(QStringLiteral("FormatChoice"));
    mFormat->setAccessibleName(QStringLiteral("Format"));
    mOptions = new QStackedWidget(this);
    mOptions->setObjectName(QStringLiteral("FormatOptions"));

    // "auto" leaves the choice to the bytes and the name: the options shown are those of the
    // format the file is recognised as, none before.
    if (use == Import)
        addPage(nullptr, {});
    // The loop variable has to be a reference: addPage() keeps the address, and pathChanged()
    // later compares it with the pointer importFormat() returns. The registry's objects must
    // therefore outlive the dialog.
    for (const FontFormat &format : fontFormats()) {
        if (use == Import ? format.canRead() : format.canWrite())
            addPage(&format, use == Import ? format.readOptions : format.options);
    }
    // Connected only after the pages are added, because the first item added makes itself current
    // and the handler would then run before mRecognition, mRefusal and mButtons exist. mPicking
    // tells a change made by pathChanged() from one made by the user or by restore(); just the
    // latter two are remembered in mHandChosen.
    connect(mFormat, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!mPicking)
            mHandChosen = index;
        showOptions();
    });
    connect(mFormat, &QComboBox::currentIndexChanged, this, &FormatDialog::updateButtons);
    mRecognition = new QLabel(this);
    mRecognition->setObjectName(QStringLiteral("RecognisedFormat"));
    mRecognition->setVisible(false);
    mRefusal = new QLabel(this);
    mRefusal->setObjectName(QStringLiteral("OptionRefusal"));
    mRefusal->setWordWrap(true);

    mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mButtons->button(QDialogButtonBox::Ok)->setText(windowTitle());
    // accept() is virtual, so this connection ends in FormatDialog::accept() and its question
    // about the suffix, although it names the base class.
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mPath, &QLineEdit::textChanged, this, &FormatDialog::pathChanged);
    connect(browse, &QPushButton::clicked, this, &FormatDialog::browse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("File"), fileRow);
    form->addRow(QStringLiteral("Format"), mFormat);
    form->addRow(QString(), mRecognition);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mOptions);
    layout->addWidget(mRefusal);
    layout->addStretch();
    layout->addWidget(mButtons);
    // No signal has fired yet, so the button's first state is set here: disabled, as the path is
    // still empty.
    updateButtons();
}

// Appends one entry each to mFormat, mOptions and mPages, which must stay in step, since an index
// into one is used for the others. A null format makes the "auto" entry, which the constructor
// adds first so that it has index 0.
void FormatDialog::addPage(const FontFormat *format, const std::vector<FormatOption> &options)
{
    if (format) {
        mFormat->addItem(QStringLiteral("%1 (%2)").arg(qt::toQString(format->title),
                                                       qt::toQString(format->name)),
                         qt::toQString(format->name));
        mFormat->setItemData(mFormat->count() - 1, qt::toQString(format->description),
                             Qt::ToolTipRole);
    } else {
        mFormat->addItem(QStringLiteral("By its content or name (auto)"),
                         QString::fromLatin1(kAutoFormat));
    }

    auto *page = new QWidget(mOptions);
    // The item just added is the last one, and its data is the format's name or "auto". restore()
    // finds formats by the same data.
    page->setObjectName(mFormat->itemData(mFormat->count() - 1).toString());
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    Page entry{format, {}};
    for (const FormatOption &option : options) {
        QWidget *editor = makeEditor(option);
        editor->setParent(page);
        form->addRow(labelOf(option), editor);
        // The option is copied into the field, so values(), restore() and refusal() don't depend
        // on the caller's vector. The editor is owned by its page.
        entry.fields.push_back({option, editor});
    }
    mOptions->addWidget(page);
    mPages.push_back(std::move(entry));
}

// Picks the widget by the kind of option: choices come first, then integers, and anything else is
// a text. The editor is returned without a parent, and the caller must give it one.
QWidget *FormatDialog::makeEditor(const FormatOption &option)
{
    QWidget *editor = nullptr;
    const QString defaultValue = qt::toQString(option.defaultValue);
    if (!option.choices.empty()) {
        auto *box = new QComboBox;
        // An empty default means that leaving the option out does something of its own.
        if (option.defaultValue.empty())
            box->addItem(QStringLiteral("default"), QString());
        for (const std::string &choice : option.choices)
            box->addItem(qt::toQString(choice), qt::toQString(choice));
        // findData() gives -1 for a default that is not among the choices; the first entry is then
        // selected instead of none.
        box->setCurrentIndex(std::max(0, box->findData(defaultValue)));
        editor = box;
    } else if (option.isInteger()) {
        auto *box = new QSpinBox;
        bool isNumber = false;
        const int value = defaultValue.toInt(&isNumber);
        if (isNumber) {
            // The range goes before the value, because a spin box clamps to its current range,
            // which is 0 to 99 at first: a default of 200 would end up as 99.
            box->setRange(option.minimum, option.maximum);
            box->setValue(value);
        } else {
            // One below the range stands for "left out".
            box->setRange(option.minimum - 1, option.maximum);
            // Qt shows this text in place of the number while the box is at its minimum. With an
            // option range of 1 to 64 the box runs from 0 to 64, and 0 reads "default".
            box->setSpecialValueText(QStringLiteral("default"));
            box->setValue(option.minimum - 1);
        }
        editor = box;
    } else {
        auto *line = new QLineEdit(defaultValue);
        line->setPlaceholderText(QStringLiteral("default"));
        // Texts with a check are the only editors whose content can change what refusal() returns,
        // so the others need no connection.
        if (option.check)
            connect(line, &QLineEdit::textChanged, this, &FormatDialog::updateButtons);
        editor = line;
    }
    editor->setObjectName(qt::toQString(option.name));
    editor->setAccessibleName(labelOf(option));
    editor->setToolTip(qt::toQString(option.help));
    return editor;
}

QString FormatDialog::path() const
{
    return mPath->text();
}

const FontFormat *FormatDialog::format() const
{
    return mPages[std::size_t(mFormat->currentIndex())].format;
}

const FormatDialog::Page &FormatDialog::shownPage() const
{
    // With "auto" and nothing recognised, mRecognised is 0, which is the "auto" page itself and
    // has no fields. Callers can thus loop over the result without a special case.
    return mPages[std::size_t(format() ? mFormat->currentIndex() : mRecognised)];
}

FileChoice FormatDialog::choice() const
{
    OptionValues options = values();
    // For an import values() adds the format to the options; here it has a place of its own in the
    // result.
    options.erase("format");
    return {qt::toBytes(mPath->text()), format() ? format()->name : std::string(kAutoFormat),
            std::move(options)};
}

void FormatDialog::restore(const FileChoice &choice)
{
    // The file first: its suffix must not overrule the format chosen with it.
    mPath->setText(qt::toQString(choice.path));
    const int index = mFormat->findData(qt::toQString(choice.format));
    // A format that is not in the list leaves the file restored and the options as they are.
    if (index < 0)
        return;
    // The change signal is handled before this call returns, so shownPage() below already refers
    // to the restored format.
    mFormat->setCurrentIndex(index);
    // With "auto", the page of the format the file is recognised as.
    for (const Field &field : shownPage().fields) {
        const auto given = choice.options.find(field.option.name);
        // An option missing from the choice keeps the value its editor has now, which in a new
        // dialog is its default.
        if (given == choice.options.end())
            continue;
        const QString value = qt::toQString(given->second);
        if (auto *box = qobject_cast<QComboBox *>(field.editor))
            box->setCurrentIndex(std::max(0, box->findData(value)));
        else if (auto *box = qobject_cast<QSpinBox *>(field.editor))
            box->setValue(value.toInt());
        else if (auto *line = qobject_cast<QLineEdit *>(field.editor))
            line->setText(value);
    }
}

std::vector<int> FormatDialog::formatsOfName(const QString &path) const
{
    std::vector<int> found;
    for (std::size_t i = 0; i < mPages.size(); ++i) {
        if (mPages[i].format && !suffixIn(path, *mPages[i].format).isEmpty())
            found.push_back(int(i));
    }
    return found;
}

void FormatDialog::pathChanged()
{
    if (mUse == Export) {
        // "x.txt2" passes through "x.txt": a suffix typed past gives the format back.
        const std::vector<int> found = formatsOfName(mPath->text());
        int picked = mHandChosen;
        // A current format that has the suffix is kept even if another one sharing it comes
        // earlier in the list. Otherwise the first match is taken.
        if (!found.empty())
            picked = std::find(found.begin(), found.end(), mFormat->currentIndex()) == found.end()
                         ? found.front()
                         : mFormat->currentIndex();
        // The flag covers just the call that emits the signal, so a pick made from the name does
        // not replace mHandChosen. Typing "x.txt" may switch the format, and going on to "x.txt2"
        // returns to the one chosen by hand.
        mPicking = true;
        mFormat->setCurrentIndex(picked);
        mPicking = false;
    } else {
        // Forget the previous file's result first: if the new path can't be read, the page without
        // options and an empty label remain.
        mRecognised = 0;
        mRecognition->clear();
        const QString path = mPath->text();
        const Result<std::string> bytes = readInputFile(qt::toBytes(path), FileKinds::Regular);
        if (!path.isEmpty() && bytes) {
            const FontFormat *recognised = importFormat(bytes.value(), qt::toBytes(path));
            // Starts at 1 because page 0 is "auto", which has no format to compare.
            for (std::size_t i = 1; i < mPages.size(); ++i) {
                if (recognised && mPages[i].format == recognised)
                    mRecognised = int(i);
            }
            // "auto" says what it will read the file as before it is imported.
            mRecognition->setText(
                recognised ? QStringLiteral("Recognised as %1").arg(mFormat->itemText(mRecognised))
                           : QStringLiteral("Recognised as no format"));
        }
        // Recognition changes the page without touching the format list, so no signal would do
        // this.
        showOptions();
    }
    updateButtons();
}

void FormatDialog::showOptions()
{
    // Must stay a reference into mPages: the next line gets the page's index by subtracting the
    // address of the first element, which a copy would break.
    const Page &page = shownPage();
    mOptions->setCurrentIndex(int(&page - mPages.data()));
    // The label's text is kept while a format is chosen by hand, so it reappears when the user
    // goes back to "auto".
    mRecognition->setVisible(mUse == Import && !format() && !mRecognition->text().isEmpty());
    updateButtons();
}

void FormatDialog::accept()
{
    const QString path = mPath->text();
    const std::vector<int> found = formatsOfName(path);
    // The test for an export guards format(), which is null for an import with "auto". The
    // question is skipped when the name has no known suffix or has one of the chosen format.
    if (mUse == Export && !found.empty() && suffixIn(path, *format()).isEmpty()) {
        const FontFormat &other = *mPages[std::size_t(found.front())].format;
        // All arguments are filled in by a single arg() call, so a "%2" inside the file name is
        // shown as it stands and not replaced.
        const QString question =
            QStringLiteral("The name \"%1\" ends in \"%2\", a suffix of %3, not of %4.\n"
                           "Export as %4 all the same?")
                .arg(QFileInfo(path).fileName(), suffixIn(path, other), qt::toQString(other.title),
                     qt::toQString(format()->title));
        // Cancel is the default button, and any answer but Yes returns to the open dialog with its
        // entries intact.
        if (QMessageBox::question(this, windowTitle(), question,
                                  QMessageBox::Yes | QMessageBox::Cancel,
                                  QMessageBox::Cancel) != QMessageBox::Yes)
            return;
    }
    QDialog::accept();
}

OptionValues FormatDialog::values() const
{
    OptionValues values;
    const Page &page = shownPage();
    if (mUse == Import)
        values["format"] = format() ? format()->name : kAutoFormat;
    for (const Field &field : page.fields) {
        QString value;
        if (const auto *box = qobject_cast<QComboBox *>(field.editor)) {
            value = box->currentData().toString();
        } else if (const auto *box = qobject_cast<QSpinBox *>(field.editor)) {
            // A value below the minimum is the "default" position. With a minimum of 1, a box at 0
            // leaves the option out and a box at 1 gives "1".
            if (box->value() >= field.option.minimum)
                value = QString::number(box->value());
        } else if (const auto *line = qobject_cast<QLineEdit *>(field.editor)) {
            value = line->text();
        }
        // An empty value means left out for all three editors: the "default" entry of a combo box
        // carries empty data, and a cleared text is empty.
        if (!value.isEmpty())
            values[field.option.name] = qt::toBytes(value);
    }
    return values;
}

QStringList FormatDialog::fileFilters() const
{
    QStringList filters;
    if (const FontFormat *chosen = format()) {
        filters << QStringLiteral("%1 (%2)").arg(qt::toQString(chosen->title),
                                                 patternsOf(*chosen).join(' '));
    } else {
        QStringList patterns;
        for (const Page &page : mPages) {
            for (const QString &pattern : page.format ? patternsOf(*page.format) : QStringList()) {
                // Formats can share a suffix, and each pattern should be offered once.
                if (!patterns.contains(pattern))
                    patterns << pattern;
            }
        }
        filters << QStringLiteral("Importable fonts (%1)").arg(patterns.join(' '));
    }
    return filters << QStringLiteral("All files (*)");
}

void FormatDialog::browse()
{
    // Qt separates the filters of a file dialog with two semicolons.
    const QString filter = fileFilters().join(QStringLiteral(";;"));
    // Qt's own dialog, as Open and Save as use.
    const QString chosenPath =
        mUse == Import ? QFileDialog::getOpenFileName(this, windowTitle(), mPath->text(), filter,
                                                      nullptr, QFileDialog::DontUseNativeDialog)
                       : QFileDialog::getSaveFileName(this, windowTitle(), mPath->text(), filter,
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty text, which must not wipe the path already entered. A
    // new path goes through pathChanged() like a typed one.
    if (!chosenPath.isEmpty())
        mPath->setText(chosenPath);
}

QString FormatDialog::refusal() const
{
    for (const Field &field : shownPage().fields) {
        const auto *line = qobject_cast<const QLineEdit *>(field.editor);
        // An empty text leaves the option out.
        if (!field.option.check || !line || line->text().isEmpty())
            continue;
        // The first refusal in the order of the fields is the one reported. The error's text
        // follows the option's label, so it has to read on from it.
        const Result<void> checked = field.option.check(qt::toBytes(line->text()));
        if (!checked)
            return labelOf(field.option) + QLatin1Char(' ') + qt::toQString(checked.error());
    }
    return {};
}

void FormatDialog::updateButtons()
{
    const QString why = refusal();
    mRefusal->setText(why);
    mRefusal->setVisible(!why.isEmpty());
    // The refusal is that of the shown page alone, so a bad text on another format's page does not
    // block the button. This has to run again after each change of path, page or checked text.
    mButtons->button(QDialogButtonBox::Ok)->setEnabled(!mPath->text().isEmpty() && why.isEmpty());
}

} // namespace quillgrid
