// Optimised palettes: median cut on a 5-6-5 histogram for true-colour
// sources, an octree over the used palette entries for paletted sources.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pixel_graphic.h"

namespace {

// ------------------------------------------------------------------ median cut

constexpr int kRCells = 32, kGCells = 64, kBCells = 32;
// Red and blue have 32 cells and green has 64, so the index is r * 64 * 32 + g * 32 + b. For
// example, cell (1, 2, 3) maps to 2048 + 64 + 3 = 2115, and all 65536 cells fit in one flat
// vector.
inline int HistIndex(int r, int g, int b) { return r * 2048 + g * 32 + b; }

// Inclusive cell ranges on each axis. The default box covers the whole histogram. spread and
// volume are valid only after Shrink has run on the box.
struct TBox {
  int rmin = 0, rmax = kRCells - 1, gmin = 0, gmax = kGCells - 1, bmin = 0, bmax = kBCells - 1;
  long long spread = 0, volume = 0;
};

// Holds only a reference to the histogram, so the histogram must outlive this object.
class TMedianCut {
 public:
  explicit TMedianCut(const std::vector<std::uint16_t>& hist) : h(hist) {}

  // Tightens the box to the first and last used plane of each axis, in the order blue, green, red.
  // Each later scan uses the ranges already narrowed. An axis that is one plane wide, or that has
  // no used plane, keeps its range.
  void Shrink(TBox& box) const {
    if (box.bmin < box.bmax) {
      int lo = -1, hi = -1;
      for (int b = box.bmin; b <= box.bmax; ++b)
        if (BluePlaneUsed(box, b)) {
          if (lo < 0) lo = b;
          hi = b;
        }
      if (lo >= 0) {
        box.bmin = lo;
        box.bmax = hi;
      }
    }
    if (box.gmin < box.gmax) {
      int lo = -1, hi = -1;
      for (int g = box.gmin; g <= box.gmax; ++g)
        if (GreenPlaneUsed(box, g)) {
          if (lo < 0) lo = g;
          hi = g;
        }
      if (lo >= 0) {
        box.gmin = lo;
        box.gmax = hi;
      }
    }
    if (box.rmin < box.rmax) {
      int lo = -1, hi = -1;
      for (int r = box.rmin; r <= box.rmax; ++r)
        if (RedPlaneUsed(box, r)) {
          if (lo < 0) lo = r;
          hi = r;
        }
      if (lo >= 0) {
        box.rmin = lo;
        box.rmax = hi;
      }
    }
    // Extents are weighted 16, 12 and 16 per cell. For red 0..3, green 0..7 and blue 0..1, dr =
    // 48, dg = 84 and db = 16, so spread = 2304 + 7056 + 256 = 9616 and volume = 4 * 8 * 2 = 64
    // cells.
    const long long db = (box.bmax - box.bmin) * 16, dg = (box.gmax - box.gmin) * 12, dr = (box.rmax - box.rmin) * 16;
    box.spread = db * db + dg * dg + dr * dr;
    box.volume = static_cast<long long>(box.rmax - box.rmin + 1) * (box.gmax - box.gmin + 1) * (box.bmax - box.bmin + 1);
  }

  // Count-weighted mean of the cell centres of a box.
  TRGB Mean(const TBox& box) const {
    // Cell centres are 8r + 4, 4g + 2 and 8b + 4, so red cell 31 maps to 252. Adding t / 2 before
    // dividing rounds the mean to the nearest value.
    std::uint64_t t = 0, sr = 0, sg = 0, sb = 0;
    for (int r = box.rmin; r <= box.rmax; ++r)
      for (int g = box.gmin; g <= box.gmax; ++g)
        for (int b = box.bmin; b <= box.bmax; ++b) {
          const std::uint64_t n = h[HistIndex(r, g, b)];
          t += n;
          sr += static_cast<std::uint64_t>(8 * r + 4) * n;
          sg += static_cast<std::uint64_t>(4 * g + 2) * n;
          sb += static_cast<std::uint64_t>(8 * b + 4) * n;
        }
    // A box without counted pixels yields 0, the value returned for it instead of dividing by
    // zero.
    if (t == 0) return 0;
    return RGBOf(static_cast<unsigned>((sr + t / 2) / t), static_cast<unsigned>((sg + t / 2) / t),
                 static_cast<unsigned>((sb + t / 2) / t));
  }

