// The source exports of the main window.
#include "ui/tform1.h"

// The result is false whatever the arguments, which stay unnamed because the body reads none of
// them.
bool TForm1::WriteCSource(const std::string &, const std::string &, const std::string &)
{
    return false;
}

bool TForm1::WriteAsmSource(const std::string &, const std::string &, const std::string &,
                            const std::string &)
{
    return false;
}

void TForm1::Button1Click() {}

void TForm1::SpeedButton1Click() {}
