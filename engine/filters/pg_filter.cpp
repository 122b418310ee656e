/*
 * Default row form: per-column FilterPixel calls, odd rows right to left.
 */
#include "pg_filter.h"

#include "pixel_graphic.h"

void TPGFilter::FilterRow(int y, TRGB* out) {
  const int width = Source ? Source->Width() : 0;
  if (y % 2 == 0) {
    for (int x = 0; x < width; ++x) out[x] = FilterPixel(x, y);
  } else {
    for (int x = width - 1; x >= 0; --x) out[x] = FilterPixel(x, y);
  }
}
