/*
 * Plays the records of a placeable Windows metafile onto a TMetaDevice that draws to a
 * TMetaCanvas. PlayWmf builds a TWmfPlayer, whose constructor sets the page mapping from the
 * placeable bounding box and the picture's pixel size. Play then walks the records in file order
 * and hands each one to Record. Record updates the device-context state and stores created pens,
 * brushes, fonts, palettes and regions in the object table. It turns drawing, text, bitmap and
 * clipping records into device calls, and every record that changes the mapping calls
 * MappingChanged so the device sees the new transform.
 */
#include <algorithm>
#include <cmath>

#include "dib.h"
#include "players.h"
#include "record_reader.h"
#include "text_decode.h"

namespace {

// Record function numbers, matched against the word at offset 4 of each record. Functions not
// listed here fall to the default case of Record and are skipped.
enum : std::uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETTEXTCHAREXTRA = 0x0108,
  META_RESTOREDC = 0x0127,
  META_INVERTREGION = 0x012A,
  META_PAINTREGION = 0x012B,
  META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_OFFSETWINDOWORG = 0x020F,
  META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_OFFSETCLIPRGN = 0x0220,
  META_FILLREGION = 0x0228,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_FRAMEREGION = 0x0429,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_SETDIBTODEV = 0x0D33,
  META_STRETCHDIB = 0x0F43,
};

// Covers one playback: the object table, the device and the bitmap budget live for one Play call.
// fPicture is held by reference, so the picture must outlive the player.
class TWmfPlayer {
 public:
  TWmfPlayer(const TWmfPicture& picture, TMetaCanvas& canvas, int width, int height)
      : fPicture(picture), fObjects(static_cast<std::size_t>(picture.objects)),
        fDevice(canvas, WmfFrame(picture, width, height)) {
    // The player's frame: the placeable box fills the picture unless the
    // file sets its own window.
    TPageMapping& page = fDevice.State().page;
    // Anisotropic mode lets the x and y scales differ, so the box is stretched to the pixel size
    // independently in each direction.
    page.mapMode = MM_ANISOTROPIC;
    page.winOrgX = picture.left;
    page.winOrgY = picture.top;
    SetWindowExt(page, picture.right - picture.left, picture.bottom - picture.top);
    std::int64_t w, h;
    PixelSize(picture, w, h);
    // Extents are clamped to at least 1, so a zero pixel size never gives a zero viewport extent.
    SetViewportExt(page, std::max<std::int64_t>(w, 1), std::max<std::int64_t>(h, 1));
    fDevice.MappingChanged();
  }

  void Play() {
    TRecordReader all(fPicture.data.data(), fPicture.data.size());
    // Records start after the placeable header and the standard header. The standard header's size
    // in 16-bit words sits 2 bytes into it, so a size word of 9 puts the first record 18 bytes
    // after the placeable header.
    std::uint64_t at = kPlaceableSize + std::uint64_t{all.U16(kPlaceableSize + 2)} * 2;
    // Stops after kMaxPlayedRecords records, when fewer than 6 header bytes remain, or when the
    // device reports it has stopped.
    for (std::int64_t n = 0; n < kMaxPlayedRecords && all.Has(at, 6) && !fDevice.Stopped(); ++n) {
      // The first header field is the record size in words. A size under the 6-byte header, or one
      // running past the data, ends playback, since no later record could be located.
      const std::uint64_t bytes = std::uint64_t{all.U32(static_cast<std::size_t>(at))} * 2;
      if (bytes < 6 || !all.Has(at, bytes)) break;
      // Each record is read through its own sub-reader spanning exactly bytes bytes.
      TRecordReader r = all.Sub(at, bytes);
      const std::uint16_t function = r.U16(4);
      if (function == META_EOF) break;
      Record(function, r);
      at += bytes;
    }
  }

 private:
  // Parameters are 16-bit words after the 6-byte record header.
  static constexpr std::size_t P(int i) { return 6 + 2 * static_cast<std::size_t>(i); }

