#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

class QComboBox;
class QLineEdit;

namespace quillgrid {

struct FontModel;

/// A line of text drawn in the font being edited, at one screen pixel per font pixel or
/// larger; one blank column separates neighbouring glyphs.
class GlyphStrip : public QWidget
{
    Q_OBJECT

public:
    GlyphStrip(const FontModel &model, int scale, QWidget *parent = nullptr);

    void setText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const FontModel &mModel;
    int mScale;
    QList<uint> mCharacters;
};

/// A text drawn in the font being edited on a character LCD module, as the core draws it.
class LcdView : public QWidget
{
    Q_OBJECT

public:
    LcdView(const FontModel &model, int scale, QWidget *parent = nullptr);

    /// The module and look by their names in the core's lists.
    void setModule(const QString &module, const QString &look);
    void setText(const QString &text);
    /// Draws the picture again from the font.
    void refresh();
    QSize sizeHint() const override { return mPicture.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const FontModel &mModel;
    int mScale;
    QString mModule;
    QString mLook;
    std::vector<int> mPositions;
    QImage mPicture;
};

/// A window beside the main window that shows a text of its own in the font being edited:
/// as a plain strip at real size and four times larger, or on a character LCD module in the
/// look chosen. It is owned by the main window and closes with it.
class GlyphPreview : public QWidget
{
    Q_OBJECT

public:
    GlyphPreview(const FontModel &model, QWidget *mainWindow);

    /// Draws the text again after glyphs have changed.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showText(const QString &text);
    void showDisplay();

    QLineEdit *mText;
    QComboBox *mDisplay;
    QComboBox *mLook;
    GlyphStrip *mActualSize;
    GlyphStrip *mMagnified;
    LcdView *mLcd;
};

} // namespace quillgrid
