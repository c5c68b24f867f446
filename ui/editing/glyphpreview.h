#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/characterlcd/lcdscreen.h"
#include "core/formats/pictures/lcdpanel.h"
#include "core/formats/spacingoption.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace quillgrid {

struct FontModel;
class LcdCodeWindow;

/// A line of text drawn in the font being edited, each glyph placed as its spacing says (fixed:
/// one blank column between neighbouring glyphs), and a character the font lacks drawn as a box
/// in a colour of its own. A strip
/// that grows draws each font pixel as the largest whole square that lets the line fit its
/// size, never smaller than its least scale; one that does not stays at its least scale.
class GlyphStrip : public QWidget
{
    Q_OBJECT

public:
    GlyphStrip(const FontModel &model, int leastScale, bool grows, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setSpacing(Spacing spacing);
    /// Screen pixels per font pixel at the strip's present size.
    int scale() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize unscaledSize() const;

    const FontModel &mModel;
    int mLeastScale;
    bool mGrows;
    Spacing mSpacing = Spacing::Fixed;
    QList<uint> mCharacters;
};

/// A text drawn in the font being edited on a character LCD module or an OLED, as the core
/// draws it, each dot the largest whole square that lets the module fit the view's size. On an
/// OLED a backslash and "n" begins a line, as on the command line. On a character module
/// without a ROM the text runs cell after cell in the font's glyphs; with one, the module shows
/// it as the core's screen of that ROM says (showLcdScreen()).
class LcdView : public QWidget
{
    Q_OBJECT

public:
    LcdView(const FontModel &model, QWidget *parent = nullptr);

    /// The module and look by their names in the core's lists.
    void setModule(const QString &module, const QString &look);
    void setText(const QString &text);
    /// The module's character ROM, or nothing for the font's glyphs alone.
    void setRom(std::optional<LcdRom> rom);
    /// Draws the picture again from the font.
    void refresh();
    /// With a ROM, the line that says what the module shows (lcdScreenSummary()); else empty.
    QString romSummary() const;
    /// Screen pixels per dot at the view's present size.
    int scale() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize unscaledSize() const;

    const FontModel &mModel;
    QString mModule;
    QString mLook;
    std::optional<LcdRom> mRom;
    std::vector<int> mPositions;
    std::vector<std::vector<int>> mLines;
    /// The text in UTF-8, for the module with a ROM, and what that module shows.
    std::string mText;
    Result<LcdScreen> mScreen = LcdScreen{};
    QImage mPicture;
    bool mPictureCurrent = false;
};

/// A window beside the main window that shows a text of its own in the font being edited:
/// as a plain strip at real size and magnified, fixed or proportionally spaced as the exports
/// write it, or on a character LCD module in the look chosen. The pictures grow with the window; a
/// text too long for the window scrolls sideways. A line under the pictures names the characters
/// the font lacks. It is owned by the main window and closes with it.
class GlyphPreview : public QWidget
{
    Q_OBJECT

public:
    GlyphPreview(const FontModel &model, QWidget *mainWindow);

    /// Draws the text again after glyphs have changed.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showText(const QString &text);
    void showDisplay();
    void showLook();
    void showSpacing();
    void showRom();
    void showMissing();
    void showCode();
    /// The ROM chosen, or nothing for the font alone.
    std::optional<LcdRom> rom() const;
    /// The size the pictures ask for, no wider than the screen leaves room for.
    void fitToScreen();

    const FontModel &mModel;
    QLineEdit *mText;
    QComboBox *mDisplay;
    QComboBox *mLook;
    QComboBox *mSpacing;
    QComboBox *mRom;
    QPushButton *mCode;
    LcdCodeWindow *mCodeWindow = nullptr;
    QScrollArea *mPictures;
    GlyphStrip *mActualSize;
    GlyphStrip *mMagnified;
    LcdView *mLcd;
    QLabel *mMissing;
    /// The kind of display the look was last set for: an OLED starts white on black.
    LcdKind mLookKind = LcdKind::Character;
};

} // namespace quillgrid