 private:
  // True when any cell in this blue plane, within the box's red and green ranges, has a nonzero
  // count.
  bool BluePlaneUsed(const TBox& box, int b) const {
    for (int r = box.rmin; r <= box.rmax; ++r)
      for (int g = box.gmin; g <= box.gmax; ++g)
        if (h[HistIndex(r, g, b)]) return true;
    return false;
  }
  bool GreenPlaneUsed(const TBox& box, int g) const {
    for (int r = box.rmin; r <= box.rmax; ++r)
      for (int b = box.bmin; b <= box.bmax; ++b)
        if (h[HistIndex(r, g, b)]) return true;
    return false;
  }
  bool RedPlaneUsed(const TBox& box, int r) const {
    for (int g = box.gmin; g <= box.gmax; ++g)
      for (int b = box.bmin; b <= box.bmax; ++b)
        if (h[HistIndex(r, g, b)]) return true;
    return false;
  }

  const std::vector<std::uint16_t>& h;
};

std::vector<TRGB> MedianCutPalette(TPixelGraphic& target, const TPixelGraphic& source, int n) {
  std::vector<std::uint16_t> hist(kRCells * kGCells * kBCells, 0);
  const int height = source.Height(), width = source.Width();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = source.ScanLine(y);
    for (int x = 0; x < width; ++x, p += 3) {
      // Bytes are read as p[2] red, p[1] green, p[0] blue, three bytes per pixel. The shifts keep
      // 5, 6 and 5 bits.
      std::uint16_t& cell = hist[HistIndex(p[2] >> 3, p[1] >> 2, p[0] >> 3)];
      // Counts saturate at 65535, so a heavily used cell can never wrap to 0 and look unused.
      if (cell != 0xFFFF) ++cell;
    }
    // If Progress returns true, the scan stops and the palette is built from the rows counted so
    // far.
    if (target.Progress(y, height - 1)) break;
  }

  TMedianCut cut(hist);
  std::vector<TBox> boxes(1);
  cut.Shrink(boxes[0]);
  while (static_cast<int>(boxes.size()) < n) {
    // Splits are chosen by volume while the box count is at most n / 2, and by spread after that.
    // For n = 16, boxes 1 to 8 are split by volume and boxes 9 to 15 by spread.
    const bool bySpread = n < 2 * static_cast<int>(boxes.size());
    int chosen = -1;
    long long best = 0;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
      // A box with zero spread is a single cell and cannot be split. When no box can be split, the
      // loop ends early and the palette has fewer than n entries.
      if (boxes[i].spread <= 0) continue;
      const long long v = bySpread ? boxes[i].spread : boxes[i].volume;
      if (v > best) {
        best = v;
        chosen = i;
      }
    }
    if (chosen < 0) break;

    // upper is pushed only after both halves are shrunk, because push_back may reallocate boxes
    // and invalidate this reference.
    TBox& box = boxes[static_cast<std::size_t>(chosen)];
    const int dr = (box.rmax - box.rmin) * 16, dg = (box.gmax - box.gmin) * 12, db = (box.bmax - box.bmin) * 16;
    TBox upper = box;
    // The split goes along the longest weighted extent. Blue is chosen only when it is strictly
    // longest, and green wins a tie with red. For blue 4..9, mid = 6, giving halves 4..6 and 7..9.
    if (std::max(dr, dg) < db) {
      const int mid = (box.bmin + box.bmax) / 2;
      box.bmax = mid;
      upper.bmin = mid + 1;
    } else if (dg >= dr) {
      const int mid = (box.gmin + box.gmax) / 2;
      box.gmax = mid;
      upper.gmin = mid + 1;
    } else {
      const int mid = (box.rmin + box.rmax) / 2;
      box.rmax = mid;
      upper.rmin = mid + 1;
    }
    cut.Shrink(box);
    cut.Shrink(upper);
    boxes.push_back(upper);
  }

  std::vector<TRGB> palette;
  palette.reserve(boxes.size());
  // One colour per box, in the order the boxes were created.
  for (const TBox& b : boxes) palette.push_back(cut.Mean(b));
  return palette;
}

// ---------------------------------------------------------------------- octree

class TOctree {
 public:
  // Node 0 is always the root, at level 0.
  explicit TOctree(int maxColors) : fMaxColors(maxColors) { NewNode(0); }

