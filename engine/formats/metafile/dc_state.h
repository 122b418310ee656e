// The drawing state of a metafile player: the graphics objects, the object
// table that holds them by index, and the device-context state that
// SAVEDC/RESTOREDC save and restore.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "geometry.h"
#include "mapping.h"
#include "pg_types.h"

// Opaque 32-bit pixels (0xFFRRGGBB), rows top-down, no padding.
struct TBitmapData {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};

enum TPenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                       PS_INSIDEFRAME = 6 };
constexpr int PS_STYLE_MASK = 0x0F;
constexpr int PS_ENDCAP_MASK = 0x0F00;
constexpr int PS_ENDCAP_ROUND = 0x0000, PS_ENDCAP_SQUARE = 0x0100, PS_ENDCAP_FLAT = 0x0200;
constexpr int PS_JOIN_MASK = 0xF000;
constexpr int PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000;
constexpr int PS_GEOMETRIC = 0x00010000;

struct TPen {
  int style = PS_SOLID;  // with the end cap and join bits
  double width = 0;      // logical units; 0 is one device pixel
  TRGB color = 0;
};

enum TBrushStyle : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5,
                         BS_DIBPATTERNPT = 6 };
enum THatchStyle : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
                         HS_DIAGCROSS = 5 };

struct TBrush {
  int style = BS_SOLID;
  int hatch = 0;
  TRGB color = 0xFFFFFF;
  std::shared_ptr<const TBitmapData> pattern;  // BS_PATTERN / BS_DIBPATTERN
};

struct TFont {
  double height = 0;  // logical units; negative: character height, positive: cell height
  double width = 0;
  int escapement = 0;  // tenths of a degree, counterclockwise
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int charset = 0;
  std::string face;  // UTF-8
};

struct TPaletteObject {
  std::vector<TRGB> entries;
};

// A region as rectangles, in the coordinates it was made in (logical for
// WMF, device for EMF).
struct TRegion {
  struct TRect {
    double left, top, right, bottom;
  };
  std::vector<TRect> rects;
};

using TGdiObject = std::variant<std::monostate, TPen, TBrush, TFont, TPaletteObject, TRegion>;

// Objects by index. The table never grows beyond its bound, whatever the
// file claims.
class TObjectTable {
 public:
  static constexpr std::size_t kMaxObjects = 65536;
  explicit TObjectTable(std::size_t count);
  std::size_t Count() const { return fSlots.size(); }
  // Puts the object into the lowest free slot (WMF); false when full.
  bool AddLowest(TGdiObject object);
  // Puts the object at `index` (EMF); false when outside the table.
  bool Put(std::uint64_t index, TGdiObject object);
  // The object at `index`, or nullptr when outside or empty.
  const TGdiObject* Get(std::uint64_t index) const;
  bool Delete(std::uint64_t index);

 private:
  std::vector<TGdiObject> fSlots;
  // Every slot below fFirstFree is taken; fUsed slots are taken in all.
  std::size_t fFirstFree = 0;
  std::size_t fUsed = 0;
};

// One clipping step in output coordinates: intersect with the polygon set,
// or cut it out.
struct TClipStep {
  bool exclude = false;
  bool evenOdd = false;
  TPath area;
};

enum TBkMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum TPolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

constexpr int TA_UPDATECP = 1;
constexpr int TA_RIGHT = 2, TA_CENTER = 6, TA_HORZ_MASK = 6;
constexpr int TA_BOTTOM = 8, TA_BASELINE = 24, TA_VERT_MASK = 24;

struct TDCState;
// Selecting a pen, brush or font object makes a copy of it current.
void SelectObjectInto(TDCState& state, const TGdiObject& object);
// The brush at `index`, or nullptr when there is none.
const TBrush* BrushIn(const TObjectTable& table, std::uint64_t index);

struct TDCState {
  TPageMapping page;
  TAffine world;  // EMF world transform
  TPen pen;
  TBrush brush;
  TFont font;
  TRGB textColor = 0;
  TRGB bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int polyFillMode = ALTERNATE;
  int textAlign = 0;
  int rop2 = 13;  // R2_COPYPEN
  bool clockwise = false;  // arc direction
  double miterLimit = 10;
  double charExtra = 0;
  TPointD current;  // current position, logical
  std::vector<TClipStep> clip;
};
