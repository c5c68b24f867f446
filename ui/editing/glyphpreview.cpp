#include "ui/editing/glyphpreview.h"

#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/characterlcd/lcdtext.h"
#include "core/formats/charsetoption.h"
#include "core/formats/pictures/graphicpanel.h"
#include "core/formats/pictures/lcdpanel.h"
#include "core/model/fontmodel.h"
#include "core/model/usage.h"
#include "ui/appearance.h"
#include "ui/editing/lcdcodewindow.h"
#include "ui/help/helpwindow.h"
#include "ui/qtcompat.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillgrid {

namespace {

constexpr int kLeastMagnification = 4;
// Screen pixels per dot of an LCD module: the least, and what a new window asks for; a
// 40 x 2 module at three stays within a small screen.
constexpr int kLeastLcdScale = 2;
constexpr int kLcdScale = 3;
// Font pixels from one glyph to the next at fixed spacing: five columns and a blank one.
constexpr int kCellAdvance = kGlyphColumns + 1;
// The characters the line under the pictures names before it only counts the rest.
constexpr int kNamedMissing = 4;

const QColor kMissingColor(kLcdMissingDot.red, kLcdMissingDot.green, kLcdMissingDot.blue);

// As in the strip, a character's code point is its position; beyond 255 it has no glyph.
int previewPosition(char32_t character)
{
    return character <= char32_t(kLastPosition) ? int(character) : -1;
}

bool isGraphic(const QString &module)
{
    const LcdModule *found = findLcdModule(module.toStdString());
    return found && found->kind == LcdKind::Graphic;
}

/// The largest whole scale at which `picture` fits `room`, and never less than `least`.
int fittingScale(QSize picture, QSize room, int least)
{
    if (picture.isEmpty())
        return least;
    return std::max(least,
                    std::min(room.width() / picture.width(), room.height() / picture.height()));
}

/// The pictures, scrolled sideways when they are wider than the window; the window grows by
/// the scroll bar's height while it shows, so that the pictures always get their full height.
class PictureArea : public QScrollArea
{
public:
    explicit PictureArea(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        horizontalScrollBar()->installEventFilter(this);
    }

    QSize sizeHint() const override { return widget()->sizeHint() + QSize(0, scrollBarHeight()); }

    QSize minimumSizeHint() const override
    {
        return {0, widget()->minimumSizeHint().height() + scrollBarHeight()};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == horizontalScrollBar() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int scrollBarHeight() const
    {
        const QScrollBar *bar = horizontalScrollBar();
        // The bar's own container is what shows and hides.
        return bar->isVisibleTo(this) ? bar->sizeHint().height() : 0;
    }
};

/// "U+263A ☺", or only the code for a character that shows nothing by itself.
QString characterName(uint character)
{
    QString name = QStringLiteral("U+%1").arg(character, 4, 16, QLatin1Char('0')).toUpper();
    const char32_t code = character;
    if (QChar::isPrint(code) && !QChar::isSpace(code))
        name += QLatin1Char(' ') + QString::fromUcs4(&code, 1);
    return name;
}

/// What a strip draws for a character, whose code point is its position: its glyph, or the
/// box of a missing one.
Glyph shownGlyph(const FontModel &model, uint character, bool *missing)
{
    *missing = character > uint(kLastPosition) || lacksGlyph(model, int(character));
    return *missing ? kMissingGlyphBox : model.glyph(int(character));
}

} // namespace

GlyphStrip::GlyphStrip(const FontModel &model, int leastScale, bool grows, QWidget *parent)
    : QWidget(parent), mModel(model), mLeastScale(leastScale), mGrows(grows)
{
    if (grows)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GlyphStrip::setText(const QString &text)
{
    mCharacters = text.toUcs4();
    updateGeometry();
    update();
}

void GlyphStrip::setSpacing(Spacing spacing)
{
    mSpacing = spacing;
    updateGeometry();
    update();
}

QSize GlyphStrip::unscaledSize() const
{
    if (mCharacters.isEmpty())
        return {kCellAdvance - 1, kGlyphRows};
    int width = 0;
    bool missing = false;
    for (const uint character : mCharacters)
        width += glyphSpacing(shownGlyph(mModel, character, &missing), mSpacing).advance;
    // No blank column after the last glyph.
    return {width - 1, kGlyphRows};
}

int GlyphStrip::scale() const
{
    return mGrows ? fittingScale(unscaledSize(), size(), mLeastScale) : mLeastScale;
}

QSize GlyphStrip::sizeHint() const
{
    return unscaledSize() * mLeastScale;
}

void GlyphStrip::paintEvent(QPaintEvent *)
{
    const int scale = this->scale();
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), unscaledSize() * scale), kUnlitColor);
    int cursor = 0;
    for (const uint character : mCharacters) {
        bool missing = false;
        const Glyph glyph = shownGlyph(mModel, character, &missing);
        const GlyphSpacing spaced = glyphSpacing(glyph, mSpacing);
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < kGlyphRows; ++r) {
                if (isLit(glyph, c, r)) {
                    painter.fillRect((cursor - spaced.left + c) * scale, r * scale, scale, scale,
                                     missing ? kMissingColor : kLitColor);
                }
            }
        }
        cursor += spaced.advance;
    }
}

