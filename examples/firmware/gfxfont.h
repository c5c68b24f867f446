/* The font structures of Adafruit GFX, as the library documents them, for a build without
 * the library: on a board, include Adafruit_GFX.h in place of this file. */
#ifndef GFXFONT_H
#define GFXFONT_H

#include <stdint.h>

#ifndef PROGMEM
#define PROGMEM
#endif

typedef struct {
    uint16_t bitmapOffset; /* index of the glyph's first byte in the bitmap */
    uint8_t width;         /* bitmap size in pixels */
    uint8_t height;
    uint8_t xAdvance;      /* how far the cursor moves */
    int8_t xOffset;        /* from the cursor, on the baseline, to the top-left pixel */
    int8_t yOffset;
} GFXglyph;

typedef struct {
    uint8_t *bitmap;   /* the glyphs' bits, one after the other */
    GFXglyph *glyph;   /* one per character, first to last */
    uint16_t first;
    uint16_t last;
    uint8_t yAdvance;  /* line height */
} GFXfont;

#endif
