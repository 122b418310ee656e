// Colour matching: the best palette index for a colour.
//
// The fixed palettes are arithmetic or small table lookups; a general palette
// goes through the one-entry cache and the inverse colour map.
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "color_match.h"
#include "pixel_graphic.h"

namespace {

// Candidate indices of the 16 system colours by cell (R div 64, G div 64) and
// B div 64; the first is replaced by a later one only when strictly nearer.
constexpr std::uint8_t kSys16Candidates[16][4][3] = {
    {{0, 0, 0}, {4, 4, 4}, {4, 4, 4}, {12, 12, 12}},        // R 0, G 0
    {{2, 2, 2}, {6, 6, 6}, {6, 6, 6}, {6, 12, 12}},         // R 0, G 1
    {{2, 2, 2}, {6, 6, 6}, {6, 6, 6}, {6, 14, 14}},         // R 0, G 2
    {{10, 10, 10}, {6, 10, 10}, {6, 14, 14}, {14, 14, 14}}, // R 0, G 3
    {{1, 1, 1}, {5, 5, 5}, {5, 5, 5}, {5, 12, 12}},         // R 1, G 0
    {{3, 3, 3}, {8, 8, 8}, {8, 8, 8}, {8, 12, 12}},         // R 1, G 1
    {{3, 3, 3}, {8, 8, 8}, {8, 8, 8}, {7, 8, 14}},          // R 1, G 2
    {{3, 10, 10}, {8, 10, 10}, {7, 8, 14}, {7, 14, 14}},    // R 1, G 3
    {{1, 1, 1}, {5, 5, 5}, {5, 5, 5}, {5, 13, 13}},         // R 2, G 0
    {{3, 3, 3}, {8, 8, 8}, {8, 8, 8}, {7, 8, 13}},          // R 2, G 1
    {{3, 3, 3}, {8, 8, 8}, {7, 8, 8}, {7, 7, 7}},           // R 2, G 2
    {{3, 11, 11}, {7, 8, 11}, {7, 7, 7}, {7, 7, 7}},        // R 2, G 3
    {{9, 9, 9}, {5, 9, 9}, {5, 13, 13}, {13, 13, 13}},      // R 3, G 0
    {{3, 9, 9}, {8, 9, 9}, {7, 8, 13}, {7, 13, 13}},        // R 3, G 1
    {{3, 11, 11}, {7, 8, 11}, {7, 7, 7}, {7, 7, 7}},        // R 3, G 2
    {{11, 11, 11}, {7, 11, 11}, {7, 7, 7}, {7, 15, 15}},    // R 3, G 3
};

int Dist2(TRGB a, TRGB b) {
  const int dr = static_cast<int>(RedOf(a)) - static_cast<int>(RedOf(b));
  const int dg = static_cast<int>(GreenOf(a)) - static_cast<int>(GreenOf(b));
  const int db = static_cast<int>(BlueOf(a)) - static_cast<int>(BlueOf(b));
  return dr * dr + dg * dg + db * db;
}

std::uint32_t Sys16Index(TRGB c) {
  static const std::vector<TRGB> pal = NamedPalette(pSys16);
  const std::uint8_t* cand = kSys16Candidates[(RedOf(c) >> 6) * 4 + (GreenOf(c) >> 6)][BlueOf(c) >> 6];
  std::uint32_t best = cand[0];
  int bestDist = Dist2(c, pal[best]);
  for (int i = 1; i < 3; ++i) {
    const int d = Dist2(c, pal[cand[i]]);
    if (d < bestDist) {
      bestDist = d;
      best = cand[i];
    }
  }
  return best;
}

// pGray236 by gray value g (0..765): the entry whose level is nearest to g / 3,
// the lower index on ties.
const std::array<std::uint8_t, 766>& Gray236Table() {
  static const std::array<std::uint8_t, 766> table = [] {
    const std::vector<TRGB> pal = NamedPalette(pGray236);
    std::array<std::uint8_t, 766> t{};
    for (int g = 0; g < 766; ++g) {
      int best = 0, bestDist = 1 << 30;
      for (int i = 0; i < 236; ++i) {
        const int d = std::abs(3 * static_cast<int>(RedOf(pal[i])) - g);  // 3 x |level - g / 3|
        if (d < bestDist) {
          bestDist = d;
          best = i;
        }
      }
      t[g] = static_cast<std::uint8_t>(best);
    }
    return t;
  }();
  return table;
}

// Level of a channel in the 125-colour cube: (c + 31) div 64, with 224 counted as 225.
std::uint32_t Level125(unsigned c) { return (c == 224 ? 256u : c + 31) >> 6; }

}  // namespace

