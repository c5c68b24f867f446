// The source exports of the main window.
#include "ui/mainwindow/tform1.h"

#include "core/formats/sourcetables/asmsource.h"
#include "core/formats/sourcetables/csource.h"
#include "core/formats/sourcetables/sourcename.h"
#include "ui/dialogs/tform2.h"
#include "ui/dialogs/tform3.h"
#include "ui/errorbox.h"
#include "ui/mainwindow/savefile.h"
#include "ui/qtcompat.h"

#include <sstream>

using namespace quillgrid;

bool TForm1::WriteCSource(const CSourceOptions &options, const std::string &suffix)
{
    // The type goes into the declaration as it is: a comment or a line end would end it.
    if (const Result<void> type = checkCType(options.tableType); !type) {
        showErrorBox(qt::toQString("The table type " + type.error()));
        return false;
    }
    // The whole text is made first, so that a file is only replaced by a complete export.
    std::ostringstream text;
    writeCSource(text, mModel, options);
    if (const auto error = saveFileReplacing(qt::toQString(tableFileName(suffix)), text.str())) {
        showErrorBox(*error);
        return false;
    }
    mModel.SavedFlag = 1;
    emit modelChanged();
    return true;
}

bool TForm1::WriteAsmSource(const AsmSourceOptions &options, const std::string &suffix)
{
    std::ostringstream text;
    writeAsmSource(text, mModel, options);
    if (const auto error = saveFileReplacing(qt::toQString(tableFileName(suffix)), text.str())) {
        showErrorBox(*error);
        return false;
    }
    return true;
}

void TForm1::Button1Click()
{
    TForm2 dialog(this);
    dialog.exec();
}

void TForm1::SpeedButton1Click()
{
    TForm3 dialog(this);
    dialog.exec();
}
