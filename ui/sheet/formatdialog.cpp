#include "ui/sheet/formatdialog.h"

#include "core/formats/formatregistry.h"
#include "ui/qtcompat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <set>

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

/// "C (*.h *.c)" for the file dialog.
QString filterOf(const FontFormat &format)
{
    QStringList patterns;
    for (const std::string &suffix : format.suffixes)
        patterns << QLatin1Char('*') + qt::toQString(suffix);
    return QStringLiteral("%1 (%2)").arg(qt::toQString(format.title), patterns.join(' '));
}

} // namespace

FormatDialog::FormatDialog(Use use, QWidget *parent) : QDialog(parent), mUse(use)
{
    setObjectName(use == Import ? QStringLiteral("ImportDialog") : QStringLiteral("ExportDialog"));
    setWindowTitle(use == Import ? QStringLiteral("Import") : QStringLiteral("Export"));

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

    if (use == Import) {
        // "auto" leaves the choice to the bytes and the name, and may end at any reader: it
        // offers every reader's options, each name once.
        std::vector<FormatOption> all;
        std::set<std::string> names;
        for (const FontFormat &format : fontFormats()) {
            if (!format.canRead())
                continue;
            for (const FormatOption &option : format.readOptions) {
                if (names.insert(option.name).second)
                    all.push_back(option);
            }
        }
        addPage(nullptr, all);
    }
    for (const FontFormat &format : fontFormats()) {
        if (use == Import ? format.canRead() : format.canWrite())
            addPage(&format, use == Import ? format.readOptions : format.options);
    }
    connect(mFormat, &QComboBox::currentIndexChanged, mOptions, &QStackedWidget::setCurrentIndex);
    connect(mFormat, &QComboBox::currentIndexChanged, this, &FormatDialog::updateButtons);
    mRefusal = new QLabel(this);
    mRefusal->setObjectName(QStringLiteral("OptionRefusal"));
    mRefusal->setWordWrap(true);

    mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mButtons->button(QDialogButtonBox::Ok)->setText(windowTitle());
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mPath, &QLineEdit::textChanged, this, &FormatDialog::updateButtons);
    connect(browse, &QPushButton::clicked, this, &FormatDialog::browse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("File"), fileRow);
    form->addRow(QStringLiteral("Format"), mFormat);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mOptions);
    layout->addWidget(mRefusal);
    layout->addStretch();
    layout->addWidget(mButtons);
    updateButtons();
}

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
    page->setObjectName(mFormat->itemData(mFormat->count() - 1).toString());
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    Page entry{format, {}};
    for (const FormatOption &option : options) {
        QWidget *editor = makeEditor(option);
        editor->setParent(page);
        form->addRow(labelOf(option), editor);
        entry.fields.push_back({option, editor});
    }
    mOptions->addWidget(page);
    mPages.push_back(std::move(entry));
}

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
        box->setCurrentIndex(std::max(0, box->findData(defaultValue)));
        editor = box;
    } else if (option.isInteger()) {
        auto *box = new QSpinBox;
        bool isNumber = false;
        const int value = defaultValue.toInt(&isNumber);
        if (isNumber) {
            box->setRange(option.minimum, option.maximum);
            box->setValue(value);
        } else {
            // One below the range stands for "left out".
            box->setRange(option.minimum - 1, option.maximum);
            box->setSpecialValueText(QStringLiteral("default"));
            box->setValue(option.minimum - 1);
        }
        editor = box;
    } else {
        auto *line = new QLineEdit(defaultValue);
        line->setPlaceholderText(QStringLiteral("default"));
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

OptionValues FormatDialog::values() const
{
    OptionValues values;
    const Page &page = mPages[std::size_t(mFormat->currentIndex())];
    if (mUse == Import)
        values["format"] = page.format ? page.format->name : kAutoFormat;
    for (const Field &field : page.fields) {
        QString value;
        if (const auto *box = qobject_cast<QComboBox *>(field.editor)) {
            value = box->currentData().toString();
        } else if (const auto *box = qobject_cast<QSpinBox *>(field.editor)) {
            if (box->value() >= field.option.minimum)
                value = QString::number(box->value());
        } else if (const auto *line = qobject_cast<QLineEdit *>(field.editor)) {
            value = line->text();
        }
        if (!value.isEmpty())
            values[field.option.name] = qt::toBytes(value);
    }
    return values;
}

void FormatDialog::browse()
{
    QStringList filters;
    if (const FontFormat *chosen = format())
        filters << filterOf(*chosen);
    filters << QStringLiteral("All files (*)");
    const QString filter = filters.join(QStringLiteral(";;"));
    // Qt's own dialog, as Open and Save as use.
    const QString chosenPath =
        mUse == Import ? QFileDialog::getOpenFileName(this, windowTitle(), mPath->text(), filter,
                                                      nullptr, QFileDialog::DontUseNativeDialog)
                       : QFileDialog::getSaveFileName(this, windowTitle(), mPath->text(), filter,
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosenPath.isEmpty())
        mPath->setText(chosenPath);
}

QString FormatDialog::refusal() const
{
    const Page &page = mPages[std::size_t(mFormat->currentIndex())];
    for (const Field &field : page.fields) {
        const auto *line = qobject_cast<const QLineEdit *>(field.editor);
        // An empty text leaves the option out.
        if (!field.option.check || !line || line->text().isEmpty())
            continue;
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
    mButtons->button(QDialogButtonBox::Ok)->setEnabled(!mPath->text().isEmpty() && why.isEmpty());
}

} // namespace quillgrid