LcdView::LcdView(const FontModel &model, QWidget *parent) : QWidget(parent), mModel(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LcdView::setModule(const QString &module, const QString &look)
{
    mModule = module;
    mLook = look;
    updateGeometry();
    refresh();
}

void LcdView::setText(const QString &text)
{
    mText = qt::toBytes(text);
    mPositions.clear();
    for (const uint character : text.toUcs4())
        mPositions.push_back(previewPosition(character));
    mLines.clear();
    const Result<std::vector<std::vector<LcdTextCharacter>>> lines =
        lcdTextLines(qt::toBytes(text));
    if (lines) {
        for (const std::vector<LcdTextCharacter> &line : lines.value()) {
            std::vector<int> &positions = mLines.emplace_back();
            for (const LcdTextCharacter &character : line)
                positions.push_back(previewPosition(character.codePoint));
        }
    }
    refresh();
}

void LcdView::setRom(std::optional<LcdRom> rom)
{
    mRom = rom;
    refresh();
}

void LcdView::refresh()
{
    const LcdModule *module = findLcdModule(mModule.toStdString());
    const Result<Charset> charset = charsetOf({});
    if (mRom && module && module->kind == LcdKind::Character && charset)
        mScreen = showLcdScreen(*mRom, *module, mModel, charset.value(), mText);
    mPictureCurrent = false;
    update();
}

QString LcdView::romSummary() const
{
    if (!mRom)
        return {};
    return qt::toQString(mScreen ? lcdScreenSummary(mScreen.value()) : mScreen.error());
}

QSize LcdView::unscaledSize() const
{
    const LcdModule *module = findLcdModule(mModule.toStdString());
    return module ? QSize(lcdWidth(*module), lcdHeight(*module)) : QSize();
}

int LcdView::scale() const
{
    return fittingScale(unscaledSize(), size(), kLeastLcdScale);
}

QSize LcdView::sizeHint() const
{
    return unscaledSize() * kLcdScale;
}

QSize LcdView::minimumSizeHint() const
{
    return unscaledSize() * kLeastLcdScale;
}

void LcdView::paintEvent(QPaintEvent *)
{
    const LcdModule *module = findLcdModule(mModule.toStdString());
    const LcdLook *look = findLcdLook(mLook.toStdString());
    if (!module || !look)
        return;
    const int scale = this->scale();
    if (!mPictureCurrent || mPicture.size() != unscaledSize() * scale) {
        if (module->kind == LcdKind::Graphic)
            mPicture = qt::toQImage(renderGraphicLcd(mModel, mLines, *module, *look, scale));
        else if (!mRom)
            mPicture = qt::toQImage(renderLcd(mModel, mPositions, *module, *look, scale));
        else if (mScreen)
            mPicture = qt::toQImage(renderLcdScreen(mScreen.value(), *look, scale));
        else
            mPicture = QImage();
        mPictureCurrent = true;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, mPicture);
}

GlyphPreview::GlyphPreview(const FontModel &model, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window), mModel(model)
{
    setObjectName(QStringLiteral("GlyphPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    addHelpKey(this);

    mText = new QLineEdit(this);
    mText->setObjectName(QStringLiteral("PreviewText"));
    mText->setAccessibleName(QStringLiteral("Preview text"));

    auto *pictures = new QWidget;
    mActualSize = new GlyphStrip(model, 1, false, pictures);
    mActualSize->setObjectName(QStringLiteral("PreviewActualSize"));
    mActualSize->setAccessibleName(QStringLiteral("Preview at real size"));
    mMagnified = new GlyphStrip(model, kLeastMagnification, true, pictures);
    mMagnified->setObjectName(QStringLiteral("PreviewMagnified"));
    mMagnified->setAccessibleName(QStringLiteral("Preview magnified"));
    mLcd = new LcdView(model, pictures);
    mLcd->setObjectName(QStringLiteral("PreviewLcd"));
    mLcd->setAccessibleName(QStringLiteral("Preview on an LCD module"));
    auto *picturesLayout = new QVBoxLayout(pictures);
    picturesLayout->setContentsMargins(0, 0, 0, 0);
    picturesLayout->addWidget(mActualSize);
    picturesLayout->addWidget(mMagnified);
    picturesLayout->addWidget(mLcd);
    mPictures = new PictureArea(this);
    mPictures->setObjectName(QStringLiteral("PreviewPictures"));
    mPictures->setWidget(pictures);

    // A long list of names must not widen the window: the line shows what fits, its tip all.
    mMissing = new QLabel(this);
    mMissing->setObjectName(QStringLiteral("PreviewMissing"));
    mMissing->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The choices come from the core's lists, as the command line's do.
    mDisplay = new QComboBox(this);
    mDisplay->setObjectName(QStringLiteral("PreviewDisplay"));
    mDisplay->addItem(QStringLiteral("Plain strip"));
    for (const LcdModule &module : lcdModules()) {
        const QString kind =
            module.kind == LcdKind::Graphic ? QStringLiteral("OLED") : QStringLiteral("LCD");
        mDisplay->addItem(
            QStringLiteral("%1 %2 x %3").arg(kind).arg(module.columns).arg(module.lines),
            QString::fromLatin1(module.name));
    }
    mLook = new QComboBox(this);
    mLook->setObjectName(QStringLiteral("PreviewLook"));
    for (const LcdLook &look : lcdLooks())
        mLook->addItem(QString::fromLatin1(look.title), QString::fromLatin1(look.name));

    // As the exports' --spacing names them: "fixed" shown as "Fixed".
    mSpacing = new QComboBox(this);
    mSpacing->setObjectName(QStringLiteral("PreviewSpacing"));
    for (const std::string &name : spacingOption().choices) {
        QString title = qt::toQString(name);
        title[0] = title[0].toUpper();
        mSpacing->addItem(title, qt::toQString(name));
    }

    // The module's own character ROM, by the names the command line gives them ("a02" shown
    // as "A02"), or the font alone, as the Preview drew before there were ROMs.
    mRom = new QComboBox(this);
    mRom->setObjectName(QStringLiteral("PreviewRom"));
    for (const LcdRom rom : {LcdRom::A00, LcdRom::A02})
        mRom->addItem(qt::toQString(lcdRomName(rom)).toUpper(), qt::toQString(lcdRomName(rom)));
    mRom->addItem(QStringLiteral("font only"));
    mRom->setCurrentIndex(mRom->count() - 1);
    mCode = new QPushButton(QStringLiteral("&Code…"), this);
    mCode->setObjectName(QStringLiteral("PreviewCode"));
    auto *romRow = new QHBoxLayout;
    romRow->addWidget(mRom, 1);
    romRow->addWidget(mCode);

    auto *choices = new QFormLayout;
    choices->addRow(QStringLiteral("&Display:"), mDisplay);
    choices->addRow(QStringLiteral("&Look:"), mLook);
    choices->addRow(QStringLiteral("&Spacing:"), mSpacing);
    // A label of a row that holds a layout has no buddy of its own.
    auto *romLabel = new QLabel(QStringLiteral("&ROM:"), this);
    romLabel->setBuddy(mRom);
    choices->addRow(romLabel, romRow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mText);
    layout->addLayout(choices);
    layout->addWidget(mPictures, 1);
    layout->addWidget(mMissing);

    connect(mText, &QLineEdit::textChanged, this, &GlyphPreview::showText);
    connect(mDisplay, &QComboBox::currentIndexChanged, this, &GlyphPreview::showDisplay);
    connect(mLook, &QComboBox::currentIndexChanged, this, &GlyphPreview::showLook);
    connect(mSpacing, &QComboBox::currentIndexChanged, this, &GlyphPreview::showSpacing);
    connect(mRom, &QComboBox::currentIndexChanged, this, &GlyphPreview::showRom);
    connect(mCode, &QPushButton::clicked, this, &GlyphPreview::showCode);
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
    showMissing();
    if (mCodeWindow)
        mCodeWindow->refresh();
}

bool GlyphPreview::eventFilter(QObject *watched, QEvent *event)
{
    // A spontaneous hide is a minimize; only a real close takes the preview along.
    if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return false;
}

void GlyphPreview::hideEvent(QHideEvent *event)
{
    // The code window shows this window's text: it goes when the Preview closes.
    if (mCodeWindow && !event->spontaneous())
        mCodeWindow->close();
    QWidget::hideEvent(event);
}

void GlyphPreview::showText(const QString &text)
{
    // The window keeps its size: a longer text draws smaller, down to its least scale, and
    // then scrolls.
    mActualSize->setText(text);
    mMagnified->setText(text);
    mLcd->setText(text);
    showMissing();
    showRom();
}

void GlyphPreview::showDisplay()
{
    const QString module = mDisplay->currentData().toString();
    const bool onLcd = !module.isEmpty();
    mLook->setEnabled(onLcd);
    // A character ROM is a character module's; an OLED draws every character from the font.
    mRom->setEnabled(onLcd && !isGraphic(module));
    // A display gives each character the same width.
    mSpacing->setEnabled(!onLcd);
    if (const LcdModule *shown = findLcdModule(module.toStdString());
        shown && shown->kind != mLookKind) {
        mLookKind = shown->kind;
        mLook->setCurrentIndex(mLook->findData(QString::fromLatin1(defaultLcdLook(*shown).name)));
    }
    mActualSize->setVisible(!onLcd);
    mMagnified->setVisible(!onLcd);
    mLcd->setVisible(onLcd);
    if (onLcd)
        mLcd->setModule(module, mLook->currentData().toString());
    showRom();
    fitToScreen();
}

void GlyphPreview::showLook()
{
    if (!mDisplay->currentData().toString().isEmpty())
        mLcd->setModule(mDisplay->currentData().toString(), mLook->currentData().toString());
}

void GlyphPreview::showSpacing()
{
    const Result<Spacing> spacing =
        spacingOf({{"spacing", qt::toBytes(mSpacing->currentData().toString())}});
    const Spacing chosen = spacing ? spacing.value() : Spacing::Fixed;
    mActualSize->setSpacing(chosen);
    mMagnified->setSpacing(chosen);
    fitToScreen();
}

std::optional<LcdRom> GlyphPreview::rom() const
{
    if (!mRom->isEnabled() || mRom->currentData().toString().isEmpty())
        return std::nullopt;
    const Result<LcdRom> rom =
        lcdRomOfInput(kLcdRomPrefix + qt::toBytes(mRom->currentData().toString()));
    return rom ? std::optional<LcdRom>(rom.value()) : std::nullopt;
}

void GlyphPreview::showRom()
{
    const std::optional<LcdRom> rom = this->rom();
    mCode->setEnabled(rom.has_value());
    mLcd->setRom(rom);
    showMissing();
    if (!mCodeWindow)
        return;
    // Code for the font alone has no module to go to.
    if (rom)
        mCodeWindow->setScreen(*rom, qt::toBytes(mText->text()));
    else
        mCodeWindow->close();
}

void GlyphPreview::showCode()
{
    const std::optional<LcdRom> rom = this->rom();
    if (!rom)
        return;
    if (!mCodeWindow)
        mCodeWindow = new LcdCodeWindow(mModel, this);
    mCodeWindow->setScreen(*rom, qt::toBytes(mText->text()));
    mCodeWindow->show();
    mCodeWindow->raise();
    mCodeWindow->activateWindow();
}

void GlyphPreview::showMissing()
{
    if (rom()) {
        mMissing->setText(mLcd->romSummary());
        mMissing->setToolTip(mMissing->text());
        return;
    }
    QStringList names;
    QString text = mText->text();
    // On an OLED a backslash and "n" draw nothing: they begin a line.
    if (isGraphic(mDisplay->currentData().toString()))
        text.remove(QStringLiteral("\\n"));
    for (const uint character : text.toUcs4()) {
        const QString name = characterName(character);
        if ((character > uint(kLastPosition) || lacksGlyph(mModel, int(character))) &&
            !names.contains(name))
            names << name;
    }
    // The line keeps its place when it is empty: drawing must not make the pictures jump.
    if (names.isEmpty()) {
        mMissing->clear();
        mMissing->setToolTip({});
        return;
    }
    const QString all = QStringLiteral("No glyph in the font for %1").arg(names.join(", "));
    QString shown = QStringLiteral("No glyph in the font for %1")
                        .arg(QStringList(names.mid(0, kNamedMissing)).join(", "));
    if (names.size() > kNamedMissing)
        shown += QStringLiteral(" and %1 more").arg(names.size() - kNamedMissing);
    mMissing->setText(shown);
    mMissing->setToolTip(all);
}

void GlyphPreview::fitToScreen()
{
    // The sizes of the display chosen, not those of the one before it.
    mPictures->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    QSize size = sizeHint();
    const QScreen *screen = this->screen();
    if (!screen) {
        resize(size.expandedTo(minimumSizeHint()));
        return;
    }
    const QRect area = screen->availableGeometry();
    const int frame = isVisible() ? frameGeometry().width() - geometry().width() : 0;
    size.setWidth(std::min(size.width(), area.width() - frame));
    size = size.expandedTo(minimumSizeHint());
    resize(size);
    // Grown past the right edge of the screen, the window comes back onto it.
    const int width = size.width() + frame;
    if (isVisible() && pos().x() + width > area.x() + area.width())
        move(std::max(area.x(), area.x() + area.width() - width), pos().y());
}

} // namespace quillgrid
