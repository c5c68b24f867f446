#pragma once

#include <QWidget>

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

/// A window beside the main window that shows a text of its own in the font being edited,
/// at real size and four times larger. It is owned by the main window and closes with it.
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

    QLineEdit *mText;
    GlyphStrip *mActualSize;
    GlyphStrip *mMagnified;
};

} // namespace quillgrid
