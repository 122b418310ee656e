// Basic value types shared by the whole image engine.
#pragma once

#include <cstdint>
#include <functional>

using Extended = long double;

// Colour value: red in bits 0-7, green in 8-15, blue in 16-23.
using TRGB = std::uint32_t;

constexpr TRGB RGBOf(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr unsigned RedOf(TRGB c) { return c & 0xFF; }
constexpr unsigned GreenOf(TRGB c) { return (c >> 8) & 0xFF; }
constexpr unsigned BlueOf(TRGB c) { return (c >> 16) & 0xFF; }

enum TColorResolution : std::uint8_t { cr1Bit, cr4Bit, cr8Bit, cr24Bit };

enum TPaletteIdent : std::uint8_t {
  pNone,
  pTrueColor,
  pUnknown,
  pBlackWhite,
  pSysGray4,
  pSys16,
  pGray4,
  pGray16,
  pGray236,
  pGray256,
  pSpecial125,
  pSpecial216,
  pSpecial252,
  pOptimized252Sys16,
  pSource
};
// Display palette choices of the view for paletted and true-colour images.
using TPalette8BitSys8BitGraphic = TPaletteIdent;   // pBlackWhite..pSource
using TPalette8BitSys24BitGraphic = TPaletteIdent;  // pBlackWhite..pOptimized252Sys16

enum TStretchMode : std::uint8_t { smFast, smMedium, smPrecise };

enum TPGWarningAction : std::uint8_t { pgwaIgnore, pgwaOKBox, pgwaOKCancelBox, pgwaRaise };

int BitCount(TColorResolution r);
int ColorTableSize(TColorResolution r);
// Accepts exactly 1, 4, 8 and 24; anything else raises EPGInvalidBitCountNum.
TColorResolution ColorResolutionFromBitCount(int bitCount);

class TPixelGraphic;
using TNotifyEvent = std::function<void(TPixelGraphic* sender)>;
using TPGProgressEvent = std::function<void(TPixelGraphic* sender, int step, int max, bool& abort)>;
