#include "ui/editing/glyphpreview.h"

#include "core/formats/pictures/lcdpanel.h"
#include "core/model/fontmodel.h"
#include "ui/appearance.h"
#include "ui/qtcompat.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quillgrid {

namespace {

constexpr int kMagnification = 4;
// Screen pixels per dot of an LCD module: a 40 x 2 module stays within a small screen.
constexpr int kLcdScale = 3;
// Font pixels from one glyph to the next: its five columns and one blank column.
constexpr int kCellAdvance = kGlyphColumns + 1;

} // namespace

GlyphStrip::GlyphStrip(const FontModel &model, int scale, QWidget *parent)
    : QWidget(parent), mModel(model), mScale(scale)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void GlyphStrip::setText(const QString &text)
{
    mCharacters = text.toUcs4();
    updateGeometry();
    update();
}

QSize GlyphStrip::sizeHint() const
{
    const int cells = std::max<int>(1, int(mCharacters.size()));
    return {(cells * kCellAdvance - 1) * mScale, kGlyphRows * mScale};
}

void GlyphStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kUnlitColor);
    for (qsizetype i = 0; i < mCharacters.size(); ++i) {
        // A character beyond the last position has no glyph: its cell stays blank.
        const uint position = mCharacters[i];
        if (position > uint(kLastPosition))
            continue;
        const Glyph glyph = mModel.glyph(int(position));
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < kGlyphRows; ++r) {
                if (isLit(glyph, c, r)) {
                    painter.fillRect((int(i) * kCellAdvance + c) * mScale, r * mScale, mScale,
                                     mScale, kLitColor);
                }
            }
        }
    }
}

LcdView::LcdView(const FontModel &model, int scale, QWidget *parent)
    : QWidget(parent), mModel(model), mScale(scale)
{
}

void LcdView::setModule(const QString &module, const QString &look)
{
    mModule = module;
    mLook = look;
    refresh();
}

void LcdView::setText(const QString &text)
{
    // As in the strip, a character's code point is its position; beyond 255 the cell is blank.
    mPositions.clear();
    for (const uint character : text.toUcs4())
        mPositions.push_back(character <= uint(kLastPosition) ? int(character) : -1);
    refresh();
}

void LcdView::refresh()
{
    const LcdModule *module = findLcdModule(mModule.toStdString());
    const LcdLook *look = findLcdLook(mLook.toStdString());
    if (!module || !look)
        return;
    mPicture = qt::toQImage(renderLcd(mModel, mPositions, *module, *look, mScale));
    setFixedSize(mPicture.size());
    update();
}

void LcdView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, mPicture);
}

GlyphPreview::GlyphPreview(const FontModel &model, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("GlyphPreview"));
    setWindowTitle(QStringLiteral("Preview"));

    mText = new QLineEdit(this);
    mText->setObjectName(QStringLiteral("PreviewText"));
    mText->setAccessibleName(QStringLiteral("Preview text"));
    mActualSize = new GlyphStrip(model, 1, this);
    mActualSize->setObjectName(QStringLiteral("PreviewActualSize"));
    mActualSize->setAccessibleName(QStringLiteral("Preview at real size"));
    mMagnified = new GlyphStrip(model, kMagnification, this);
    mMagnified->setObjectName(QStringLiteral("PreviewMagnified"));
    mMagnified->setAccessibleName(QStringLiteral("Preview four times larger"));
    mLcd = new LcdView(model, kLcdScale, this);
    mLcd->setObjectName(QStringLiteral("PreviewLcd"));
    mLcd->setAccessibleName(QStringLiteral("Preview on an LCD module"));

    // The choices come from the core's lists, as the command line's do.
    mDisplay = new QComboBox(this);
    mDisplay->setObjectName(QStringLiteral("PreviewDisplay"));
    mDisplay->addItem(QStringLiteral("Plain strip"));
    for (const LcdModule &module : lcdModules()) {
        mDisplay->addItem(QStringLiteral("LCD %1 x %2").arg(module.columns).arg(module.lines),
                          QString::fromLatin1(module.name));
    }
    mLook = new QComboBox(this);
    mLook->setObjectName(QStringLiteral("PreviewLook"));
    for (const LcdLook &look : lcdLooks())
        mLook->addItem(QString::fromLatin1(look.title), QString::fromLatin1(look.name));

    auto *choices = new QFormLayout;
    choices->addRow(QStringLiteral("&Display:"), mDisplay);
    choices->addRow(QStringLiteral("&Look:"), mLook);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mText);
    layout->addLayout(choices);
    layout->addWidget(mActualSize);
    layout->addWidget(mMagnified);
    layout->addWidget(mLcd);
    layout->addStretch();
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(mText, &QLineEdit::textChanged, this, &GlyphPreview::showText);
    connect(mDisplay, &QComboBox::currentIndexChanged, this, &GlyphPreview::showDisplay);
    connect(mLook, &QComboBox::currentIndexChanged, this, &GlyphPreview::showDisplay);
    mText->setText(QStringLiteral("Quillgrid 0123 ABC abc"));
    showDisplay();

    // Closing the main window ends the program; the preview must not stay behind meanwhile.
    mainWindow->installEventFilter(this);
}

void GlyphPreview::refresh()
{
    mActualSize->update();
    mMagnified->update();
    mLcd->refresh();
}

bool GlyphPreview::eventFilter(QObject *watched, QEvent *event)
{
    // A spontaneous hide is a minimize; only a real close takes the preview along.
    if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return false;
}

void GlyphPreview::showText(const QString &text)
{
    mActualSize->setText(text);
    mMagnified->setText(text);
    mLcd->setText(text);
}

void GlyphPreview::showDisplay()
{
    const QString module = mDisplay->currentData().toString();
    const bool onLcd = !module.isEmpty();
    mLook->setEnabled(onLcd);
    mActualSize->setVisible(!onLcd);
    mMagnified->setVisible(!onLcd);
    mLcd->setVisible(onLcd);
    if (onLcd)
        mLcd->setModule(module, mLook->currentData().toString());
}

} // namespace quillgrid
