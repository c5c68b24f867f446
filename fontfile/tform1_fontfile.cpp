// Save as and Open of the main window.
#include "ui/tform1.h"

void TForm1::Saveas1Click() {}

void TForm1::Open1Click() {}
