/*
 * Turns dialog settings into 256-entry point filter tables and factors. Percent settings shift
 * every level by a share of 255, and hue settings rotate levels by a share of 256. The contrast
 * and gamma track positions map exponentially to factors and back.
 */
#include "filter_tables.h"

#include <cmath>

#include "color_spaces.h"
#include "point_filters.h"

void FillPercentTable(std::uint8_t* table, int percent) {
  // Division truncates toward zero: 10 gives 25, -10 gives -25.
  const std::int64_t shift = static_cast<std::int64_t>(percent) * 255 / 100;
  for (int i = 0; i < 256; ++i) {
    const std::int64_t v = i + shift;
    table[i] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

void FillHueTable(std::uint8_t* table, int degrees) {
  const std::int64_t shift = static_cast<std::int64_t>(degrees) * 256 / 360;
  for (int i = 0; i < 256; ++i) {
    // 90 degrees shifts by 64. The C++ remainder keeps the sign of the dividend, so negative
    // results get 256 added.
    std::int64_t v = (i + shift) % 256;
    if (v < 0) v += 256;
    table[i] = static_cast<std::uint8_t>(v);
  }
}

void ConfigurePercentTables(TXXXFilter& filter, int setting1, int setting2, int setting3) {
  FillPercentTable(filter.Table1, setting1);
  FillPercentTable(filter.Table2, setting2);
  FillPercentTable(filter.Table3, setting3);
}

void ConfigureHueTables(TXXXFilter& filter, int hueDegrees, int setting2, int setting3) {
  FillHueTable(filter.Table1, hueDegrees);
  FillPercentTable(filter.Table2, setting2);
  FillPercentTable(filter.Table3, setting3);
}

int WrapHueSetting(int degrees) {
  std::int64_t d = degrees;
  // Example: 540 becomes 180 and 541 becomes -179. Each step subtracts just enough multiples of
  // 360.
  if (d > 180) d -= ((d - 180 + 359) / 360) * 360;
  if (d < -180) d += ((-180 - d + 359) / 360) * 360;
  return static_cast<int>(d);
}

// Position -100 gives 0.2, 0 gives 1 and 100 gives 5.
Extended BCGFactorOfPosition(int position) { return std::exp(std::log(5.0L) * 0.01L * position); }

int BCGPositionOfFactor(Extended factor) {
  if (std::isnan(factor)) factor = 1;
  if (factor < 0.2L) factor = 0.2L;
  if (factor > 5) factor = 5;
  const Extended p = std::nearbyint(std::log(factor) * 100 / std::log(5.0L));
  return p < -100 ? -100 : p > 100 ? 100 : static_cast<int>(p);
}

Extended BCGShownFactor(int position) {
  // Example: position 50 gives 5^0.5 = 2.236, shown as 2.24.
  return std::nearbyint(Power(5, position / 100.0L) * 100) * 0.01L;
}

void ConfigureBCG(TBCGFilter& filter, int brightness, int contrastPosition, int gammaPosition, bool useY) {
  filter.Brightness = brightness;
  filter.Contrast = BCGFactorOfPosition(contrastPosition);
  filter.Gamma = BCGFactorOfPosition(gammaPosition);
  filter.UseY = useY;
}