  // Adds n pixels of colour c to every node on the path from the root. Descent stops at a leaf or
  // at fMaxDepth. The child slot uses bit (7 - level) of red, green and blue, weighted 4, 2 and 1.
  // At level 0, (200, 100, 50) goes to slot 4.
  void Insert(TRGB c, std::uint64_t n) {
    const unsigned ch[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
    int node = 0;
    for (;;) {
      TNode& nd = fNodes[static_cast<std::size_t>(node)];
      nd.count += n;
      nd.sum[0] += n * ch[0];
      nd.sum[1] += n * ch[1];
      nd.sum[2] += n * ch[2];
      if (nd.leaf || nd.level >= fMaxDepth) break;
      const int shift = 7 - nd.level;
      const int idx = static_cast<int>(((ch[0] >> shift) & 1) * 4 + ((ch[1] >> shift) & 1) * 2 + ((ch[2] >> shift) & 1));
      int child = nd.children[idx];
      if (child < 0) {
        const int level = nd.level + 1;
        child = NewNode(level);  // may move fNodes: no reference to nd beyond here
        TNode& parent = fNodes[static_cast<std::size_t>(node)];
        parent.children[idx] = child;
        ++parent.childCount;
      } else if (nd.childCount > 1 && !nd.inList) {
        nd.inList = true;
        fReducible[static_cast<std::size_t>(nd.level)].insert(fReducible[static_cast<std::size_t>(nd.level)].begin(),
                                                                node);
      }
      node = child;
    }
    // One reduction per insertion normally suffices. When no node has been
    // marked reducible yet (colours that only ever split into new branches)
    // it does not, so keep going until the palette fits.
    while (fLeafCount > fMaxColors && Reduce()) {
    }
  }

  // Leaves are listed in depth-first order, child slots 0 to 7.
  std::vector<TRGB> Palette() const {
    std::vector<TRGB> out;
    Collect(0, out);
    return out;
  }

 private:
  // Nodes are never removed from fNodes, so indices stay stable. alive is cleared instead when a
  // node is freed. count and sum include every pixel that passed through the node.
  struct TNode {
    int level = 0;
    bool leaf = false;
    bool alive = true;
    bool inList = false;
    std::uint64_t count = 0;
    std::uint64_t sum[3] = {0, 0, 0};
    int childCount = 0;
    int children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  };

  // A node created at or below fMaxDepth is a leaf at once and is counted in fLeafCount.
  int NewNode(int level) {
    TNode nd;
    nd.level = level;
    if (level >= fMaxDepth) {
      nd.leaf = true;
      ++fLeafCount;
    }
    fNodes.push_back(nd);
    return static_cast<int>(fNodes.size()) - 1;
  }

  // The sums grow with pixel count, so a lightly used node has a low weight and is merged first.
  std::uint64_t Weight(int node) const {
    const TNode& nd = fNodes[static_cast<std::size_t>(node)];
    return 2 * nd.sum[0] + 3 * nd.sum[1] + nd.sum[2];
  }

  // Scans the lists from the deepest allowed level upward and takes the lightest node of the first
  // non-empty list. Ties keep the earliest list entry, which is the most recently queued. The
  // chosen node absorbs its subtree: its sums already include those pixels, so it becomes one
  // leaf. Returns false when no node has two or more children.
  bool Reduce() {
    int chosen = -1;
    for (int level = std::min(fMaxDepth - 1, 7); level >= 0 && chosen < 0; --level) {
      auto& list = fReducible[static_cast<std::size_t>(level)];
      std::size_t at = 0;
      for (std::size_t i = 0; i < list.size(); ++i)
        if (chosen < 0 || Weight(list[i]) < Weight(chosen)) {
          chosen = list[i];
          at = i;
        }
      if (chosen >= 0) list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (chosen < 0) chosen = DeepestBranch();
    if (chosen < 0) return false;

    TNode& nd = fNodes[static_cast<std::size_t>(chosen)];
    nd.inList = false;
    for (int& child : nd.children)
      if (child >= 0) {
        FreeSubtree(child);
        child = -1;
      }
    nd.childCount = 0;
    nd.leaf = true;
    ++fLeafCount;
    // Reducing a level-5 node sets fMaxDepth to 6. Later insertions stop at level 6, and lists at
    // level 6 and deeper are no longer scanned.
    if (nd.level < fMaxDepth - 1) fMaxDepth = nd.level + 1;
    return true;
  }

  // The deepest node with more than one child (lightest first, then the first
  // in depth-first order): reducing it always removes leaves.
  int DeepestBranch() const {
    int best = -1;
    // Children are pushed from slot 7 down to 0, so slot 0 is popped first and order becomes a
    // preorder.
    std::vector<int> stack = {0};
    std::vector<int> order;
    while (!stack.empty()) {
      const int node = stack.back();
      stack.pop_back();
      order.push_back(node);
      const TNode& nd = fNodes[static_cast<std::size_t>(node)];
      for (int i = 7; i >= 0; --i)
        if (nd.children[i] >= 0) stack.push_back(nd.children[i]);
    }
    for (int node : order) {
      const TNode& nd = fNodes[static_cast<std::size_t>(node)];
      if (nd.leaf || nd.childCount < 2) continue;
      if (best < 0) {
        best = node;
        continue;
      }
      const TNode& b = fNodes[static_cast<std::size_t>(best)];
      if (nd.level > b.level || (nd.level == b.level && Weight(node) < Weight(best))) best = node;
    }
    return best;
  }

  // Freed nodes are also taken out of the reducible lists, so Reduce can never choose a dead node.
  void FreeSubtree(int node) {
    TNode& nd = fNodes[static_cast<std::size_t>(node)];
    nd.alive = false;
    if (nd.leaf) --fLeafCount;
    if (nd.inList) {
      auto& list = fReducible[static_cast<std::size_t>(nd.level)];
      list.erase(std::remove(list.begin(), list.end(), node), list.end());
      nd.inList = false;
    }
    for (int child : nd.children)
      if (child >= 0) FreeSubtree(child);
  }

  void Collect(int node, std::vector<TRGB>& out) const {
    const TNode& nd = fNodes[static_cast<std::size_t>(node)];
    if (nd.leaf) {
      // Empty leaves are skipped. The mean is truncated here, unlike the rounded mean of the
      // median cut.
      if (nd.count > 0)
        out.push_back(RGBOf(static_cast<unsigned>(nd.sum[0] / nd.count), static_cast<unsigned>(nd.sum[1] / nd.count),
                            static_cast<unsigned>(nd.sum[2] / nd.count)));
      return;
    }
    for (int child : nd.children)
      if (child >= 0) Collect(child, out);
  }

  int fMaxColors;
  // Leaves at level 8 have used all eight bits of each channel, so they hold exact colours.
  int fMaxDepth = 8;
  int fLeafCount = 0;
  std::vector<TNode> fNodes;
  std::vector<int> fReducible[8];
};

// Counts how often each palette index is used, then inserts each used palette colour with its
// count as weight. Identical palette entries end in the same leaf and merge.
std::vector<TRGB> OctreePalette(TPixelGraphic& target, const TPixelGraphic& source, int n) {
  std::uint64_t use[256] = {};
  const int height = source.Height(), width = source.Width();
  for (int y = 0; y < height; ++y) {
    if (source.ColorResolution() == cr8Bit) {
      const std::uint8_t* row = source.ScanLine(y);
      for (int x = 0; x < width; ++x) ++use[row[x]];
    } else {
      // Only the low byte of Pixels is used as the index.
      for (int x = 0; x < width; ++x) ++use[source.Pixels(x, y) & 0xFF];
    }
    if (target.Progress(y, height - 1)) break;
  }
  TOctree tree(n);
  const int entries = source.PaletteCount();
  // Indices beyond the palette show entry 0.
  for (int i = std::max(entries, 1); i < 256; ++i) use[0] += use[i];
  // With no palette entries, nothing is inserted and the palette comes back empty.
  for (int i = 0; i < 256 && i < entries; ++i)
    if (use[i] > 0) tree.Insert(source.Palette()[i], use[i]);
  return tree.Palette();
}

}  // namespace

// For example, count = 256 with system colours gives n = 240, leaving the last 16 slots for the
// system colours. count = 10 with system colours gives n = -6, so the result is the first 10
// system colours.
void CreateOptimizedPalette(TPixelGraphic& target, TPixelGraphic& source, int count, bool withSystemColors) {
  count = std::clamp(count, 0, 256);
  if (!target.Empty() && target.ColorResolution() != cr24Bit)
    count = std::min(count, ColorTableSize(target.ColorResolution()));
  const int n = withSystemColors ? count - 16 : count;
  const std::vector<TRGB> system = NamedPalette(pSys16);

  std::vector<TRGB> palette;
  if (source.Empty() || n < 1) {
    palette.assign(system.begin(), system.begin() + std::min(count, 16));
  } else {
    target.ProgressStart();
    palette = source.ColorResolution() == cr24Bit ? MedianCutPalette(target, source, n)
                                                  : OctreePalette(target, source, n);
    target.ProgressEnd();
    // The system colours are the first 16 entries of the 252-colour palette.
    for (int i = 0; withSystemColors && i < 16 && static_cast<int>(palette.size()) < count; ++i)
      palette.push_back(system[static_cast<std::size_t>(i)]);
  }
  // Built before the target's palette is touched: source and target may be one image.
  target.SetPaletteCount(0);
  target.SetPaletteCount(static_cast<int>(palette.size()));
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) target.SetPaletteEntry(i, palette[static_cast<std::size_t>(i)]);
}
