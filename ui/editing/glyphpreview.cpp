#include "ui/editing/glyphpreview.h"

#include "core/model/fontmodel.h"
#include "ui/appearance.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quillgrid {

namespace {

constexpr int kMagnification = 4;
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

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mText);
    layout->addWidget(mActualSize);
    layout->addWidget(mMagnified);
    layout->addStretch();

    connect(mText, &QLineEdit::textChanged, this, &GlyphPreview::showText);
    mText->setText(QStringLiteral("Quillgrid 0123 ABC abc"));

    // Closing the main window ends the program; the preview must not stay behind meanwhile.
    mainWindow->installEventFilter(this);
}

void GlyphPreview::refresh()
{
    mActualSize->update();
    mMagnified->update();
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
}

} // namespace quillgrid
