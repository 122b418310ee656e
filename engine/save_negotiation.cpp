// Saving through the registry: the writer by extension, the colour resolution
// it can store, the user's consent to a change and the converted copy.
#include <array>

#include "file_format.h"
#include "format_options.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

// Row C: the resolutions to try, best first, when the image is at C.
constexpr std::array<std::array<TWriteResolution, 8>, 8> kPreference = {{
    {wrBlackWhite, wr2Colors, wr16Grays, wr16SysColors, wr16Colors, wr256Grays, wr256Colors, wrTrueColor},
    {wr2Colors, wr16Colors, wr256Colors, wrTrueColor, wr16SysColors, wrBlackWhite, wr16Grays, wr256Grays},
    {wr16Grays, wr16Colors, wr256Grays, wr256Colors, wrTrueColor, wr16SysColors, wrBlackWhite, wr2Colors},
    {wr16SysColors, wr16Colors, wr256Colors, wrTrueColor, wr16Grays, wr256Grays, wrBlackWhite, wr2Colors},
    {wr16Colors, wr256Colors, wrTrueColor, wr16SysColors, wr16Grays, wr256Grays, wrBlackWhite, wr2Colors},
    {wr256Grays, wr256Colors, wrTrueColor, wr16Grays, wr16Colors, wr16SysColors, wrBlackWhite, wr2Colors},
    {wr256Colors, wrTrueColor, wr16Colors, wr16SysColors, wr256Grays, wr16Grays, wrBlackWhite, wr2Colors},
    {wrTrueColor, wr256Colors, wr16Colors, wr16SysColors, wr256Grays, wr16Grays, wrBlackWhite, wr2Colors},
}};

// Asks for (or refuses) the change from `current` to `target`.
void ConsentToResolutionChange(const TPixelGraphic& graphic, const TFileFormatWriter& writer,
                               TWriteResolution current, TWriteResolution target) {
  // pgwaIgnore and pgwaOKBox go ahead, pgwaOKCancelBox goes ahead only on OK, and pgwaRaise
  // refuses without asking. A refusal throws, so the caller writes nothing.
  const std::string currentText = WriteResolutionText(current);
  bool refused = false;
  switch (graphic.SaveColorResWarningAction) {
    case pgwaIgnore: break;
    case pgwaOKBox:
      Warning(EngineMessage(28), EngineMessageFmt(17, writer.Description, currentText, WriteResolutionText(target)),
              TWarningButtons::OK);
      break;
    case pgwaOKCancelBox:
      refused = Warning(EngineMessage(28),
                        EngineMessageFmt(17, writer.Description, currentText, WriteResolutionText(target)),
                        TWarningButtons::OKCancel) != TWarningAnswer::OK;
      break;
    case pgwaRaise: refused = true; break;
  }
  if (refused) throw EPGCannotWriteColorRes(EngineMessageFmt(18, writer.Description, currentText));
}

// A copy of `graphic` at resolution `target`, dithered with the settings of a
// new image.
void ConvertForWriting(TPixelGraphic& graphic, TWriteResolution target, TPixelGraphic& copy) {
  // The copy reports conversion progress to the same handlers. OnChange is not copied, and Dither
  // and the other settings keep the defaults of a new image.
  copy.OnProgress = graphic.OnProgress;
  copy.OnProgressStart = graphic.OnProgressStart;
  copy.OnProgressEnd = graphic.OnProgressEnd;
  const int w = graphic.Width(), h = graphic.Height();
  switch (target) {
    case wrBlackWhite:
      // Each case sets size and resolution before the palette, because CreateOptimizedPalette
      // expects the target's resolution to be set already.
      copy.SetSize(w, h, cr1Bit);
      copy.SetPaletteIdent(pBlackWhite);
      break;
    case wr2Colors:
      copy.SetSize(w, h, cr1Bit);
      CreateOptimizedPalette(copy, graphic, 2, false);
      break;
    case wr16Grays:
      copy.SetSize(w, h, cr4Bit);
      copy.SetPaletteIdent(pGray16);
      break;
    case wr16SysColors:
      copy.SetSize(w, h, cr4Bit);
      copy.SetPaletteIdent(pSys16);
      break;
    case wr16Colors:
      copy.SetSize(w, h, cr4Bit);
      CreateOptimizedPalette(copy, graphic, 16, false);
      break;
    case wr256Grays:
      copy.SetSize(w, h, cr8Bit);
      copy.SetPaletteIdent(pGray256);
      break;
    case wr256Colors:
      // 236 optimised colours followed by the 16 system colours.
      copy.SetSize(w, h, cr8Bit);
      CreateOptimizedPalette(copy, graphic, 252, true);
      break;
    case wrTrueColor: copy.SetSize(w, h, cr24Bit); break;
  }
  // CopyFrom converts the source colours into the copy's palette, dithering when the copy's Dither
  // is on. IdentifyPalette then names the finished palette for the writer.
  copy.CopyFrom(graphic);
  copy.IdentifyPalette();
}

}  // namespace