std::uint32_t NearestPaletteIndex(const TRGB* palette, int count, TRGB colour) {
  std::uint32_t best = 0;
  int bestDist = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const int d = Dist2(colour, palette[i]);
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<std::uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

void BuildInverseColorMap(const TRGB* palette, int count, std::uint8_t* map, std::uint8_t* valid) {
  // Radius by radius, each entry claims the free cells on the faces of the
  // cube of that radius around its own cell: a cell ends up with the
  // lowest-index entry at the smallest per-axis cell distance.
  for (int radius = 0; radius <= 4; ++radius) {
    for (int k = 0; k < count; ++k) {
      const int cr = static_cast<int>(RedOf(palette[k]) >> 3);
      const int cg = static_cast<int>(GreenOf(palette[k]) >> 2);
      const int cb = static_cast<int>(BlueOf(palette[k]) >> 3);
      for (int r = cr - radius; r <= cr + radius; ++r) {
        if (r < 0 || r >= 32) continue;
        const bool rFace = r == cr - radius || r == cr + radius;
        for (int g = cg - radius; g <= cg + radius; ++g) {
          if (g < 0 || g >= 64) continue;
          const bool rgFace = rFace || g == cg - radius || g == cg + radius;
          // Off the red and green faces only the two blue faces remain.
          const int step = rgFace ? 1 : (radius == 0 ? 1 : 2 * radius);
          for (int b = cb - radius; b <= cb + radius; b += step) {
            if (b < 0 || b >= 32) continue;
            const std::uint32_t cell = static_cast<std::uint32_t>(r) * 2048 + static_cast<std::uint32_t>(g) * 32 +
                                       static_cast<std::uint32_t>(b);
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (cell & 7));
            if (!(valid[cell >> 3] & bit)) {
              valid[cell >> 3] |= bit;
              map[cell] = static_cast<std::uint8_t>(k);
            }
          }
        }
      }
    }
  }
}

std::uint32_t TPixelGraphic::ColorToIndex(TRGB colour) {
  if (fPaletteIdent == pTrueColor) return colour;
  if (fPaletteIdent == pNone) throw EPGNoPalette(EngineMessage(2));
  TColorMatchCache& m = *fMatch;
  if (!m.lastStale && m.lastColor == colour) return m.lastIndex;

  const TRGB c = colour & 0xFFFFFF;
  std::uint32_t index;
  switch (fPaletteIdent) {
    case pBlackWhite: index = static_cast<std::uint32_t>((GrayValue(c, fRGBWeighting) + 1) / 384); break;
    case pSysGray4: {
      const int g = GrayValue(c, fRGBWeighting);
      index = g <= 192 ? 0 : g <= 480 ? 1 : g <= 670 ? 2 : 3;
      break;
    }
    case pGray4: index = static_cast<std::uint32_t>((GrayValue(c, fRGBWeighting) + 127) / 255); break;
    case pGray16: index = static_cast<std::uint32_t>((GrayValue(c, fRGBWeighting) + 25) / 51); break;
    case pGray256: index = static_cast<std::uint32_t>((GrayValue(c, fRGBWeighting) + 1) / 3); break;
    case pGray236: index = Gray236Table()[static_cast<std::size_t>(GrayValue(c, fRGBWeighting))]; break;
    case pSpecial125: index = 25 * Level125(RedOf(c)) + 5 * Level125(GreenOf(c)) + Level125(BlueOf(c)); break;
    case pSpecial216:
      index = 36 * ((RedOf(c) + 24) / 51) + 6 * ((GreenOf(c) + 24) / 51) + (BlueOf(c) + 24) / 51;
      break;
    case pSys16: index = Sys16Index(c); break;
    case pSpecial252: index = Special252Index(c); break;
    default:
      // pUnknown (and any kind that names no fixed palette): the palette itself.
      if (fFastColorMatch && !fPalette.empty()) {
        if (m.mapStale || !m.map) {
          m.map.reset(new std::uint8_t[kInverseMapCells]);
          m.valid.reset(new std::uint8_t[kInverseMapCells / 8]);
          std::memset(m.map.get(), 0, kInverseMapCells);
          std::memset(m.valid.get(), 0, kInverseMapCells / 8);
          BuildInverseColorMap(fPalette.data(), PaletteCount(), m.map.get(), m.valid.get());
          m.mapStale = false;
        }
        const std::uint32_t cell = InverseMapCell(c);
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (cell & 7));
        if (m.valid[cell >> 3] & bit) {
          index = m.map[cell];
        } else {
          index = NearestPaletteIndex(fPalette.data(), PaletteCount(), c);
          m.map[cell] = static_cast<std::uint8_t>(index);
          m.valid[cell >> 3] |= bit;
        }
      } else {
        index = NearestPaletteIndex(fPalette.data(), PaletteCount(), c);
      }
      break;
  }
  m.lastColor = colour;
  m.lastIndex = index;
  m.lastStale = false;
  return index;
}
