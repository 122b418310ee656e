/*
 * Decodes AVIF files through libavif into a TPixelGraphic, reports their size and properties, and
 * extracts their ICC, Exif and XMP blocks. Read and GetInfo each load the whole coded file, open a
 * TAvifDecoder on it and check the requested index against the decoder's image count. Read checks
 * the shown size against the limits both before and after decoding the chosen frame, then
 * ConvertInto crops, converts, composes and orients it. ConvertInto works in horizontal strips
 * through one reusable view image and one strip buffer, so the whole RGB picture is never held at
 * once. Each finished row goes through TOrientedTarget into the graphic.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "alpha_rows.h"
#include "coded_limits.h"
#include "formats/avif/avif_lib.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

// Rows converted from YUV at a time, and the rows around them converted too
// so that chroma upsampling at a strip's edge sees its neighbours as it
// would in the whole picture.
constexpr int kStripRows = 64;
constexpr int kStripOverlap = 4;

// Lets unique_ptr release a libavif image with avifImageDestroy rather than delete.
struct TAvifImageDeleter {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};

// Only 4:0:0 images count as gray; they are read into an 8-bit gray-palette image, and all others
// into 24-bit.
bool IsMonochrome(const avifImage* image) { return image->yuvFormat == AVIF_PIXEL_FORMAT_YUV400; }

// Returns the log2 chroma subsampling in one direction as libavif reports it: for example 1 both
// ways for 4:2:0, 1 across and 0 down for 4:2:2, and 0 for monochrome.
int ChromaShift(const avifImage* image, bool vertical) {
  avifPixelFormatInfo info;
  avifGetPixelFormatInfo(image->yuvFormat, &info);
  if (info.monochrome) return 0;
  return vertical ? static_cast<int>(info.chromaShiftY) : static_cast<int>(info.chromaShiftX);
}

// Clears the low `shift` bits, rounding v down to a multiple of 2^shift; AlignDown(13, 1) is 12,
// and a shift of 0 returns v unchanged.
std::uint32_t AlignDown(std::uint32_t v, int shift) { return v & ~((1u << shift) - 1u); }

// Where the shown picture's pixels go in the image's memory.
class TOrientedTarget {
 public:
  // PutRow addresses row n as fTop + n * fStride with a negated stride, which relies on each
  // ScanLine lying BytesPerLine bytes below the one before. fBytes is 3 for the 24-bit image and 1
  // for the gray one.
  TOrientedTarget(TPixelGraphic& graphic, int width, int height, TAvifOrientation orientation)
      : fTop(graphic.ScanLine(0)),
        fStride(-graphic.BytesPerLine()),
        fBytes(graphic.ColorResolution() == cr24Bit ? 3 : 1),
        fWidth(width),
        fHeight(height),
        fOrientation(orientation) {}
  // Row `y` of the shown rect (width pixels of fBytes each).
  void PutRow(int y, const std::uint8_t* row) const {
    // Without a quarter turn or left-right mirror, a source row maps to one whole destination row,
    // possibly flipped, so a single memcpy suffices; with a top-bottom mirror and height 100, row
    // 0 goes to row 99.
    if (fOrientation.quarterTurns == 0 && fOrientation.mirror != TAvifMirror::LeftRight) {
      const int shownY = fOrientation.mirror == TAvifMirror::TopBottom ? fHeight - 1 - y : y;
      std::memcpy(fTop + shownY * fStride, row, static_cast<std::size_t>(fWidth) * fBytes);
      return;
    }
    // Other orientations scatter the row pixel by pixel to the positions OrientedPosition gives.
    for (int x = 0; x < fWidth; ++x) {
      const TAvifPoint p = OrientedPosition(x, y, fWidth, fHeight, fOrientation);
      std::memcpy(fTop + p.y * fStride + static_cast<std::int64_t>(p.x) * fBytes, row + x * fBytes, fBytes);
    }
  }

 private:
  std::uint8_t* fTop;
  std::int64_t fStride;
  int fBytes;
  // Size of the cropped rect before orientation; the graphic itself was sized by OrientedSize.
  int fWidth, fHeight;
  TAvifOrientation fOrientation;
};

// Throws unless the oriented crop fits the image limits and the coded size is plausible for the
// file's byte count. The animation check multiplies the coded pixels by index + 1, so a later
// frame needs proportionally more data. Sizes are clamped to INT32_MAX before the int casts, so
// huge dimensions stay large instead of wrapping negative.
void RequireShownFits(const avifImage* image, std::size_t dataBytes, int index) {
  const avifCropRect rect = ShownRect(image);
  const TAvifPoint shown = OrientedSize(static_cast<int>(std::min<std::uint32_t>(rect.width, INT32_MAX)),
                                        static_cast<int>(std::min<std::uint32_t>(rect.height, INT32_MAX)),
                                        OrientationOf(image));
  RequireImageFits(shown.x, shown.y, IsMonochrome(image) ? cr8Bit : cr24Bit);
  const std::int64_t coded = ProductOrMax(image->width, image->height);
  if (!PlausibleCodedPixels(coded, static_cast<std::int64_t>(dataBytes)) ||
      !PlausibleAnimationPixels(ProductOrMax(coded, std::int64_t{index} + 1), static_cast<std::int64_t>(dataBytes)))
    AvifError("Not enough image data");
}

// The decoded picture (decoder->image) into `graphic`: cropped, converted
// to 8-bit B, G, R (or gray) a strip at a time, composed onto the background
// and turned as the file says.
void ConvertInto(const avifImage* image, TPixelGraphic& graphic) {
  const avifCropRect rect = ShownRect(image);
  const TAvifOrientation orientation = OrientationOf(image);
  const int width = static_cast<int>(rect.width), height = static_cast<int>(rect.height);
  const TAvifPoint shown = OrientedSize(width, height, orientation);
  const bool gray = IsMonochrome(image);
  const bool alpha = image->alphaPlane != nullptr;
  graphic.SetSize(shown.x, shown.y, gray ? cr8Bit : cr24Bit);
  if (gray) graphic.SetPaletteIdent(pGray256);
  const TRGB background = graphic.BackGroundColor();
  // For gray images transparent pixels are composed onto this gray level of the background colour.
  const unsigned backgroundGray = GrayOfColour(background);

  const int shiftX = ChromaShift(image, false), shiftY = ChromaShift(image, true);
  // The view starts on a chroma column at or left of the crop and widens to end at the crop's
  // right edge: a crop at x = 5, width 10 in 4:2:0 gives viewLeft 4 and viewWidth 11, and each
  // row's pixels then start 1 pixel in.
  const std::uint32_t viewLeft = AlignDown(rect.x, shiftX);
  const std::uint32_t viewWidth = rect.x + rect.width - viewLeft;
  // Four bytes per pixel (BGRA) with alpha, three (BGR) without. The strip buffer holds viewWidth
  // pixels for 64 + 2 * 4 + 1 = 73 rows, the tallest view a strip asks for.
  const int channels = alpha ? 4 : 3;
  // Aligning the view's top to the chroma rows may add one row more.
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(viewWidth) * channels * (kStripRows + 2 * kStripOverlap + 1));
  // One finished row, 8-bit BGR or gray after composition, handed to the target.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  // A header-only image that avifImageSetViewRect points at part of the decoded planes for each
  // strip, so the planes are not copied.
  std::unique_ptr<avifImage, TAvifImageDeleter> view(avifImageCreateEmpty());
  if (!view) AvifError("Out of memory");
  const TOrientedTarget target(graphic, width, height, orientation);

  graphic.ProgressStart();
  try {
    for (int top = 0; top < height; top += kStripRows) {
      const int rows = std::min(kStripRows, height - top);
      const std::uint32_t first = rect.y + static_cast<std::uint32_t>(top);
      // The view reaches up to kStripOverlap rows above the strip, clamped at 0 and aligned to the
      // chroma rows: in 4:2:0, first = 69 gives 65, aligned to 64, which is where the extra buffer
      // row comes from.
      const std::uint32_t viewTop = AlignDown(first >= kStripOverlap ? first - kStripOverlap : 0, shiftY);
      // Clamped to the coded height, so the last strip's view may be shorter.
      const std::uint32_t viewBottom = std::min<std::uint32_t>(first + rows + kStripOverlap, image->height);
      const avifCropRect viewRect{viewLeft, viewTop, viewWidth, viewBottom - viewTop};
      // Throws rather than letting the conversion write past the strip buffer.
      if (static_cast<std::size_t>(viewRect.height) * viewWidth * channels > strip.size()) AvifError(EngineMessage(30));
      CheckAvif(avifImageSetViewRect(view.get(), image, &viewRect));
      avifRGBImage rgb;
      avifRGBImageSetDefaults(&rgb, view.get());
      rgb.depth = 8;
      rgb.format = alpha ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
      // Straight alpha is requested; composition onto the background happens afterwards in the row
      // loop.
      rgb.alphaPremultiplied = AVIF_FALSE;
      // Packed rows of the view's width; the source pointer arithmetic below depends on this
      // stride.
      rgb.rowBytes = viewWidth * static_cast<std::uint32_t>(channels);
      rgb.pixels = strip.data();
      const avifResult converted = avifImageYUVToRGB(view.get(), &rgb);
      // libavif converts the common colour matrices only (not the constant
      // luminance ones of some HDR files).
      if (converted == AVIF_RESULT_REFORMAT_FAILED)
        AvifError(EngineMessage(30) + " (matrix coefficients " + std::to_string(image->matrixCoefficients) + ")");
      // Any other failure is raised through CheckAvif; success passes through.
      CheckAvif(converted);
      for (int r = 0; r < rows; ++r) {
        // Strip row r lies first + r - viewTop rows into the buffer and the crop starts rect.x -
        // viewLeft pixels in: with first = 69 and viewTop 64, row 0 is buffer row 5.
        const std::uint8_t* source = strip.data() + static_cast<std::size_t>(first + r - viewTop) * rgb.rowBytes +
                                     static_cast<std::size_t>(rect.x - viewLeft) * channels;
        // Gray images still convert to 3 or 4 bytes per pixel; byte 1 (green) gives the gray and
        // byte 3 the alpha.
        if (gray) {
          // Every channel holds the gray; composed like a gray PNG with alpha.
          for (int x = 0; x < width; ++x)
            row[x] = alpha ? ComposeChannel(source[x * 4 + 1], source[x * 4 + 3], backgroundGray) : source[x * 3 + 1];
        } else if (alpha) {
          ComposeBgraRow(source, width, background, row.data());
        } else {
          // Without alpha the BGR bytes already match the graphic's order.
          std::memcpy(row.data(), source, static_cast<std::size_t>(width) * 3);
        }
        target.PutRow(top + r, row.data());
      }
      // A true result from Progress stops the loop without an error; the rows not reached stay
      // unwritten.
      if (graphic.Progress(top + rows, height)) break;
    }
  } catch (...) {
    // ProgressEnd runs on any exception before it is rethrown, matching ProgressStart.
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

// Builds text such as "8-bit 4:2:0, alpha, sequence" from the depth, subsampling, alpha presence
// and whether there is more than one image.
std::string SubformatOf(const avifDecoder* decoder) {
  const avifImage* image = decoder->image;
  std::string text = std::to_string(image->depth) + "-bit ";
  switch (image->yuvFormat) {
    case AVIF_PIXEL_FORMAT_YUV444: text += "4:4:4"; break;
    case AVIF_PIXEL_FORMAT_YUV422: text += "4:2:2"; break;
    case AVIF_PIXEL_FORMAT_YUV420: text += "4:2:0"; break;
    case AVIF_PIXEL_FORMAT_YUV400: text += "monochrome"; break;
    default: text += "?"; break;
  }
  if (decoder->alphaPresent) text += ", alpha";
  if (decoder->imageCount > 1) text += ", sequence";
  return text;
}

// Lists in fixed order the transforms and metadata blocks present, e.g. "(irot, exif)"; none gives
// an empty string.
std::string PropertiesText(const avifImage* image) {
  std::string names;
  const auto add = [&](bool present, const char* name) {
    if (!present) return;
    if (!names.empty()) names += ", ";
    names += name;
  };
  add(image->transformFlags & AVIF_TRANSFORM_CLAP, "clap");
  add(image->transformFlags & AVIF_TRANSFORM_IROT, "irot");
  add(image->transformFlags & AVIF_TRANSFORM_IMIR, "imir");
  add(image->icc.size > 0, "icc");
  add(image->exif.size > 0, "exif");
  add(image->xmp.size > 0, "xmp");
  return names.empty() ? "" : "(" + names + ")";
}

}  // namespace

std::uint8_t AVIFQuality = 60;

TAVIFFileFormatReader::TAVIFFileFormatReader() {
  Extension = "avif";
  Description = "AV1 Image File Format";
  DetectsContent = true;
}

// Bytes 4..7 must be the ftyp box type and 8..11 its major brand, avif for still images or avis
// for sequences; fewer than 12 valid bytes never match.
bool TAVIFFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  return valid >= 12 && std::memcmp(header + 4, "ftyp", 4) == 0 &&
         (std::memcmp(header + 8, "avif", 4) == 0 || std::memcmp(header + 8, "avis", 4) == 0);
}

void TAVIFFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EAvif>(kAvifName, [&] {
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    TAvifDecoder decoder(data);
    // The index is checked before any frame is decoded.
    if (index < 0 || index >= decoder->imageCount) AvifError(EngineMessageFmt(7, "Index"));
    RequireShownFits(decoder->image, data.size(), index);
    CheckAvif(avifDecoderNthImage(decoder.Get(), static_cast<std::uint32_t>(index)));
    // The AV1 data may disagree with the container's size: check again.
    RequireShownFits(decoder->image, data.size(), index);
    ConvertInto(decoder->image, graphic);
  });
}

// Reports the oriented, cropped size without calling avifDecoderNthImage. Bits per pixel counts
// one gray or three colour channels plus alpha at the coded depth: 10-bit 4:2:0 with alpha gives 4
// * 10 = 40.
void TAVIFFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EAvif>(kAvifName, [&] {
    // Cleared first so a failure leaves no values from an earlier call.
    info = TFileInfo{};
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    TAvifDecoder decoder(data);
    if (index < 0 || index >= decoder->imageCount) AvifError(EngineMessageFmt(20, "Index"));
    const avifImage* image = decoder->image;
    const avifCropRect rect = ShownRect(image);
    const TAvifPoint shown = OrientedSize(static_cast<int>(std::min<std::uint32_t>(rect.width, INT32_MAX)),
                                          static_cast<int>(std::min<std::uint32_t>(rect.height, INT32_MAX)),
                                          OrientationOf(image));
    info.ImageCount = decoder->imageCount;
    info.Width = shown.x;
    info.Height = shown.y;
    const int channels = (IsMonochrome(image) ? 1 : 3) + (decoder->alphaPresent ? 1 : 0);
    info.BitsPerPixel = channels * static_cast<int>(image->depth);
    // Describes the 8-bit picture Read produces, whatever the coded depth.
    info.ColorsText = IsMonochrome(image) ? "256" : "16.7M";
    info.SubformatText = SubformatOf(decoder.Get());
    info.ExtraText = PropertiesText(image);
  });
}

// Copies the ICC, Exif and XMP payloads of the decoder's image; an absent block gives an empty
// vector. No index is taken.
TPictureMetadata ReadAvifMetadata(TStream& stream) {
  TPictureMetadata metadata;
  GuardFormatErrors<EAvif>(kAvifName, [&] {
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    TAvifDecoder decoder(data);
    const avifImage* image = decoder->image;
    metadata.icc.assign(image->icc.data, image->icc.data + image->icc.size);
    metadata.exif.assign(image->exif.data, image->exif.data + image->exif.size);
    metadata.xmp.assign(image->xmp.data, image->xmp.data + image->xmp.size);
  });
  return metadata;
}
