#pragma once

#include "core/formats/characterlcd/lcdrom.h"

#include <QWidget>

#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillgrid {

struct FontModel;

/// A window of the Preview's: the code that shows the Preview's screen on a module of a ROM
/// (the eight custom characters planned from the font being edited), in the kind chosen, to
/// copy or to save. Where no plan fits, it says why in one line and offers nothing to copy.
class LcdCodeWindow : public QWidget
{
    Q_OBJECT

public:
    LcdCodeWindow(const FontModel &model, QWidget *preview);

    /// The screen as `quillgrid-cli lcd --text` takes it, on a module of `rom`.
    void setScreen(LcdRom rom, const std::string &screen);
    /// Writes the code again from the font.
    void refresh();

private:
    void copy();
    void save();

    const FontModel &mModel;
    LcdRom mRom = LcdRom::A00;
    std::string mScreen;
    std::string mCode;
    QComboBox *mKind;
    QPlainTextEdit *mText;
    QLabel *mReason;
    QPushButton *mCopy;
    QPushButton *mSave;
};

} // namespace quillgrid
