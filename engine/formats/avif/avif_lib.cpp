/*
 * Wraps libavif for the AVIF reader and writer. CheckAvif turns a failed result into a format
 * exception. TAvifDecoder owns a parsed decoder set to the engine's limits. ShownRect and
 * OrientationOf read a decoded picture's crop, rotation and mirror.
 */
#include "formats/avif/avif_lib.h"

#include <algorithm>
#include <thread>

#include "coded_limits.h"
#include "pixel_graphic.h"

void CheckAvif(avifResult result) {
  if (result != AVIF_RESULT_OK) AvifError(avifResultToString(result));
}

TAvifDecoder::TAvifDecoder(const std::vector<std::uint8_t>& data) {
  fDecoder = avifDecoderCreate();
  if (!fDecoder) AvifError("Out of memory");
  // hardware_concurrency can return 0; the clamp turns that into 1 and caps the count at 64.
  fDecoder->maxThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
  // Files of older encoders lack properties the strict checks ask for; a
  // viewer shows them as other programs do.
  fDecoder->strictFlags = AVIF_STRICT_DISABLED;
  fDecoder->imageCountLimit = kMaxCodedFrames;
  // No picture the engine could not hold is handed to the AV1 decoder.
  const std::int64_t pixels = std::min<std::int64_t>(MaxImageBytes / 3, AVIF_DEFAULT_IMAGE_SIZE_LIMIT);
  fDecoder->imageSizeLimit = static_cast<std::uint32_t>(std::max<std::int64_t>(pixels, 1));
  avifResult result = avifDecoderSetIOMemory(fDecoder, data.data(), data.size());
  if (result == AVIF_RESULT_OK) result = avifDecoderParse(fDecoder);
  if (result != AVIF_RESULT_OK) {
    // A throwing constructor never runs the destructor, so the decoder is freed here before the
    // error is raised.
    avifDecoderDestroy(fDecoder);
    fDecoder = nullptr;
    CheckAvif(result);
  }
}

TAvifDecoder::~TAvifDecoder() {
  if (fDecoder) avifDecoderDestroy(fDecoder);
}

avifCropRect ShownRect(const avifImage* image) {
  avifCropRect rect{0, 0, image->width, image->height};
  if (image->transformFlags & AVIF_TRANSFORM_CLAP) {
    const avifCleanApertureBox& box = image->clap;
    const TCleanAperture clap{box.widthN,  box.widthD,
                              box.heightN, box.heightD,
                              static_cast<std::int32_t>(box.horizOffN), box.horizOffD,
                              static_cast<std::int32_t>(box.vertOffN),  box.vertOffD};
    TCropRect crop;
    if (CleanApertureRect(clap, image->width, image->height, crop)) rect = {crop.x, crop.y, crop.width, crop.height};
  }
  return rect;
}

TAvifOrientation OrientationOf(const avifImage* image) {
  TAvifOrientation o;
  if (image->transformFlags & AVIF_TRANSFORM_IROT) o.quarterTurns = image->irot.angle & 3;
  if (image->transformFlags & AVIF_TRANSFORM_IMIR)
    o.mirror = image->imir.mode == 0 ? TAvifMirror::TopBottom : TAvifMirror::LeftRight;
  return o;
}
