// Shows screen argv[1] of the Arduino code the lcd command wrote (quillgrid.h).
#include "LiquidCrystal.h"
#include "quillgrid.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    LiquidCrystal lcd;
    quillgridShow(lcd, argc > 1 ? std::atoi(argv[1]) : 0);
    return 0;
}
