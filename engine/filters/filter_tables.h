// How the filter dialogs turn their settings into filter tables and factors.
#pragma once

#include <cstdint>

#include "pg_types.h"

class TXXXFilter;
class TBCGFilter;

// Percent rule: table[i] = Clamp(i + (percent * 255) div 100).
void FillPercentTable(std::uint8_t* table, int percent);
// Hue rule: table[i] = i + (degrees * 256) div 360, reduced into 0..255.
void FillHueTable(std::uint8_t* table, int degrees);

// RGB, CMY and YCbCr: one percent table per setting.
void ConfigurePercentTables(TXXXFilter& filter, int setting1, int setting2, int setting3);
// HLS and HSV: the hue table from degrees, then two percent tables.
void ConfigureHueTables(TXXXFilter& filter, int hueDegrees, int setting2, int setting3);
// A hue setting outside -180..180 wraps by adding or subtracting 360.
int WrapHueSetting(int degrees);

// Brightness, contrast, gamma: the contrast and gamma track bars run from
// -100 to 100 and stand for the factors 5^(position / 100), 0.2..5.
Extended BCGFactorOfPosition(int position);
// Factor kept inside 0.2..5 before its logarithm is taken; NaN counts as 1.
int BCGPositionOfFactor(Extended factor);
// The factor a position reads back as: rounded to hundredths.
Extended BCGShownFactor(int position);
void ConfigureBCG(TBCGFilter& filter, int brightness, int contrastPosition, int gammaPosition, bool useY);
