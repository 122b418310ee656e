// libheif's context, handles and pictures as owned objects, and its errors
// as the format's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <libheif/heif.h>

#include "format_errors.h"
#include "formats/heif/heif.h"

using EHeif = EPGHEIFFileFormatReader;

// Besides the picture, libde265 holds frames of the size the coded data
// declares, and libheif converted copies: fewer pixels are believed for free
// than for the other formats.
inline constexpr std::int64_t kFreeHeifPixels = std::int64_t{32} << 20;
inline constexpr const char* kHeifName = "HEIF";

[[noreturn]] inline void HeifError(const std::string& text) { FormatError<EHeif>(kHeifName, text); }
// Raises "HEIF: <libheif's message>" for an error.
void CheckHeif(const heif_error& error);

struct THeifDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
  void operator()(heif_image* i) const { heif_image_release(i); }
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
template <class T>
using THeifPtr = std::unique_ptr<T, THeifDeleter>;

// A file read from memory that the context does not copy: `data` must
// outlive it. No picture inside it (a tile, an alpha plane, a transformed
// copy) may be larger on either side than a square the file's bytes can
// stand for: libheif refuses those itself before it allocates them.
class THeifFile {
 public:
  explicit THeifFile(const std::vector<std::uint8_t>& data);
  heif_context* Context() const { return fContext.get(); }
  // The top-level pictures, the primary one first.
  const std::vector<heif_item_id>& Pictures() const { return fPictures; }
  // The handle of picture `index`; raises "HEIF: Index invalid" past the last.
  THeifPtr<heif_image_handle> Handle(int index) const;

 private:
  THeifPtr<heif_context> fContext;
  std::vector<heif_item_id> fPictures;
};
