// Candidate lists of the 252-colour palette, one per 9 x 9 x 9 cell.
//
// Cell c of an axis holds the channel values 32c - 16 .. 32c + 15 (clipped to
// 0..255). A lookup takes the first candidate and replaces it only by strictly
// nearer ones, so with the candidates in index order it returns the entry an
// exhaustive search would: the nearest, the lowest index among equals. The
// lists are built so that this holds for every colour of the cell:
//
//  1. Entry p can only win at colour x if d(x, p) <= d(x, q) for the entry q
//     whose farthest point of the cell is nearest; so p is kept only when its
//     nearest point of the cell is within that distance.
//  2. Among those, p is dropped when some q beats it at every colour of the
//     cell: nearer, or equally near with a lower index. d2(x, p) - d2(x, q) is
//     linear in x, so its minimum over the cell lies at a corner and is
//     computed exactly. "Beats" is a strict order at each colour, so the
//     winner at any colour is never dropped.
#include <algorithm>
#include <array>
#include <vector>

#include "color_match.h"
#include "pixel_graphic.h"

namespace {

struct TSpecial252Lists {
  std::vector<std::uint8_t> entries;
  std::array<int, 9 * 9 * 9 + 1> offsets{};
};

int CellLow(int c) { return c == 0 ? 0 : 32 * c - 16; }
int CellHigh(int c) { return c == 8 ? 255 : 32 * c + 15; }

TSpecial252Lists BuildLists() {
  const std::vector<TRGB> pal = NamedPalette(pSpecial252);
  const int n = static_cast<int>(pal.size());
  std::vector<std::array<int, 3>> p(pal.size());
  for (int i = 0; i < n; ++i)
    p[i] = {static_cast<int>(RedOf(pal[i])), static_cast<int>(GreenOf(pal[i])), static_cast<int>(BlueOf(pal[i]))};

  TSpecial252Lists out;
  std::vector<int> kept;
  int cell = 0;
  for (int cr = 0; cr < 9; ++cr)
    for (int cg = 0; cg < 9; ++cg)
      for (int cb = 0; cb < 9; ++cb, ++cell) {
        const int lo[3] = {CellLow(cr), CellLow(cg), CellLow(cb)};
        const int hi[3] = {CellHigh(cr), CellHigh(cg), CellHigh(cb)};
        auto minDist = [&](int k) {
          long d = 0;
          for (int a = 0; a < 3; ++a) {
            const int v = p[k][a] < lo[a] ? lo[a] - p[k][a] : (p[k][a] > hi[a] ? p[k][a] - hi[a] : 0);
            d += long(v) * v;
          }
          return d;
        };
        auto maxDist = [&](int k) {
          long d = 0;
          for (int a = 0; a < 3; ++a) {
            const int v = std::max(p[k][a] - lo[a], hi[a] - p[k][a]);
            d += long(v) * v;
          }
          return d;
        };
        long bound = -1;
        for (int k = 0; k < n; ++k) {
          const long d = maxDist(k);
          if (bound < 0 || d < bound) bound = d;
        }
        kept.clear();
        for (int k = 0; k < n; ++k)
          if (minDist(k) <= bound) kept.push_back(k);

        out.offsets[cell] = static_cast<int>(out.entries.size());
        for (int pk : kept) {
          bool beaten = false;
          for (int qk : kept) {
            if (qk == pk) continue;
            // f(x) = d2(x, p) - d2(x, q) = |p|^2 - |q|^2 - 2 x.(p - q); its minimum.
            long f = 0;
            for (int a = 0; a < 3; ++a) {
              const long diff = p[pk][a] - p[qk][a];
              f += long(p[pk][a]) * p[pk][a] - long(p[qk][a]) * p[qk][a];
              f -= 2 * std::max(lo[a] * diff, hi[a] * diff);
            }
            if (f > 0 || (f == 0 && qk < pk)) {
              beaten = true;
              break;
            }
          }
          if (!beaten) out.entries.push_back(static_cast<std::uint8_t>(pk));
        }
      }
  out.offsets[9 * 9 * 9] = static_cast<int>(out.entries.size());
  return out;
}

const TSpecial252Lists& Lists() {
  static const TSpecial252Lists lists = BuildLists();
  return lists;
}

const std::vector<TRGB>& Special252Palette() {
  static const std::vector<TRGB> pal = NamedPalette(pSpecial252);
  return pal;
}

}  // namespace

TCandidateList Special252Candidates(int cellR, int cellG, int cellB) {
  const TSpecial252Lists& l = Lists();
  const int cell = (cellR * 9 + cellG) * 9 + cellB;
  return {l.entries.data() + l.offsets[cell], l.offsets[cell + 1] - l.offsets[cell]};
}

std::uint32_t Special252Index(TRGB colour) {
  const int r = static_cast<int>(RedOf(colour)), g = static_cast<int>(GreenOf(colour)),
            b = static_cast<int>(BlueOf(colour));
  const TCandidateList list = Special252Candidates((r + 16) >> 5, (g + 16) >> 5, (b + 16) >> 5);
  const TRGB* pal = Special252Palette().data();
  std::uint32_t best = list.entries[0];
  int bestDist = 1 << 30;
  for (int i = 0; i < list.count; ++i) {
    const TRGB e = pal[list.entries[i]];
    const int dr = r - static_cast<int>(RedOf(e)), dg = g - static_cast<int>(GreenOf(e)),
              db = b - static_cast<int>(BlueOf(e));
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = list.entries[i];
    }
  }
  return best;
}
