/* Prints the generated tables and checks them against the glyphs drawn in symbols.qgx. */
#include <stdio.h>
#include <string.h>

#include "cgram.h"
#include "symbols.h"

/* Five bytes a glyph, one a column from the left, with bit 0 as the top row. */
static const unsigned char expectedColumns[] = {
    0x10, 0x22, 0x20, 0x22, 0x10, /* smiley */
    0x30, 0x3E, 0x7F, 0x3E, 0x30, /* bell */
    0x06, 0x09, 0x09, 0x06, 0x00, /* degree */
};

/* The same glyphs turned: eight bytes each, one a row from the top, with bit 4 as the leftmost
   column. The bell's top row 0x04 lights only its middle column. */
static const unsigned char expectedRows[] = {
    0x00, 0x0A, 0x00, 0x00, 0x11, 0x0E, 0x00, 0x00, /* smiley */
    0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x1F, 0x04, 0x00, /* bell */
    0x0C, 0x12, 0x12, 0x0C, 0x00, 0x00, 0x00, 0x00, /* degree */
};

static void print(const char *name, const unsigned char *bytes, size_t size)
{
    size_t i;
    printf("%s:", name);
    for (i = 0; i < size; ++i)
        printf(" %02X", bytes[i]);
    printf("\n");
}

int main(void)
{
    print("symbols", symbols, sizeof symbols);
    print("cgram", cgram, sizeof cgram);
    /* Sizes are compared before bytes, so memcmp never reads past the shorter table. */
    if (sizeof symbols != sizeof expectedColumns ||
        memcmp(symbols, expectedColumns, sizeof symbols) != 0 ||
        sizeof cgram != sizeof expectedRows || memcmp(cgram, expectedRows, sizeof cgram) != 0) {
        printf("tables differ from the font\n");
        return 1;
    }
    printf("tables match the font\n");
    return 0;
}
