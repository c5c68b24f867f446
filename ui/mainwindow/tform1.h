#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/asmsource.h"
#include "core/formats/sourcetables/csource.h"
#include "core/model/fontmodel.h"
#include "ui/mainwindow/fontsource.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <string>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSessionManager;

namespace quillgrid {
class FontSheet;
class GlyphEditing;
class GlyphGrid;
class GridCell;
} // namespace quillgrid

/// The main window: the drawing grid of the glyph at the current position, its readouts,
/// description and navigation, the menu and the close guard.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    /// The create handler: runs once the window is complete, before it is first shown
    /// (see createMainWindow).
    void FormCreate();

    quillgrid::FontModel &model() { return mModel; }
    const quillgrid::FontModel &model() const { return mModel; }

    /// Window to model: the description field into the font at CurrentPosition. The grid needs
    /// no storing: it only ever shows the font.
    void StoreGlyph();
    /// Model to window: the glyph, its readouts, position, description and undo history at
    /// CurrentPosition.
    void ShowGlyph();

    /// Writes "fonts" + suffix (".h") in the current directory. On failure, a table type that
    /// is no C type too (checkCType()), shows the error box and returns false; SavedFlag is set
    /// only on success.
    bool WriteCSource(const quillgrid::CSourceOptions &options, const std::string &suffix);
    /// Writes "fonts" + suffix (".asm") in the current directory. On failure shows the error
    /// box and returns false. Never touches SavedFlag.
    bool WriteAsmSource(const quillgrid::AsmSourceOptions &options, const std::string &suffix);

    /// Asked once a new font is read and before it replaces the one being edited, with what
    /// replaces it and its name (the file's path, the ROM's name, the draft's time): whether
    /// to go on. Without a guard the font is always replaced.
    using ReplaceGuard = std::function<bool(quillgrid::FontSource source, const std::string &name)>;
    void setReplaceGuard(ReplaceGuard guard) { mReplaceGuard = std::move(guard); }
    /// The guard's answer, or true without one.
    bool mayReplaceFont(quillgrid::FontSource source, const std::string &name);

    /// Opens the font file at `path` as Open does: on a failure the error box, and the font
    /// as it was. Returns whether it opened.
    bool openFontFile(const QString &path);
    /// The same for a path in the bytes the file system takes, which need not be UTF-8.
    bool openFontFile(const std::string &localPath,
                      quillgrid::FontSource source = quillgrid::FontSource::Open);
    /// Makes the glyphs, descriptions and GlyphCount of `font` those being edited, as an
    /// import does: position 0, the undo histories cleared, SavedFlag 0.
    void replaceFont(quillgrid::FontModel font);
    /// Imports the font file of another format at `path` with the reader's `options` and
    /// replaces the font with it (see replaceFont), counting up to its last used position.
    /// On a failure the error box, and the font as it was. Returns whether it imported.
    bool importFontFile(const QString &path, const quillgrid::OptionValues &options = {});
    /// The same for a path in the bytes the file system takes, which need not be UTF-8.
    bool importFontFile(const std::string &localPath, const quillgrid::OptionValues &options = {},
                        quillgrid::FontSource source = quillgrid::FontSource::Import);
    /// Replaces the font with the character ROM's built-in font as an import does (see
    /// replaceFont), counting up to its last used position.
    void newFromLcdRom(quillgrid::LcdRom rom);
    /// Writes the font in `format` with the writer's `options` to the file at `path`, through
    /// the safe writer. On a failure the error box, and the file as it was. Returns whether
    /// it wrote. Never touches SavedFlag.
    bool exportFontFile(const QString &path, const quillgrid::FontFormat &format,
                        const quillgrid::OptionValues &options = {});

    /// Makes `position` the current one: the glyph on the grid is stored first, as ">" stores
    /// it, and GlyphCount becomes at least position + 1, as if stepped forward to it.
    void goToPosition(int position);
    /// Copies the glyph and description at `from` to `to` as one undo step of `to`.
    void copyGlyph(int from, int to);
    /// GlyphCount up to the last position with a lit pixel or a description, and at least
    /// up to the current position.
    void countToLastUsed();

    /// The font sheet, made on first use and kept while the window lives.
    void showFontSheet();
    /// Opens `window`, when it is first shown, beside the main window on its screen, leaving
    /// the grid in sight (see quillgrid::openBeside).
    void openBesideGrid(QWidget *window) const;

signals:
    /// The font or its editing state changed: a glyph, a description, the position, the
    /// glyph count or SavedFlag.
    void modelChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    bool FormCloseQuery() const;
    void commitSession(QSessionManager &manager);

    void P01Click(quillgrid::GridCell *Sender);
    void BtnSetClick();
    void BtnResetClick();
    void BtnInvertClick();
    void EFontDescrChange();
    void BtnDownClick();
    void BtnUpClick();

    void Open1Click();
    void Saveas1Click();
    void Button1Click();
    void SpeedButton1Click();
    void Exit1Click();
    void About1Click();

    void nameForScreenReaders();
    /// The glyph at CurrentPosition on the grid and in the readouts.
    void showPixels();
    /// Makes `after` the glyph at CurrentPosition, as one undo step.
    void changeGlyph(const QString &text, const quillgrid::Glyph &after);
    void storeDescription();
    void showGlyphCount();

    quillgrid::FontModel mModel;
    ReplaceGuard mReplaceGuard;
    /// Undo, drag painting, copy and paste, shift, flip and the preview of the grid.
    quillgrid::GlyphEditing *mEditing = nullptr;
    QPointer<quillgrid::FontSheet> mSheet;

    QFrame *Panel34 = nullptr;
    QFrame *Panel1 = nullptr;
    /// The cells P01 .. P48 in Panel1.
    quillgrid::GlyphGrid *mGrid = nullptr;
    QPushButton *BtnSet = nullptr;
    QPushButton *BtnReset = nullptr;
    QPushButton *BtnInvert = nullptr;
    QPushButton *BtnDown = nullptr;
    QPushButton *BtnUp = nullptr;
    QLabel *Label1 = nullptr;
    std::array<QLineEdit *, quillgrid::kGlyphColumns> mColumnReadouts{}; // Edit1 .. Edit5
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *EFontDescr = nullptr;
    QLabel *mStatusText = nullptr; // the status bar's one simple panel

    QAction *Open1 = nullptr;
    QAction *Saveas1 = nullptr;
    QAction *Csource1 = nullptr;
    QAction *ASMsourcefile1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *About1 = nullptr;

    // Made on first use, then kept, so each opens with the name last chosen in it.
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
};

/// The one main window; the export dialogs call its writers through it.
extern TForm1 *Form1;
