/*
 * Loads pictures for thumbnails and sheet cells. The size in the file's header picks a JPEG decode
 * fraction. Two scoped guards set that fraction and an optional stop for one load only. The size
 * the file states is returned, so callers size the result from the file rather than from the
 * decode. ScalePicture and PlaceInCell then build the explorer's cell, which SaveThumbnailFile
 * writes to disk in one piece.
 */
#include "thumbcore/thumb_picture.h"

#include "engine/file_format.h"
#include "engine/formats/jpeg/jpeg.h"
#include "engine/pg_stream.h"

namespace {

// JPEG loads on this thread decode at 1/denominator while it lives.
class TScaledJpegLoad {
 public:
  explicit TScaledJpegLoad(int denominator) : fOld(JPEGLoadScaleDenominator) {
    // The destructor restores the previous value, also when the load raises.
    JPEGLoadScaleDenominator = denominator;
  }
  ~TScaledJpegLoad() { JPEGLoadScaleDenominator = fOld; }
  TScaledJpegLoad(const TScaledJpegLoad&) = delete;
  TScaledJpegLoad& operator=(const TScaledJpegLoad&) = delete;

 private:
  int fOld;
};

// A stop that ends the load at its next progress report.
class TStoppableLoad {
 public:
  TStoppableLoad(TPixelGraphic& picture, const std::atomic<bool>* stop) : fPicture(picture) {
    if (stop) picture.OnProgress = [stop](TPixelGraphic*, int, int, bool& abort) { abort = stop->load(); };
  }
  // The callback is cleared even when none was installed, so no lambda holding `stop` outlives the
  // load.
  ~TStoppableLoad() { fPicture.OnProgress = nullptr; }
  TStoppableLoad(const TStoppableLoad&) = delete;
  TStoppableLoad& operator=(const TStoppableLoad&) = delete;

 private:
  TPixelGraphic& fPicture;
};

}  // namespace

TThumbSize ThumbTarget(TThumbRule rule, int width, int height, int size) {
  return rule == TThumbRule::Fit ? FitThumbnail(width, height, size) : SheetPictureSize(width, height, size);
}

TThumbSource LoadThumbnailSource(const std::string& path, TThumbRule rule, int size, TPixelGraphic& picture,
                                 const std::atomic<bool>* stop) {
  TFileStream stream(path, TFileMode::OpenRead);
  const std::string ext = LowerExtensionOf(path);
  TFileInfo info;
  std::string format;
  int denominator = 1;
  // A 4000 x 3000 file for a 96 sheet cell targets 96 x 72 and decodes at 1/8, as 500 x 375. An
  // unreadable header keeps the full decode.
  if (GetFileInfo(stream, ext, 0, info, format) && info.Width > 0 && info.Height > 0) {
    const TThumbSize target = ThumbTarget(rule, info.Width, info.Height, size);
    denominator = LoadScaleDenominator(info.Width, info.Height, target.width, target.height);
  }
  {
    // The guards end with this scope, so the global fraction and the callback last for this one
    // load only.
    const TScaledJpegLoad scaled(denominator);
    const TStoppableLoad stoppable(picture, stop);
    picture.LoadFromStreamExt(stream, ext, 0);
  }
  TThumbSource source;
  // The size in the file decides the picture's cell size, not the smaller
  // decode (which is only the reader's shortcut).
  const bool known = info.Width > 0 && info.Height > 0;
  source.fileWidth = known ? info.Width : picture.Width();
  source.fileHeight = known ? info.Height : picture.Height();
  return source;
}

void ScalePicture(TPixelGraphic& source, int width, int height, TPixelGraphic& target) {
  target.StretchMode = smPrecise;
  target.SetSize(width, height, cr24Bit);
  target.CopyFrom(source);
}

void PlaceInCell(TPixelGraphic& picture, int size, TRGB background, TPixelGraphic& cell) {
  cell.SetSize(size, size, cr24Bit);
  cell.SetBackGroundColor(background);
  cell.Clear();
  // The picture is top-aligned; a picture 60 pixels wide in a 96 cell starts at x 18.
  cell.CopyRect((size - picture.Width()) / 2, 0, picture, 0, 0, picture.Width(), picture.Height());
}

void MakeThumbnailCell(TPixelGraphic& picture, const TThumbSource& source, int size, TRGB background,
                       TPixelGraphic& cell) {
  // The fit uses the file's size, so a picture decoded at a fraction still gets the cell size its
  // full size calls for.
  const TThumbSize fit = FitThumbnail(source.fileWidth, source.fileHeight, size);
  TPixelGraphic scaled;
  ScalePicture(picture, fit.width, fit.height, scaled);
  PlaceInCell(scaled, size, background, cell);
}

void SaveThumbnailFile(const std::string& sourcePath, int size, TRGB background, const std::string& targetPath,
                       const std::atomic<bool>* stop, TAtomicReplace replace) {
  TPixelGraphic picture;
  picture.FastLoad = true;
  picture.ReadWarningAction = pgwaIgnore;
  const TThumbSource source = LoadThumbnailSource(sourcePath, TThumbRule::Fit, size, picture, stop);
  // A stopped load leaves an incomplete picture, so nothing is written and the call returns
  // without raising.
  if (stop && stop->load()) return;
  TPixelGraphic cell;
  MakeThumbnailCell(picture, source, size, background, cell);
  cell.SaveColorResWarningAction = pgwaIgnore;
  WriteFileAtomically(
      targetPath, [&](TStream& out) { cell.SaveToStreamByExtension(out, LowerExtensionOf(targetPath)); }, replace);
}
