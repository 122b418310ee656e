/*
 * Wraps libheif's context around one file held in memory. The constructor caps the side length
 * libheif will allocate by what the file's bytes can stand for, reads the file without copying it
 * and lists its top-level pictures with the primary one first. Handle gives out an owned handle by
 * position in that list, and CheckHeif turns every libheif error into an EHeif.
 */
#include "formats/heif/heif_lib.h"

#include <algorithm>
#include <cmath>

#include "coded_limits.h"

void CheckHeif(const heif_error& error) {
  if (error.code == heif_error_Ok) return;
  // An absent or empty message from libheif still gives a readable text.
  HeifError(error.message && *error.message ? error.message : "Decoding failed");
}

THeifFile::THeifFile(const std::vector<std::uint8_t>& data) : fContext(heif_context_alloc()) {
  if (!fContext) HeifError("Out of memory");
  // The limit applies to each side, so the square root of the believed pixel count is taken. With
  // no data bytes, 32 MiB of free pixels gives a side of about 5792; the value is clamped to
  // INT32_MAX before the int cast.
  const double believed = static_cast<double>(kFreeHeifPixels) + static_cast<double>(data.size()) * kCodedPixelsPerByte;
  heif_context_set_maximum_image_size_limit(fContext.get(),
                                            static_cast<int>(std::min(std::sqrt(believed), double{INT32_MAX})));
  CheckHeif(heif_context_read_from_memory_without_copy(fContext.get(), data.data(), data.size(), nullptr));
  // At most kMaxCodedFrames pictures are listed, and a negative count gives an empty list.
  const int count = std::min(heif_context_get_number_of_top_level_images(fContext.get()), kMaxCodedFrames);
  std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0) heif_context_get_list_of_top_level_image_IDs(fContext.get(), ids.data(), count);
  heif_item_id primary = 0;
  // When the file names no primary picture, libheif's listed order is kept as it is.
  if (heif_context_get_primary_image_ID(fContext.get(), &primary).code == heif_error_Ok) {
    fPictures.push_back(primary);
    for (heif_item_id id : ids)
      if (id != primary) fPictures.push_back(id);
  } else {
    fPictures = ids;
  }
  if (fPictures.empty()) HeifError("No picture in the file");
}

THeifPtr<heif_image_handle> THeifFile::Handle(int index) const {
  if (index < 0 || index >= static_cast<int>(fPictures.size())) HeifError(EngineMessageFmt(7, "Index"));
  heif_image_handle* handle = nullptr;
  CheckHeif(heif_context_get_image_handle(fContext.get(), fPictures[static_cast<std::size_t>(index)], &handle));
  return THeifPtr<heif_image_handle>(handle);
}
