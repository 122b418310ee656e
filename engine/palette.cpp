// The named palettes, their recognition and gray values.
#include <array>

#include "color_match.h"
#include "pixel_graphic.h"

namespace {

// Serves both as pSys16 and as the first 16 entries of pSpecial252.
const std::array<TRGB, 16> kSys16 = {
    RGBOf(0, 0, 0),       RGBOf(128, 0, 0),   RGBOf(0, 128, 0),   RGBOf(128, 128, 0),
    RGBOf(0, 0, 128),     RGBOf(128, 0, 128), RGBOf(0, 128, 128), RGBOf(192, 192, 192),
    RGBOf(128, 128, 128), RGBOf(255, 0, 0),   RGBOf(0, 255, 0),   RGBOf(255, 255, 0),
    RGBOf(0, 0, 255),     RGBOf(255, 0, 255), RGBOf(0, 255, 255), RGBOf(255, 255, 255)};

// Entries 125..251 of the 252-colour palette.
const std::uint8_t kSpecial252Tail[127][3] = {
    {32, 32, 32},    {96, 96, 96},    {160, 160, 160}, {224, 224, 224}, {255, 224, 255}, {224, 224, 255},
    {224, 255, 255}, {224, 255, 224}, {255, 255, 224}, {255, 224, 224}, {255, 192, 224}, {224, 192, 255},
    {192, 224, 255}, {192, 255, 224}, {224, 255, 192}, {255, 224, 192}, {224, 192, 224}, {192, 192, 224},
    {192, 224, 224}, {192, 224, 192}, {224, 224, 192}, {224, 192, 192}, {255, 160, 192}, {255, 160, 224},
    {255, 160, 255}, {224, 160, 255}, {192, 160, 255}, {160, 160, 255}, {160, 192, 255}, {160, 224, 255},
    {160, 255, 255}, {160, 255, 224}, {160, 255, 192}, {160, 255, 160}, {192, 255, 160}, {224, 255, 160},
    {255, 255, 160}, {255, 224, 160}, {255, 192, 160}, {255, 160, 160}, {224, 160, 192}, {224, 160, 224},
    {192, 160, 224}, {160, 160, 224}, {160, 192, 224}, {160, 224, 224}, {160, 224, 192}, {160, 224, 160},
    {192, 224, 160}, {224, 224, 160}, {224, 192, 160}, {224, 160, 160}, {255, 128, 160}, {255, 128, 224},
    {224, 128, 255}, {160, 128, 255}, {128, 160, 255}, {128, 224, 255}, {128, 255, 224}, {128, 255, 160},
    {160, 255, 128}, {224, 255, 128}, {255, 224, 128}, {255, 160, 128}, {192, 160, 192}, {160, 160, 192},
    {160, 192, 192}, {160, 192, 160}, {192, 192, 160}, {192, 160, 160}, {224, 128, 160}, {224, 128, 192},
    {224, 128, 224}, {192, 128, 224}, {160, 128, 224}, {128, 128, 224}, {128, 160, 224}, {128, 192, 224},
    {128, 224, 224}, {128, 224, 192}, {128, 224, 160}, {128, 224, 128}, {160, 224, 128}, {192, 224, 128},
    {224, 224, 128}, {224, 192, 128}, {224, 160, 128}, {224, 128, 128}, {255, 96, 128},  {255, 96, 160},
    {255, 96, 192},  {255, 96, 224},  {255, 96, 255},  {224, 96, 255},  {192, 96, 255},  {160, 96, 255},
    {128, 96, 255},  {96, 96, 255},   {96, 128, 255},  {96, 160, 255},  {96, 192, 255},  {96, 224, 255},
    {96, 255, 255},  {96, 255, 224},  {96, 255, 192},  {96, 255, 160},  {96, 255, 128},  {96, 255, 96},
    {128, 255, 96},  {160, 255, 96},  {192, 255, 96},  {224, 255, 96},  {255, 255, 96},  {255, 224, 96},
    {255, 192, 96},  {255, 160, 96},  {255, 128, 96},  {255, 96, 96},   {192, 128, 160}, {160, 128, 192},
    {128, 160, 192}, {128, 192, 160}, {160, 192, 128}, {192, 160, 128}, {224, 96, 128},  {224, 96, 160},
    {224, 96, 192}};

TRGB Gray(int v) { return RGBOf(static_cast<unsigned>(v), static_cast<unsigned>(v), static_cast<unsigned>(v)); }

// The result is 16 system colours, then 125 - 16 = 109 cube colours, then the 127 tail entries,
// for 252 in total. All 16 system colours lie on the 0/64/128/192/255 cube, so each is skipped
// there once.
std::vector<TRGB> BuildSpecial252() {
  std::vector<TRGB> p(kSys16.begin(), kSys16.end());
  static const int levels[5] = {0, 64, 128, 192, 255};
  for (int r = 0; r < 5; ++r)
    for (int g = 0; g < 5; ++g)
      for (int b = 0; b < 5; ++b) {
        const TRGB c = RGBOf(levels[r], levels[g], levels[b]);
        bool isSystem = false;
        for (TRGB s : kSys16) isSystem = isSystem || s == c;
        if (!isSystem) p.push_back(c);
      }
  for (const auto& e : kSpecial252Tail) p.push_back(RGBOf(e[0], e[1], e[2]));
  return p;
}

}  // namespace