TWriteResolution CurrentWriteResolution(const TPixelGraphic& graphic) {
  const TPaletteIdent ident = graphic.PaletteIdent();
  switch (graphic.ColorResolution()) {
    // The palette ident separates the write resolutions that share one bit count. For example, a
    // 4-bit image is wr16SysColors with pSys16, wr16Grays with pGray16, and otherwise wr16Colors.
    case cr1Bit: return ident == pBlackWhite ? wrBlackWhite : wr2Colors;
    case cr4Bit: return ident == pSys16 ? wr16SysColors : ident == pGray16 ? wr16Grays : wr16Colors;
    case cr8Bit: return ident == pGray256 ? wr256Grays : wr256Colors;
    case cr24Bit: return wrTrueColor;
  }
  return wrTrueColor;
}

bool PreferredWriteResolution(TWriteResolution current, TWriteResolutions can, TWriteResolution& target) {
  // Row `current` is scanned best first. For example, a wr16SysColors image going to a writer that
  // stores only wr256Colors and wrTrueColor skips wr16SysColors and wr16Colors and gets
  // wr256Colors. The result is false only when the writer stores none of the eight.
  for (TWriteResolution r : kPreference[current])
    if (WrContains(can, r)) {
      target = r;
      return true;
    }
  return false;
}

void SaveByExtension(TPixelGraphic& graphic, TStream& stream, const std::string& ext) {
  // Writers are sorted before lookup. An empty registry is reported separately from an extension
  // that no writer claims.
  SortWriters();
  if (FileFormatWriters().empty()) throw EPGFileFormatWritersEmpty(EngineMessageFmt(16, "FileFormatWriters"));
  // A leading dot is stripped and one is added back, so "bmp" and ".bmp" produce the same lookup
  // key.
  std::string lower = LowerExtensionOf("." + (!ext.empty() && ext[0] == '.' ? ext.substr(1) : ext));
  TFileFormatWriter* writer = FindWriter(lower);
  if (!writer) throw EPGUnknownExtension(EngineMessageFmt(19, lower));
  SaveWithWriter(graphic, stream, *writer);
}

void SaveWithWriter(TPixelGraphic& graphic, TStream& stream, TFileFormatWriter& writerRef) {
  const TFormatOptionsScope options(ActiveFormatOptions());
  TFileFormatWriter* writer = &writerRef;
  // The palette is identified first, because CurrentWriteResolution reads the ident and a stale
  // one would pick the wrong preference row.
  graphic.IdentifyPalette();
  const TWriteResolution current = CurrentWriteResolution(graphic);
  TWriteResolution target;
  if (!PreferredWriteResolution(current, writer->CanWriteResolutions, target))
    throw EPGCanWriteResolutionsEmpty(EngineMessageFmt(16, writer->ClassName() + ".CanWriteResolutions"));

  // When the writer can store the current resolution, the image itself is written with no copy and
  // no question.
  if (target == current) {
    graphic.IdentifyPalette();
    writer->Write(stream, graphic);
    return;
  }
  // Consent is asked before converting, so a refusal costs no conversion. Only the local copy is
  // converted; the caller's image is left as it was.
  ConsentToResolutionChange(graphic, *writer, current, target);
  TPixelGraphic copy;
  ConvertForWriting(graphic, target, copy);
  writer->Write(stream, copy);
}