  // Returns an empty list unless all count four-byte (x, y) pairs fit in the record. Points in
  // lists are stored x first, unlike single-point parameters.
  std::vector<TPointD> Points(TRecordReader& r, std::size_t at, std::uint64_t count) {
    std::vector<TPointD> pts;
    if (!r.HasItems(at, count, 4)) return pts;
    pts.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t p = at + static_cast<std::size_t>(i) * 4;
      pts.push_back({double(r.I16(p)), double(r.I16(p + 2))});
    }
    return pts;
  }

  // Created objects take a slot in the table, and later SELECTOBJECT, DELETEOBJECT and region
  // records refer to them by index.
  void AddObject(TGdiObject o) { fObjects.AddLowest(std::move(o)); }

  // An index with no object is ignored. Selecting a region also makes it the clip region,
  // replacing the current one.
  void Select(std::uint16_t index) {
    const TGdiObject* o = fObjects.Get(index);
    if (!o) return;
    SelectObjectInto(fDevice.State(), *o);
    if (auto* region = std::get_if<TRegion>(o)) fDevice.SelectClipRegion(region, true, RGN_COPY);
  }

  const TBrush* BrushAt(std::uint16_t index) { return BrushIn(fObjects, index); }
  // Null when the index holds nothing or holds something other than a region.
  const TRegion* RegionAt(std::uint16_t index) {
    return fObjects.Get(index) ? std::get_if<TRegion>(fObjects.Get(index)) : nullptr;
  }

  // The scan count is at parameter 5 and scan data starts at parameter 11. Each scan holds a word
  // count, top, bottom, count x-values paired left and right, and a trailing word. A count of 4
  // gives two rectangles and advances 6+8+2=16 bytes. An odd last x is ignored, and a scan that
  // does not fit ends the region with what was read so far.
  void CreateRegion(TRecordReader& r) {
    TRegion region;
    const int scans = r.I16(P(5));
    std::size_t at = P(11);
    for (int i = 0; i < scans && r.Ok(); ++i) {
      const std::uint64_t count = r.U16(at);
      const double top = r.I16(at + 2), bottom = r.I16(at + 4);
      if (!r.HasItems(at + 6, count, 2)) break;
      for (std::uint64_t k = 0; k + 1 < count; k += 2)
        region.rects.push_back({double(r.I16(at + 6 + 2 * k)), top, double(r.I16(at + 8 + 2 * k)), bottom});
      at += 6 + 2 * static_cast<std::size_t>(count) + 2;
    }
    AddObject(std::move(region));
  }

  // Height, width and escapement come from words 0 to 2, and word 3 is not read. Italic,
  // underline, strike-out and charset are single bytes packed two to a word.
  void CreateFont(TRecordReader& r) {
    TFont f;
    f.height = r.I16(P(0));
    f.width = r.I16(P(1));
    f.escapement = r.I16(P(2));
    f.weight = r.I16(P(4));
    f.italic = r.U8(P(5)) != 0;
    f.underline = r.U8(P(5) + 1) != 0;
    f.strikeOut = r.U8(P(6)) != 0;
    f.charset = r.U8(P(6) + 1);
    const std::size_t faceAt = P(9);
    // The face name is read from word 9 for at most 32 bytes, fewer if the record ends earlier.
    if (r.Size() > faceAt) f.face = FaceNameAnsi(r.Data() + faceAt, std::min<std::size_t>(32, r.Size() - faceAt));
    AddObject(std::move(f));
  }

  // The DIB at the end of a bitmap record.
  std::shared_ptr<TBitmapData> DibAt(TRecordReader& r, std::size_t at) {
    // Fewer than 12 bytes counts as no bitmap. The decoder gets the rest of the record and the
    // player's shared budget.
    if (!r.Has(at, 12)) return nullptr;
    return DecodePackedDib(r.Data() + at, r.Size() - at, fBudget);
  }

  void Text(TRecordReader& r, TPointD ref, std::size_t textAt, std::uint64_t count, int options, const double* rect,
            std::size_t dxAt) {
    // The text is dropped entirely unless all count bytes are present. Spacing values are kept
    // only when all count of them are.
    if (!r.Has(textAt, count)) return;
    TTextCall call;
    call.reference = ref;
    call.options = options;
    if (rect) {
      call.hasRect = true;
      std::copy(rect, rect + 4, call.rect);
    }
    // The charset of the currently selected font picks the byte mapping.
    call.chars = DecodeAnsiText(r.Data() + textAt, static_cast<std::size_t>(count), fDevice.State().font.charset);
    if (dxAt && r.HasItems(dxAt, count, 2))
      for (std::uint64_t i = 0; i < count; ++i) call.dx.push_back(r.I16(dxAt + 2 * static_cast<std::size_t>(i)));
    fDevice.Text(call);
  }

  void Record(std::uint16_t function, TRecordReader& r) {
    // Parameters are stored in reverse order, so two-value records read x from P(1) and y from
    // P(0). Example: P(0) is byte 6 and P(1) is byte 8.
    TDCState& s = fDevice.State();
    switch (function) {
      case META_SAVEDC: fDevice.SaveDC(); break;
      // The argument is read signed, so a negative value reaches RestoreDC unchanged.
      case META_RESTOREDC: fDevice.RestoreDC(r.I16(P(0))); break;
      case META_SETBKMODE: s.bkMode = r.U16(P(0)); break;
      case META_SETMAPMODE:
        s.page.mapMode = r.U16(P(0));
        fDevice.MappingChanged();
        break;
      case META_SETROP2: s.rop2 = r.U16(P(0)); break;
      case META_SETPOLYFILLMODE: s.polyFillMode = r.U16(P(0)); break;
      case META_SETTEXTCHAREXTRA: s.charExtra = r.I16(P(0)); break;
      case META_SETTEXTALIGN: s.textAlign = r.U16(P(0)); break;
      case META_SETBKCOLOR: s.bkColor = r.ColorRef(P(0)); break;
      case META_SETTEXTCOLOR: s.textColor = r.ColorRef(P(0)); break;
      case META_SETWINDOWORG:
        s.page.winOrgX = r.I16(P(1));
        s.page.winOrgY = r.I16(P(0));
        fDevice.MappingChanged();
        break;
      case META_SETWINDOWEXT:
        SetWindowExt(s.page, r.I16(P(1)), r.I16(P(0)));
        fDevice.MappingChanged();
        break;
      case META_SETVIEWPORTORG:
        s.page.vpOrgX = r.I16(P(1));
        s.page.vpOrgY = r.I16(P(0));
        fDevice.MappingChanged();
        break;
      case META_SETVIEWPORTEXT:
        SetViewportExt(s.page, r.I16(P(1)), r.I16(P(0)));
        fDevice.MappingChanged();
        break;
      case META_OFFSETWINDOWORG:
        s.page.winOrgX += r.I16(P(1));
        s.page.winOrgY += r.I16(P(0));
        fDevice.MappingChanged();
        break;
      case META_OFFSETVIEWPORTORG:
        s.page.vpOrgX += r.I16(P(1));
        s.page.vpOrgY += r.I16(P(0));
        fDevice.MappingChanged();
        break;
      case META_SCALEWINDOWEXT:
        // Arguments are passed from word 3 down to word 0, the reverse of their order in the
        // record.
        ScaleExt(s.page.winExtX, s.page.winExtY, r.I16(P(3)), r.I16(P(2)), r.I16(P(1)), r.I16(P(0)));
        fDevice.MappingChanged();
        break;
      case META_SCALEVIEWPORTEXT:
        ScaleExt(s.page.vpExtX, s.page.vpExtY, r.I16(P(3)), r.I16(P(2)), r.I16(P(1)), r.I16(P(0)));
        fDevice.MappingChanged();
        break;

      case META_CREATEPENINDIRECT: {
        TPen pen;
        pen.style = r.U16(P(0));
        pen.width = r.I16(P(1));
        pen.color = r.ColorRef(P(3));
        AddObject(pen);
        break;
      }
      case META_CREATEBRUSHINDIRECT: {
        TBrush brush;
        brush.style = r.U16(P(0));
        brush.color = r.ColorRef(P(1));
        brush.hatch = r.U16(P(3));
        // Styles other than solid, null and hatched fall back to solid with the record's colour.
        if (brush.style != BS_SOLID && brush.style != BS_NULL && brush.style != BS_HATCHED) brush.style = BS_SOLID;
        AddObject(brush);
        break;
      }
      case META_DIBCREATEPATTERNBRUSH: {
        TBrush brush;
        brush.style = BS_DIBPATTERN;
        // The DIB follows two parameter words. If it cannot be decoded, a gray solid brush takes
        // the slot, so later object indices still line up.
        brush.pattern = DibAt(r, P(2));
        if (!brush.pattern) {
          brush.style = BS_SOLID;
          brush.color = 0x808080;
        }
        AddObject(brush);
        break;
      }
      case META_CREATEPATTERNBRUSH: {
        // A device-dependent bitmap: drawn as a middle gray.
        TBrush brush;
        brush.color = 0x808080;
        AddObject(brush);
        break;
      }
      case META_CREATEFONTINDIRECT: CreateFont(r); break;
      // Palettes carry no data here but still take a slot, which keeps later object indices right.
      case META_CREATEPALETTE: AddObject(TPaletteObject{}); break;
      case META_CREATEREGION: CreateRegion(r); break;
      case META_SELECTOBJECT: Select(r.U16(P(0))); break;
      case META_DELETEOBJECT: fObjects.Delete(r.U16(P(0))); break;

      case META_MOVETO: fDevice.MoveTo({double(r.I16(P(1))), double(r.I16(P(0)))}); break;
      case META_LINETO: fDevice.LineTo({double(r.I16(P(1))), double(r.I16(P(0)))}); break;
      case META_POLYLINE:
      case META_POLYGON: {
        // A negative count gives no points, and Points also returns none when the record is too
        // short.
        const auto pts = Points(r, P(1), r.I16(P(0)) < 0 ? 0 : r.U16(P(0)));
        if (function == META_POLYLINE)
          fDevice.Polyline(pts);
        else
          fDevice.Polygon(pts);
        break;
      }
      case META_POLYPOLYGON: {
        // The layout is the polygon count, one point count per polygon, then all points in order.
        // A polygon that does not fit stops the list, and the polygons read so far are drawn.
        const std::uint64_t polys = r.U16(P(0));
        if (!r.HasItems(P(1), polys, 2)) break;
        std::vector<std::vector<TPointD>> all;
        std::size_t at = P(1) + 2 * static_cast<std::size_t>(polys);
        for (std::uint64_t i = 0; i < polys; ++i) {
          const std::uint64_t count = r.U16(P(1) + 2 * static_cast<std::size_t>(i));
          if (!r.HasItems(at, count, 4)) break;
          all.push_back(Points(r, at, count));
          at += 4 * static_cast<std::size_t>(count);
        }
        fDevice.PolyPolygon(all);
        break;
      }
      case META_RECTANGLE:
        fDevice.Rectangle(r.I16(P(3)), r.I16(P(2)), r.I16(P(1)), r.I16(P(0)));
        break;
      case META_ROUNDRECT:
        fDevice.RoundRect(r.I16(P(5)), r.I16(P(4)), r.I16(P(3)), r.I16(P(2)), r.I16(P(1)), r.I16(P(0)));
        break;
      case META_ELLIPSE: fDevice.Ellipse(r.I16(P(3)), r.I16(P(2)), r.I16(P(1)), r.I16(P(0))); break;
      case META_ARC:
      case META_PIE:
      case META_CHORD: {
        // Words 7 to 4 are passed as four bounds and words 3 to 0 as two points, each point
        // reading x from the higher word.
        const TArcKind kind = function == META_ARC ? akArc : function == META_PIE ? akPie : akChord;
        fDevice.Arc(kind, r.I16(P(7)), r.I16(P(6)), r.I16(P(5)), r.I16(P(4)), {double(r.I16(P(3))), double(r.I16(P(2)))},
                    {double(r.I16(P(1))), double(r.I16(P(0)))});
        break;
      }
      // The colour takes words 0 and 1, so the point starts at word 2.
      case META_SETPIXEL: fDevice.SetPixel({double(r.I16(P(3))), double(r.I16(P(2)))}, r.ColorRef(P(0))); break;

      case META_TEXTOUT: {
        // The string is padded to an even byte count, with y and then x after it. A count of 5
        // pads to 6, putting y at P(1)+6 and x at P(1)+8. A negative count reads as no text.
        const std::uint64_t count = r.I16(P(0)) < 0 ? 0 : r.U16(P(0));
        const std::size_t after = P(1) + static_cast<std::size_t>((count + 1) / 2 * 2);
        Text(r, {double(r.I16(after + 2)), double(r.I16(after))}, P(1), count, 0, nullptr, 0);
        break;
      }
      case META_EXTTEXTOUT: {
        const TPointD ref{double(r.I16(P(1))), double(r.I16(P(0)))};
        const std::uint64_t count = r.I16(P(2)) < 0 ? 0 : r.U16(P(2));
        const int options = r.U16(P(3));
        double rect[4];
        std::size_t textAt = P(4);
        // The 8-byte rectangle is present only when the opaque or clipped flag is set and the
        // bytes exist. Without it, the text starts at word 4.
        const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && r.Has(P(4), 8);
        if (hasRect) {
          for (int i = 0; i < 4; ++i) rect[i] = r.I16(P(4 + i));
          textAt = P(8);
        }
        // Spacing values follow the even-padded string, and Text skips them if they do not all
        // fit.
        const std::size_t dxAt = textAt + static_cast<std::size_t>((count + 1) / 2 * 2);
        Text(r, ref, textAt, count, options, hasRect ? rect : nullptr, dxAt);
        break;
      }

      case META_PATBLT:
        fDevice.PatBlt(r.I16(P(5)), r.I16(P(4)), r.I16(P(3)), r.I16(P(2)), r.U32(P(0)));
        break;
      case META_DIBBITBLT: {
        // Without a bitmap the record has one more (reserved) word.
        const bool noBitmap = r.Size() / 2 == static_cast<std::size_t>((function >> 8) + 3);
        // The high byte of the function number is the parameter word count without a bitmap.
        // Adding the 3 header words, 0x0940 gives 12 words, and a record of exactly that size has
        // the extra word that shifts the destination fields by one.
        const int o = noBitmap ? 1 : 0;
        const double x = r.I16(P(7 + o)), y = r.I16(P(6 + o)), w = r.I16(P(5 + o)), h = r.I16(P(4 + o));
        const double sx = r.I16(P(3)), sy = r.I16(P(2));
        if (noBitmap) {
          // With no bitmap, the raster operation alone paints the destination.
          fDevice.PatBlt(x, y, w, h, r.U32(P(0)));
        } else {
          // A missing or undecodable DIB reaches Bitmap as a null pointer.
          const auto dib = DibAt(r, P(8));
          fDevice.Bitmap(dib.get(), x, y, w, h, sx, sy, w, h, r.U32(P(0)));
        }
        break;
      }
      case META_DIBSTRETCHBLT: {
        // Uses the same size test as DIBBITBLT, with 0x0B41 giving 11+3=14 words.
        const bool noBitmap = r.Size() / 2 == static_cast<std::size_t>((function >> 8) + 3);
        const int o = noBitmap ? 1 : 0;
        const double sh = r.I16(P(2)), sw = r.I16(P(3)), sy = r.I16(P(4)), sx = r.I16(P(5));
        const double h = r.I16(P(6 + o)), w = r.I16(P(7 + o)), y = r.I16(P(8 + o)), x = r.I16(P(9 + o));
        if (noBitmap) {
          fDevice.PatBlt(x, y, w, h, r.U32(P(0)));
        } else {
          const auto dib = DibAt(r, P(10));
          fDevice.Bitmap(dib.get(), x, y, w, h, sx, sy, sw, sh, r.U32(P(0)));
        }
        break;
      }
      case META_STRETCHDIB: {
        const double sh = r.I16(P(3)), sw = r.I16(P(4)), sy = r.I16(P(5)), sx = r.I16(P(6));
        const double h = r.I16(P(7)), w = r.I16(P(8)), y = r.I16(P(9)), x = r.I16(P(10));
        const auto dib = DibAt(r, P(11));
        // The source rectangle counts rows from the bitmap's bottom.
        const double top = dib ? dib->height - sy - sh : 0;
        fDevice.Bitmap(dib.get(), x, y, w, h, sx, top, sw, sh, r.U32(P(0)));
        break;
      }
      case META_SETDIBTODEV: {
        const double sy = r.I16(P(3)), sx = r.I16(P(4)), h = r.I16(P(5)), w = r.I16(P(6));
        const double y = r.I16(P(7)), x = r.I16(P(8));
        const auto dib = DibAt(r, P(9));
        // Applies the same bottom-up conversion, with the destination size also used as the source
        // size and a fixed raster code instead of one read from the record.
        const double top = dib ? dib->height - sy - h : 0;
        fDevice.Bitmap(dib.get(), x, y, w, h, sx, top, w, h, 0x00CC0020);
        break;
      }

      case META_SELECTCLIPREGION: {
        // An invalid index passes a null region to the device.
        const TRegion* region = RegionAt(r.U16(P(0)));
        fDevice.SelectClipRegion(region, true, RGN_COPY);
        break;
      }
      case META_INTERSECTCLIPRECT:
        fDevice.IntersectClipRect(r.I16(P(3)), r.I16(P(2)), r.I16(P(1)), r.I16(P(0)));
        break;
      case META_EXCLUDECLIPRECT:
        fDevice.ExcludeClipRect(r.I16(P(3)), r.I16(P(2)), r.I16(P(1)), r.I16(P(0)));
        break;
      // Offsets by x from word 1 and y from word 0.
      case META_OFFSETCLIPRGN: fDevice.OffsetClip(r.I16(P(1)), r.I16(P(0)), true); break;
      case META_FILLREGION: {
        const TRegion* region = RegionAt(r.U16(P(0)));
        const TBrush* brush = BrushAt(r.U16(P(1)));
        if (region && brush) fDevice.FillRegion(*region, true, *brush);
        break;
      }
      case META_PAINTREGION: {
        const TRegion* region = RegionAt(r.U16(P(0)));
        // Uses the brush currently selected in the state, not one named by the record.
        if (region) fDevice.FillRegion(*region, true, s.brush);
        break;
      }
      case META_FRAMEREGION: {
        const TRegion* region = RegionAt(r.U16(P(0)));
        const TBrush* brush = BrushAt(r.U16(P(1)));
        // Words 3 and 2 are passed as the frame size.
        if (region && brush) fDevice.FrameRegion(*region, true, *brush, r.I16(P(3)), r.I16(P(2)));
        break;
      }
      case META_INVERTREGION: {
        const TRegion* region = RegionAt(r.U16(P(0)));
        if (region) fDevice.InvertRegion(*region, true);
        break;
      }
      default: break;
    }
  }

  // Held by reference, so the picture's data must stay alive while Play runs.
  const TWmfPicture& fPicture;
  TObjectTable fObjects;
  TMetaDevice fDevice;
  // One budget shared by every DIB decoded during this playback.
  TBitmapBudget fBudget;
};

}  // namespace

// Maps the picture's pixel size, clamped to at least 1 in each direction, onto the width by height
// output. This matches the clamp the constructor uses for the viewport.
TAffine WmfFrame(const TWmfPicture& picture, int width, int height) {
  std::int64_t w, h;
  PixelSize(picture, w, h);
  return FrameTransform(0, 0, static_cast<double>(std::max<std::int64_t>(w, 1)),
                        static_cast<double>(std::max<std::int64_t>(h, 1)), width, height);
}

// The player is built and played in one call, and nothing of it outlives this function.
void PlayWmf(const TWmfPicture& picture, TMetaCanvas& canvas, int width, int height) {
  TWmfPlayer player(picture, canvas, width, height);
  player.Play();
}