// An ident without a case returns an empty palette.
std::vector<TRGB> NamedPalette(TPaletteIdent ident) {
  std::vector<TRGB> p;
  switch (ident) {
    case pBlackWhite: p = {Gray(0), Gray(255)}; break;
    case pSysGray4: p = {Gray(0), Gray(128), Gray(192), Gray(255)}; break;
    case pSys16: p.assign(kSys16.begin(), kSys16.end()); break;
    case pGray4:
      // Gives 0, 85, 170 and 255.
      for (int i = 0; i < 4; ++i) p.push_back(Gray(i * 255 / 3));
      break;
    case pGray16:
      for (int i = 0; i < 16; ++i) p.push_back(Gray(i * 255 / 15));
      break;
    case pGray236:
      // Rounds i * 255 / 235 to the nearest value. i = 1 gives 745 / 470 = 1, and i = 235 gives
      // 255.
      for (int i = 0; i < 236; ++i) p.push_back(Gray((i * 255 * 2 + 235) / (2 * 235)));
      break;
    case pGray256:
      for (int i = 0; i < 256; ++i) p.push_back(Gray(i));
      break;
    case pSpecial125:
      for (int r = 0; r < 5; ++r)
        for (int g = 0; g < 5; ++g)
          for (int b = 0; b < 5; ++b) p.push_back(RGBOf((r * 255 + 3) / 4, (g * 255 + 3) / 4, (b * 255 + 3) / 4));
      break;
    case pSpecial216:
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) p.push_back(RGBOf((r * 255 + 4) / 5, (g * 255 + 4) / 5, (b * 255 + 4) / 5));
      break;
    case pSpecial252: p = BuildSpecial252(); break;
    default: break;
  }
  return p;
}

int GrayValue(TRGB c, bool weighted) {
  const int r = static_cast<int>(RedOf(c)), g = static_cast<int>(GreenOf(c)), b = static_cast<int>(BlueOf(c));
  // The weights add up to 3000, so white gives 765 in both modes. Both results range from 0 to
  // 765.
  if (weighted) return (897 * r + 1761 * g + 342 * b) / 1000;
  return r + g + b;
}

void TPixelGraphic::IdentifyPalette() {
  const int n = PaletteCount();
  if (fColorResolution == cr24Bit) {
    fIsGrayPalette = false;
  } else {
    // A paletted image with no entries counts as gray.
    fIsGrayPalette = true;
    for (TRGB c : fPalette)
      if (RedOf(c) != GreenOf(c) || GreenOf(c) != BlueOf(c)) fIsGrayPalette = false;
  }
  // Compares size and every entry. The n tests before each call mean a named palette is built only
  // when its size matches.
  auto equals = [&](TPaletteIdent ident) { return fPalette == NamedPalette(ident); };
  TPaletteIdent found;
  if (n == 2 && fPalette[0] == Gray(0) && fPalette[1] == Gray(255))
    found = pBlackWhite;
  else if (n == 4 && equals(pGray4))
    found = pGray4;
  else if (n == 4 && equals(pSysGray4))
    found = pSysGray4;
  else if (n == 16 && equals(pGray16))
    found = pGray16;
  else if (n == 236 && equals(pGray236))
    found = pGray236;
  else if (n == 256 && equals(pGray256))
    found = pGray256;
  else if (n == 16 && equals(pSys16))
    found = pSys16;
  else if (n == 216 && equals(pSpecial216))
    found = pSpecial216;
  else if (n == 125 && equals(pSpecial125))
    found = pSpecial125;
  else if (n == 252 && equals(pSpecial252))
    found = pSpecial252;
  else if (fColorResolution == cr24Bit && n == 0)
    found = pTrueColor;
  else
    found = n > 0 ? pUnknown : pNone;
  // The entries already are the named palette: only the kind changes.
  if (found != fPaletteIdent) {
    fPaletteIdent = found;
    // A change of kind marks the colour match as stale and clears the colour cache.
    fMatch->lastStale = true;
    InvalidateColorCache();
  }
}
