// The transparent colour of a GIF names a colour of the picture as the user
// sees it, but the GIF holds the picture reduced to 252 colours, where that
// colour has moved and its pixels may have been dithered to several entries
// shared with other colours. KeyTransparentColour gives exactly the pixels
// that had the colour in the source one key colour of the reduced picture
// that no other pixel has, so the writer marks them, and only them.
#pragma once

#include "PGraphic.h"
#include "formats/gif/gif_writer.h"

// `source` and `reduced` have the same size. Returns false when `colour`
// occurs nowhere in `source`; otherwise sets `key` to the colour the writer
// must make transparent (`colour` itself unless the reduced picture uses it
// elsewhere).
bool KeyTransparentColour(const TPixelGraphic& source, TBitmap24& reduced, TRGB colour, TRGB& key);
