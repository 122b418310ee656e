/*
 * Plays an EMF picture onto a TMetaCanvas. TEmfPlayer walks the records in file order and reads
 * each record's fields at fixed offsets through a reader limited to that record. It keeps created
 * pens, brushes, fonts and palettes in a TObjectTable by handle, and passes drawing, clipping,
 * path and state calls to a TMetaDevice, which holds the DC state. Every change to window,
 * viewport, map mode or world transform is followed by MappingChanged so the device sees the new
 * mapping. Bitmaps of all records are charged to one TBitmapBudget per play, and EmfFrame chooses
 * the transform from the picture's reference pixels onto the output.
 */
#include <algorithm>
#include <cmath>

#include "dib.h"
#include "players.h"
#include "record_reader.h"
#include "text_decode.h"

namespace {

enum : std::uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14,
  EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20,
  EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31, EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46,
  EMR_PIE = 47, EMR_CREATEPALETTE = 49, EMR_LINETO = 54, EMR_ARCTO = 55, EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57, EMR_SETMITERLIMIT = 58, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64, EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68, EMR_FILLRGN = 71, EMR_FRAMERGN = 72, EMR_INVERTRGN = 73, EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95, EMR_ALPHABLEND = 114,
};

// A handle with this bit set names a stock object by its low bits instead of a table slot.
constexpr std::uint32_t kStockObject = 0x80000000u;
constexpr std::uint32_t kSrcCopy = 0x00CC0020u;

class TEmfPlayer {
 public:
  // The table is sized from the header's handle count, which TObjectTable clamps to its own bound.
  TEmfPlayer(const TEmfPicture& picture, TMetaCanvas& canvas, int width, int height)
      : fPicture(picture), fObjects(static_cast<std::size_t>(picture.handles)),
        fDevice(canvas, EmfFrame(picture, width, height)) {
    TPageMapping& page = fDevice.State().page;
    // Device pixels per millimetre come from the header only when all four sizes are positive;
    // otherwise the page mapping keeps its own values.
    if (picture.device[0] > 0 && picture.device[1] > 0 && picture.millimetres[0] > 0 && picture.millimetres[1] > 0) {
      page.devPerMmX = double(picture.device[0]) / picture.millimetres[0];
      page.devPerMmY = double(picture.device[1]) / picture.millimetres[1];
    }
    fDevice.MappingChanged();
  }

  void Play() {
    TRecordReader all(fPicture.data.data(), fPicture.data.size());
    std::uint64_t at = 0;
    // Playing stops at the record cap, at the end of the data, or once the device reports it has
    // stopped.
    for (std::int64_t n = 0; n < kMaxPlayedRecords && all.Has(at, 8) && !fDevice.Stopped(); ++n) {
      const std::uint32_t type = all.U32(static_cast<std::size_t>(at));
      const std::uint64_t size = all.U32(static_cast<std::size_t>(at + 4));
      // A size below 8, not a multiple of 4, or running past the data ends the play, since the
      // next record's start could no longer be trusted.
      if (size < 8 || size % 4 != 0 || !all.Has(at, size)) break;
      TRecordReader r = all.Sub(at, size);
      // The size is checked before EMR_EOF, so a malformed last record also ends the play.
      if (type == EMR_EOF) break;
      Record(type, r);
      at += size;
    }
  }

 private:
  // Points are 16-bit pairs (4 bytes) or 32-bit pairs (8 bytes); if not all `count` points fit in
  // the record, the result is empty.
  std::vector<TPointD> Points(TRecordReader& r, std::size_t at, std::uint64_t count, bool small) {
    std::vector<TPointD> pts;
    const std::uint64_t item = small ? 4 : 8;
    if (!r.HasItems(at, count, item)) return pts;
    pts.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t p = at + static_cast<std::size_t>(i * item);
      if (small)
        pts.push_back({double(r.I16(p)), double(r.I16(p + 2))});
      else
        pts.push_back({double(r.I32(p)), double(r.I32(p + 4))});
    }
    return pts;
  }

  // The record holds the number of polygons at 24, the total point count at 28, one count per
  // polygon from 32, then all points.
  std::vector<std::vector<TPointD>> PolyPoints(TRecordReader& r, bool small) {
    std::vector<std::vector<TPointD>> all;
    const std::uint64_t polys = r.U32(24), total = r.U32(28);
    if (!r.HasItems(32, polys, 4)) return all;
    std::size_t at = 32 + 4 * static_cast<std::size_t>(polys);
    if (!r.HasItems(at, total, small ? 4 : 8)) return all;
    std::uint64_t used = 0;
    for (std::uint64_t i = 0; i < polys; ++i) {
      const std::uint64_t count = r.U32(32 + 4 * static_cast<std::size_t>(i));
      // A count that would exceed the remaining total stops the list. With polys 2, total 5 and
      // counts 3 and 4, only the first polygon of 3 points is kept.
      if (count > total - used) break;
      all.push_back(Points(r, at, count, small));
      at += static_cast<std::size_t>(count * (small ? 4 : 8));
      used += count;
    }
    return all;
  }

  static TAffine XForm(TRecordReader& r, std::size_t at) {
    return TAffine{r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
  }

  // The region data has its header size at 0 and rectangle count at 8, with 16-byte rectangles
  // starting right after the header; a header under 32 bytes or rectangles that do not fit give an
  // empty region.
  TRegion RegionData(TRecordReader& r, std::size_t at, std::uint64_t bytes) {
    TRegion region;
    TRecordReader data = r.Sub(at, bytes);
    const std::uint64_t headerSize = data.U32(0), count = data.U32(8);
    if (!data.Ok() || headerSize < 32 || !data.HasItems(headerSize, count, 16)) return region;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t p = static_cast<std::size_t>(headerSize + 16 * i);
      region.rects.push_back({double(data.I32(p)), double(data.I32(p + 4)), double(data.I32(p + 8)),
                              double(data.I32(p + 12))});
    }
    return region;
  }

  std::shared_ptr<TBitmapData> Dib(TRecordReader& r, std::uint64_t offBmi, std::uint64_t cbBmi, std::uint64_t offBits,
                                   std::uint64_t cbBits) {
    // Offsets are from the record start; 12 bytes is the smallest header DecodeDib accepts.
    if (cbBmi < 12 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return nullptr;
    return DecodeDib(r.Data() + offBmi, static_cast<std::size_t>(cbBmi), r.Data() + offBits,
                     static_cast<std::size_t>(cbBits), fBudget);
  }

  // Stock brushes 0 to 4 are solid, from white to black. Brush 5 only changes the current brush's
  // style, pens 6 to 8 are white, black and null, the listed font numbers all reset to a default
  // TFont, and 18 and 19 give a white brush and a black pen. Other numbers change nothing.
  void SelectStock(std::uint32_t index) {
    TDCState& s = fDevice.State();
    const auto solid = [](TRGB c) {
      TBrush b;
      b.color = c;
      return b;
    };
    const auto pen = [](TRGB c, int style) {
      TPen p;
      p.color = c;
      p.style = style;
      return p;
    };
    switch (index & ~kStockObject) {
      case 0: s.brush = solid(0xFFFFFF); break;
      case 1: s.brush = solid(0xC0C0C0); break;
      case 2: s.brush = solid(0x808080); break;
      case 3: s.brush = solid(0x404040); break;
      case 4: s.brush = solid(0); break;
      case 5: s.brush.style = BS_NULL; break;
      case 6: s.pen = pen(0xFFFFFF, PS_SOLID); break;
      case 7: s.pen = pen(0, PS_SOLID); break;
      case 8: s.pen = pen(0, PS_NULL); break;
      case 10: case 11: case 12: case 13: case 14: case 16: case 17: s.font = TFont{}; break;
      case 18: s.brush = solid(0xFFFFFF); break;
      case 19: s.pen = pen(0, PS_SOLID); break;
      default: break;
    }
  }

  void Select(std::uint32_t index) {
    if (index & kStockObject) {
      SelectStock(index);
      return;
    }
    // An empty or unknown handle leaves the state as it was.
    const TGdiObject* o = fObjects.Get(index);
    if (!o) return;
    SelectObjectInto(fDevice.State(), *o);
  }

  const TBrush* BrushAt(std::uint32_t index) { return BrushIn(fObjects, index); }

  // The handle is at 8 and the logical font at 12. The field at 24 is skipped, and the face name
  // is 32 UTF-16 units (64 bytes) from 40.
  void CreateFont(TRecordReader& r) {
    TFont f;
    f.height = r.I32(12);
    f.width = r.I32(16);
    f.escapement = r.I32(20);
    f.weight = r.I32(28);
    f.italic = r.U8(32) != 0;
    f.underline = r.U8(33) != 0;
    f.strikeOut = r.U8(34) != 0;
    f.charset = r.U8(35);
    if (r.Has(40, 64)) f.face = FaceNameUtf16(r.Data() + 40, 32);
    // The font is stored only when no read in this record went wrong.
    if (r.Ok()) fObjects.Put(r.U32(8), std::move(f));
  }

  void Text(TRecordReader& r, bool wide) {
    // The text fields start at 36: reference point, character count at 44, string offset at 48,
    // options at 52, the rectangle from 56 and the spacing offset at 72.
    const TPointD ref{double(r.I32(36)), double(r.I32(40))};
    const std::uint64_t count = r.U32(44), offString = r.U32(48);
    TTextCall call;
    call.reference = ref;
    call.options = static_cast<int>(r.U32(52));
    for (int i = 0; i < 4; ++i) call.rect[i] = r.I32(56 + 4 * i);
    // An empty or inverted rectangle counts as no rectangle.
    call.hasRect = call.rect[2] > call.rect[0] && call.rect[3] > call.rect[1];
    const std::uint64_t offDx = r.U32(72);
    if (!r.Ok() || !r.HasItems(offString, count, wide ? 2 : 1)) return;
    const int charset = fDevice.State().font.charset;
    call.chars = wide ? DecodeUtf16Text(r.Data() + offString, static_cast<std::size_t>(count), charset)
                      : DecodeAnsiText(r.Data() + offString, static_cast<std::size_t>(count), charset);
    // The spacing array has one entry per character unit; surrogate pairs
    // made fewer characters, so only a complete array is used.
    if (offDx && r.HasItems(offDx, count, 4) && call.chars.size() == count)
      for (std::uint64_t i = 0; i < count; ++i) call.dx.push_back(r.I32(static_cast<std::size_t>(offDx + 4 * i)));
    fDevice.Text(call);
  }

  // Unknown record types fall through to the default case and are ignored.
  void Record(std::uint32_t type, TRecordReader& r) {
    TDCState& s = fDevice.State();
    switch (type) {
      case EMR_SETWINDOWEXTEX:
        SetWindowExt(s.page, r.I32(8), r.I32(12));
        fDevice.MappingChanged();
        break;
      case EMR_SETWINDOWORGEX:
        s.page.winOrgX = r.I32(8);
        s.page.winOrgY = r.I32(12);
        fDevice.MappingChanged();
        break;
      case EMR_SETVIEWPORTEXTEX:
        SetViewportExt(s.page, r.I32(8), r.I32(12));
        fDevice.MappingChanged();
        break;
      case EMR_SETVIEWPORTORGEX:
        s.page.vpOrgX = r.I32(8);
        s.page.vpOrgY = r.I32(12);
        fDevice.MappingChanged();
        break;
      case EMR_SCALEVIEWPORTEXTEX:
        ScaleExt(s.page.vpExtX, s.page.vpExtY, r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        fDevice.MappingChanged();
        break;
      case EMR_SCALEWINDOWEXTEX:
        ScaleExt(s.page.winExtX, s.page.winExtY, r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        fDevice.MappingChanged();
        break;
      case EMR_SETMAPMODE:
        s.page.mapMode = static_cast<int>(r.U32(8));
        fDevice.MappingChanged();
        break;
      case EMR_SETWORLDTRANSFORM:
        if (r.Has(8, 24)) s.world = XForm(r, 8);
        fDevice.MappingChanged();
        break;
      case EMR_MODIFYWORLDTRANSFORM: {
        // The transform needs 24 bytes and the mode another 4.
        if (!r.Has(8, 28)) break;
        const TAffine x = XForm(r, 8);
        switch (r.U32(32)) {
          case 1: s.world = TAffine{}; break;
          // Mode 2 applies the new transform before the current one and mode 3 after it; mode 1
          // resets to identity and mode 4 replaces.
          case 2: s.world = x.Then(s.world); break;
          case 3: s.world = s.world.Then(x); break;
          case 4: s.world = x; break;
          default: break;
        }
        fDevice.MappingChanged();
        break;
      }
      case EMR_SETBKMODE: s.bkMode = static_cast<int>(r.U32(8)); break;
      case EMR_SETPOLYFILLMODE: s.polyFillMode = static_cast<int>(r.U32(8)); break;
      case EMR_SETROP2: s.rop2 = static_cast<int>(r.U32(8)); break;
      case EMR_SETTEXTALIGN: s.textAlign = static_cast<int>(r.U32(8)); break;
      case EMR_SETTEXTCOLOR: s.textColor = r.ColorRef(8); break;
      case EMR_SETBKCOLOR: s.bkColor = r.ColorRef(8); break;
      // Only the value 2 means clockwise; anything else is counterclockwise.
      case EMR_SETARCDIRECTION: s.clockwise = r.U32(8) == 2; break;
      case EMR_SETMITERLIMIT: s.miterLimit = r.U32(8); break;
      case EMR_SAVEDC: fDevice.SaveDC(); break;
      case EMR_RESTOREDC: fDevice.RestoreDC(r.I32(8)); break;

      case EMR_CREATEPEN: {
        TPen pen;
        pen.style = static_cast<int>(r.U32(12));
        pen.width = r.I32(16);
        pen.color = r.ColorRef(24);
        if (r.Ok()) fObjects.Put(r.U32(8), pen);
        break;
      }
      // The pen fields start at 28: style, width at 32, brush style at 36 and colour at 40.
      case EMR_EXTCREATEPEN: {
        TPen pen;
        pen.style = static_cast<int>(r.U32(28));
        // Cosmetic pens are one pixel wide whatever width they carry.
        pen.width = (pen.style & PS_GEOMETRIC) ? r.U32(32) : 0;
        pen.color = r.ColorRef(40);
        // A null brush makes a null pen but keeps the end cap and join bits.
        if (r.U32(36) == BS_NULL) pen.style = (pen.style & ~PS_STYLE_MASK) | PS_NULL;
        if (r.Ok()) fObjects.Put(r.U32(8), pen);
        break;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        TBrush brush;
        brush.style = static_cast<int>(r.U32(12));
        brush.color = r.ColorRef(16);
        brush.hatch = static_cast<int>(r.U32(20));
        // Pattern styles carry no bitmap in this record, so they are drawn solid.
        if (brush.style != BS_SOLID && brush.style != BS_NULL && brush.style != BS_HATCHED) brush.style = BS_SOLID;
        if (r.Ok()) fObjects.Put(r.U32(8), brush);
        break;
      }
      case EMR_CREATEMONOBRUSH:
      case EMR_CREATEDIBPATTERNBRUSHPT: {
        TBrush brush;
        brush.style = BS_DIBPATTERN;
        // The usage field at 12 is not read; the header and bits offsets and sizes follow it.
        brush.pattern = Dib(r, r.U32(16), r.U32(20), r.U32(24), r.U32(28));
        if (!brush.pattern) {
          // When the bitmap cannot be decoded, a solid mid-grey brush still occupies the handle.
          brush.style = BS_SOLID;
          brush.color = 0x808080;
        }
        if (r.Ok()) fObjects.Put(r.U32(8), brush);
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: CreateFont(r); break;
      case EMR_CREATEPALETTE:
        // An empty palette object fills the handle so later deletes find it; selecting it changes
        // nothing.
        if (r.Ok()) fObjects.Put(r.U32(8), TPaletteObject{});
        break;
      case EMR_SELECTOBJECT: Select(r.U32(8)); break;
      case EMR_DELETEOBJECT: fObjects.Delete(r.U32(8)); break;

      case EMR_MOVETOEX: fDevice.MoveTo({double(r.I32(8)), double(r.I32(12))}); break;
      case EMR_LINETO: fDevice.LineTo({double(r.I32(8)), double(r.I32(12))}); break;
      case EMR_POLYLINE:
      case EMR_POLYLINE16: fDevice.Polyline(Points(r, 28, r.U32(24), type == EMR_POLYLINE16)); break;
      case EMR_POLYLINETO:
      case EMR_POLYLINETO16: fDevice.PolylineTo(Points(r, 28, r.U32(24), type == EMR_POLYLINETO16)); break;
      case EMR_POLYGON:
      case EMR_POLYGON16: fDevice.Polygon(Points(r, 28, r.U32(24), type == EMR_POLYGON16)); break;
      case EMR_POLYBEZIER:
      case EMR_POLYBEZIER16: fDevice.PolyBezier(Points(r, 28, r.U32(24), type == EMR_POLYBEZIER16)); break;
      case EMR_POLYBEZIERTO:
      case EMR_POLYBEZIERTO16: fDevice.PolyBezierTo(Points(r, 28, r.U32(24), type == EMR_POLYBEZIERTO16)); break;
      case EMR_POLYPOLYLINE:
      case EMR_POLYPOLYLINE16: fDevice.PolyPolyline(PolyPoints(r, type == EMR_POLYPOLYLINE16)); break;
      case EMR_POLYPOLYGON:
      case EMR_POLYPOLYGON16: fDevice.PolyPolygon(PolyPoints(r, type == EMR_POLYPOLYGON16)); break;
      case EMR_POLYDRAW:
      case EMR_POLYDRAW16: {
        const bool small = type == EMR_POLYDRAW16;
        const std::uint64_t count = r.U32(24);
        const auto pts = Points(r, 28, count, small);
        // The point-type bytes follow the points directly.
        const std::size_t typesAt = 28 + pts.size() * (small ? 4 : 8);
        // Points() returns fewer points only when they did not all fit, and then nothing is drawn.
        if (pts.size() != count || !r.Has(typesAt, count)) break;
        fDevice.PolyDraw(pts, std::vector<std::uint8_t>(r.Data() + typesAt, r.Data() + typesAt + count));
        break;
      }
      case EMR_RECTANGLE: fDevice.Rectangle(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
      case EMR_ROUNDRECT:
        fDevice.RoundRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20), r.I32(24), r.I32(28));
        break;
      case EMR_ELLIPSE: fDevice.Ellipse(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
      case EMR_ARC:
      case EMR_ARCTO:
      case EMR_CHORD:
      case EMR_PIE: {
        const TArcKind kind = type == EMR_ARC ? akArc : type == EMR_ARCTO ? akArcTo : type == EMR_CHORD ? akChord : akPie;
        fDevice.Arc(kind, r.I32(8), r.I32(12), r.I32(16), r.I32(20), {double(r.I32(24)), double(r.I32(28))},
                    {double(r.I32(32)), double(r.I32(36))});
        break;
      }
      case EMR_ANGLEARC: {
        // The angles are read in degrees and turned into radians. Y is subtracted because device y
        // grows downward: center (0,0), radius 10, start 0 and sweep 90 give first (10,0) and last
        // (0,-10).
        const double cx = r.I32(8), cy = r.I32(12), radius = r.U32(16);
        const double start = r.F32(20) * 3.14159265358979323846 / 180, sweep = r.F32(24) * 3.14159265358979323846 / 180;
        const TPointD first{cx + radius * std::cos(start), cy - radius * std::sin(start)};
        // A line joins the current position to the arc's start, as for any angle arc.
        fDevice.LineTo(first);
        const double end = start + sweep;
        const TPointD last{cx + radius * std::cos(end), cy - radius * std::sin(end)};
        const bool keep = s.clockwise;
        // The arc direction follows the sign of the sweep, and the saved direction is put back
        // after the arc so later arcs are unaffected.
        s.clockwise = sweep < 0;
        // A sweep of zero draws only the line.
        if (std::fabs(sweep) > 1e-9)
          fDevice.Arc(akArcTo, cx - radius, cy - radius, cx + radius, cy + radius, first, last);
        s.clockwise = keep;
        break;
      }
      case EMR_SETPIXELV: fDevice.SetPixel({double(r.I32(8)), double(r.I32(12))}, r.ColorRef(16)); break;

      case EMR_EXTTEXTOUTW: Text(r, true); break;
      case EMR_EXTTEXTOUTA: Text(r, false); break;

      case EMR_BITBLT:
      case EMR_STRETCHBLT:
      case EMR_ALPHABLEND: {
        // Destination is at 24 to 36 and the raster operation at 40. The source origin is at 44
        // and 48, and the bitmap offsets and sizes are from 84 to 96; stretch records add the
        // source size at 100 and 104.
        const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
        // The field at 40 of an alpha blend is not a raster operation, so it is drawn as a copy.
        const std::uint32_t rop = type == EMR_ALPHABLEND ? kSrcCopy : r.U32(40);
        const double sx = r.I32(44), sy = r.I32(48);
        const std::uint64_t cbBmi = r.U32(88);
        double sw = w, sh = h;
        if (type != EMR_BITBLT) {
          sw = r.I32(100);
          sh = r.I32(104);
        }
        if (!r.Ok()) break;
        // With no bitmap header, the record draws only with the current brush through the raster
        // operation.
        if (cbBmi == 0) {
          fDevice.PatBlt(x, y, w, h, rop);
          break;
        }
        const auto dib = Dib(r, r.U32(84), cbBmi, r.U32(92), r.U32(96));
        fDevice.Bitmap(dib.get(), x, y, w, h, sx, sy, sw, sh, rop);
        break;
      }
      case EMR_STRETCHDIBITS: {
        const double x = r.I32(24), y = r.I32(28), sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
        const double w = r.I32(72), h = r.I32(76);
        const std::uint32_t rop = r.U32(68);
        if (!r.Ok()) break;
        const auto dib = Dib(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
        // The source rectangle counts rows from the bitmap's bottom.
        const double top = dib ? dib->height - sy - sh : 0;
        fDevice.Bitmap(dib.get(), x, y, w, h, sx, top, sw, sh, rop);
        break;
      }
      case EMR_SETDIBITSTODEVICE: {
        const double x = r.I32(24), y = r.I32(28), sx = r.I32(32), sy = r.I32(36), w = r.I32(40), h = r.I32(44);
        if (!r.Ok()) break;
        const auto dib = Dib(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
        const double top = dib ? dib->height - sy - h : 0;
        // Source and destination share one size, so nothing is stretched.
        fDevice.Bitmap(dib.get(), x, y, w, h, sx, top, w, h, kSrcCopy);
        break;
      }

      case EMR_EXTSELECTCLIPRGN: {
        const std::uint64_t bytes = r.U32(8);
        const int mode = static_cast<int>(r.U32(12));
        if (!r.Ok()) break;
        if (bytes == 0) {
          // A zero-length region passes no region, leaving the mode alone to decide the result.
          fDevice.SelectClipRegion(nullptr, false, mode);
        } else {
          const TRegion region = RegionData(r, 16, bytes);
          // false marks the region as device coordinates, which EMF regions use.
          fDevice.SelectClipRegion(&region, false, mode);
        }
        break;
      }
      case EMR_INTERSECTCLIPRECT: fDevice.IntersectClipRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
      case EMR_EXCLUDECLIPRECT: fDevice.ExcludeClipRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
      case EMR_OFFSETCLIPRGN: fDevice.OffsetClip(r.I32(8), r.I32(12), true); break;
      case EMR_FILLRGN: {
        // The region size is at 24, the brush handle at 28 and the region at 32; a handle without
        // a brush draws nothing.
        const TBrush* brush = BrushAt(r.U32(28));
        if (brush) fDevice.FillRegion(RegionData(r, 32, r.U32(24)), false, *brush);
        break;
      }
      case EMR_FRAMERGN: {
        const TBrush* brush = BrushAt(r.U32(28));
        // The frame width and height are at 32 and 36, so the region starts at 40.
        if (brush) fDevice.FrameRegion(RegionData(r, 40, r.U32(24)), false, *brush, r.I32(32), r.I32(36));
        break;
      }
      // Painting uses the currently selected brush instead of a handle.
      case EMR_PAINTRGN: fDevice.FillRegion(RegionData(r, 28, r.U32(24)), false, s.brush); break;
      case EMR_INVERTRGN: fDevice.InvertRegion(RegionData(r, 28, r.U32(24)), false); break;

      case EMR_BEGINPATH: fDevice.BeginPath(); break;
      case EMR_ENDPATH: fDevice.EndPath(); break;
      case EMR_ABORTPATH: fDevice.AbortPath(); break;
      case EMR_CLOSEFIGURE: fDevice.CloseFigure(); break;
      case EMR_FILLPATH: fDevice.FillPath(); break;
      case EMR_STROKEPATH: fDevice.StrokePath(); break;
      case EMR_STROKEANDFILLPATH: fDevice.StrokeAndFillPath(); break;
      case EMR_SELECTCLIPPATH: fDevice.SelectClipPath(static_cast<int>(r.U32(8))); break;
      default: break;  // comments (with their EMF+ records) and the rest
    }
  }

  const TEmfPicture& fPicture;
  TObjectTable fObjects;
  TMetaDevice fDevice;
  // One budget for every bitmap in the play; once spent, further bitmaps decode to nullptr.
  TBitmapBudget fBudget;
};

}  // namespace

TAffine EmfFrame(const TEmfPicture& p, int width, int height) {
  const double frameW = double(p.frame[2]) - p.frame[0], frameH = double(p.frame[3]) - p.frame[1];
  // Without a usable frame, the inclusive device bounds are used, hence the +1 on the right and
  // bottom.
  if (frameW <= 0 || frameH <= 0)
    return FrameTransform(p.bounds[0], p.bounds[1], double(p.bounds[2]) + 1, double(p.bounds[3]) + 1, width, height);
  // Reference pixels to hundredths of millimetres, then the frame onto the output.
  double mmPerDevX = 25.4 / kScreenPixelsPerInch, mmPerDevY = 25.4 / kScreenPixelsPerInch;
  if (p.device[0] > 0 && p.device[1] > 0 && p.millimetres[0] > 0 && p.millimetres[1] > 0) {
    // Millimetres per device pixel come from the header when all four sizes are positive,
    // otherwise from the screen resolution.
    mmPerDevX = double(p.millimetres[0]) / p.device[0];
    mmPerDevY = double(p.millimetres[1]) / p.device[1];
  }
  // Some writers put the frame where the drawing is not: when most of the
  // drawn bounds lie outside the frame, the bounds are shown instead.
  const double fl = p.frame[0] / (100 * mmPerDevX), ft = p.frame[1] / (100 * mmPerDevY);
  const double fr = p.frame[2] / (100 * mmPerDevX), fb = p.frame[3] / (100 * mmPerDevY);
  const double bl = p.bounds[0], bt = p.bounds[1], br = double(p.bounds[2]) + 1, bb = double(p.bounds[3]) + 1;
  const double inside = std::max(0.0, std::min(fr, br) - std::max(fl, bl)) * std::max(0.0, std::min(fb, bb) - std::max(ft, bt));
  // Bounds are used only when they are non-empty and under half of their area overlaps the frame.
  if (br > bl && bb > bt && inside < 0.5 * (br - bl) * (bb - bt)) return FrameTransform(bl, bt, br, bb, width, height);
  const TAffine toHundredths = TAffine::Scale(100 * mmPerDevX, 100 * mmPerDevY);
  // Device pixels are scaled to hundredths of a millimetre, then the frame is fitted onto the
  // output.
  return toHundredths.Then(FrameTransform(p.frame[0], p.frame[1], p.frame[2], p.frame[3], width, height));
}

void PlayEmf(const TEmfPicture& picture, TMetaCanvas& canvas, int width, int height) {
  // A fresh player per call, so no object table, state or budget carries over between plays.
  TEmfPlayer player(picture, canvas, width, height);
  player.Play();
}
