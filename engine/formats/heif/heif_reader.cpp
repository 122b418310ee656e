/*
 * Reads HEIF pictures through libheif into 24-bit graphics. Before decoding, the whole file is
 * scanned for AV1 items and for the largest HEVC picture its parameter sets declare. The chosen
 * picture's displayed and coded sizes are then checked against what the data can stand for. The
 * decode yields 8-bit RGB or RGBA; libheif's progress fills the first half of the graphic's
 * progress and the row copy fills the second. GetInfo and ReadHeifMetadata open the file the same
 * way but decode nothing.
 */
#include <algorithm>
#include <cstring>
#include <exception>

#include "alpha_rows.h"
#include "coded_limits.h"
#include "formats/heif/heif_lib.h"
#include "formats/heif/heif_properties.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

// The decoder's progress as the image's (it cannot be stopped halfway).
struct TProgressLink {
  TPixelGraphic* graphic = nullptr;
  int max = 0;
  // An exception from the graphic's Progress is kept here rather than thrown through libheif's C
  // callbacks; once it is set, further progress is ignored.
  std::exception_ptr pending;
};

// libheif announces its step count, which becomes the end of the decoder's half of the scale.
void StartProgress(heif_progress_step, int max, void* user) { static_cast<TProgressLink*>(user)->max = max; }

void OnProgress(heif_progress_step, int progress, void* user) {
  auto* link = static_cast<TProgressLink*>(user);
  if (link->pending || link->max <= 0) return;
  try {
    // The decoder fills the first half of the scale. For example, max 100 and progress 50 report
    // 50 of 200.
    link->graphic->Progress(std::min(progress, link->max), link->max * 2);
  } catch (...) {
    link->pending = std::current_exception();
  }
}

void EndProgress(heif_progress_step, void*) {}

// What the coded data declares, before any of it is decoded: AV1 items go to
// the AVIF reader's limits, which libheif does not set for its AV1 decoder.
void RequirePlausibleCoding(const std::vector<std::uint8_t>& data) {
  const THeifCodedFacts facts = ScanHeifCodedFacts(data);
  // Any av1C property refuses the whole file, whichever picture was asked for.
  if (facts.av1) HeifError(EngineMessage(30) + " (AV1 in a HEIF file)");
  if (!PlausibleCodedPixels(facts.largestPictureSamples, static_cast<std::int64_t>(data.size()), kFreeHeifPixels))
    HeifError("Not enough image data");
}

void RequirePlausible(const heif_image_handle* handle, int width, int height, std::size_t dataBytes) {
  RequireImageFits(width, height, cr24Bit);
  // The ispe size is the coded size before crop or rotation, and negative values count as 0. The
  // larger of it and the displayed size is the pixel count the data must stand for.
  const std::int64_t coded = ProductOrMax(std::max(heif_image_handle_get_ispe_width(handle), 0),
                                          std::max(heif_image_handle_get_ispe_height(handle), 0));
  if (!PlausibleCodedPixels(std::max(coded, ProductOrMax(width, height)), static_cast<std::int64_t>(dataBytes),
                            kFreeHeifPixels))
    HeifError("Not enough image data");
}

// Premultiplied R, G, B, A composed onto the background into B, G, R.
void ComposePremultipliedRgbaRow(const std::uint8_t* rgba, int count, TRGB background, std::uint8_t* bgr) {
  const unsigned bg[3] = {RedOf(background), GreenOf(background), BlueOf(background)};
  for (int i = 0; i < count; ++i, rgba += 4, bgr += 3) {
    const unsigned rest = 255 - rgba[3];
    for (int c = 0; c < 3; ++c) {
      // Colour is already multiplied by alpha, so only the background's share is added. (t + (t >>
      // 8)) >> 8 rounds t / 255: bg 255 and alpha 0 give t 65153, then (65153 + 254) >> 8 = 255.
      const unsigned t = bg[c] * rest + 128;
      const unsigned v = rgba[c] + ((t + (t >> 8)) >> 8);
      // The sum is clamped to 255, and the channels are written in reverse order as B, G, R.
      bgr[2 - c] = static_cast<std::uint8_t>(std::min(v, 255u));
    }
  }
}

void ReadHeifBody(TStream& stream, TPixelGraphic& graphic, int index) {
  // THeifFile reads this buffer without copying it, so the declaration order matters: image,
  // handle and file are all destroyed before data.
  const std::vector<std::uint8_t> data = ReadCodedFile(stream);
  RequirePlausibleCoding(data);
  const THeifFile file(data);
  const THeifPtr<heif_image_handle> handle = file.Handle(index);
  RequirePlausible(handle.get(), heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()),
                   data.size());
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;

  THeifPtr<heif_decoding_options> options(heif_decoding_options_alloc());
  if (!options) HeifError("Out of memory");
  // 10-bit and 12-bit pictures come out at 8 bits per channel.
  options->convert_hdr_to_8bit = 1;
  TProgressLink link;
  link.graphic = &graphic;
  options->start_progress = StartProgress;
  options->on_progress = OnProgress;
  options->end_progress = EndProgress;
  options->progress_user_data = &link;

  graphic.ProgressStart();
  try {
    heif_image* decoded = nullptr;
    // RGBA is requested only when the picture has alpha, which matches the 3 or 4 channels checked
    // below.
    const heif_error error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               options.get());
    // The image is owned before any check, so it is released on every path.
    const THeifPtr<heif_image> image(decoded);
    // A progress exception takes precedence over libheif's own error.
    if (link.pending) std::rethrow_exception(link.pending);
    CheckHeif(error);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    const int channels = alpha ? 4 : 3;
    // Each channel must be exactly 8 bits, and each row at least width * channels bytes long, for
    // the row conversions below to stay inside the plane.
    if (!plane || width <= 0 || height <= 0 ||
        heif_image_get_bits_per_pixel(image.get(), heif_channel_interleaved) != channels * 8 ||
        stride < width * channels)
      HeifError(EngineMessage(30));
    // The decoded size can differ from the handle's after crop or rotation, so it is checked again
    // before allocating.
    RequireImageFits(width, height, cr24Bit);
    graphic.SetSize(width, height, cr24Bit);
    const TRGB background = graphic.BackGroundColor();
    const bool premultiplied = alpha && heif_image_is_premultiplied_alpha(image.get());
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = plane + static_cast<std::int64_t>(y) * stride;
      if (!alpha)
        RgbToBgrRow(row, width, graphic.ScanLine(y));
      else if (premultiplied)
        ComposePremultipliedRgbaRow(row, width, background, graphic.ScanLine(y));
      else
        ComposeRgbaRow(row, width, background, graphic.ScanLine(y));
      // Every 64th row reports progress in the second half. A true return stops the copy and
      // leaves the remaining rows unwritten.
      if ((y & 63) == 63 && graphic.Progress(height + y, height * 2)) break;
    }
  } catch (...) {
    // ProgressEnd is called on every exit, and the error is then passed on.
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

std::string MetadataText(const heif_image_handle* handle) {
  std::string names;
  const auto add = [&](bool present, const std::string& name) {
    if (!present) return;
    if (!names.empty()) names += ", ";
    names += name;
  };
  const int thumbnails = heif_image_handle_get_number_of_thumbnails(handle);
  // For example, 2 thumbnails, an ICC profile and an Exif block give "(2 thumbnails, icc, exif)";
  // with nothing present the text is empty.
  add(thumbnails > 0, std::to_string(thumbnails) + (thumbnails == 1 ? " thumbnail" : " thumbnails"));
  add(heif_image_handle_get_raw_color_profile_size(handle) > 0, "icc");
  add(heif_image_handle_get_number_of_metadata_blocks(handle, "Exif") > 0, "exif");
  add(heif_image_handle_get_number_of_metadata_blocks(handle, "mime") > 0, "xmp");
  return names.empty() ? "" : "(" + names + ")";
}

bool IsHeifBrand(const std::uint8_t* brand) {
  static const char* const kBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis",
                                        "hevm", "hevs", "mif1", "msf1", "avci", "avcs"};
  for (const char* b : kBrands)
    if (std::memcmp(brand, b, 4) == 0) return true;
  return false;
}

}  // namespace

THEIFFileFormatReader::THEIFFileFormatReader() {
  Extension = "heif";
  Description = "High Efficiency Image File Format";
  DetectsContent = true;
}

bool THEIFFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  // The major brand sits at bytes 8 to 11, right after a leading ftyp box's size and type.
  return valid >= 12 && std::memcmp(header + 4, "ftyp", 4) == 0 && IsHeifBrand(header + 8);
}

void THEIFFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EHeif>(kHeifName, [&] { ReadHeifBody(stream, graphic, index); });
}

void THEIFFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EHeif>(kHeifName, [&] {
    info = TFileInfo{};
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    const THeifFile file(data);
    // The index is checked here with engine message 20, before Handle's own check.
    if (index < 0 || index >= static_cast<int>(file.Pictures().size())) HeifError(EngineMessageFmt(20, "Index"));
    const THeifPtr<heif_image_handle> handle = file.Handle(index);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    // Luma bit depth, with a negative value treated as 0. BitsPerPixel multiplies it by 3 or 4
    // channels, so 10-bit with alpha gives 40.
    const int bits = std::max(heif_image_handle_get_luma_bits_per_pixel(handle.get()), 0);
    info.ImageCount = static_cast<int>(file.Pictures().size());
    info.Width = std::max(heif_image_handle_get_width(handle.get()), 0);
    info.Height = std::max(heif_image_handle_get_height(handle.get()), 0);
    info.BitsPerPixel = bits * (alpha ? 4 : 3);
    info.ColorsText = "16.7M";
    // The subformat names the file's major brand, bytes 8 to 11 read as text.
    info.SubformatText = std::to_string(bits) + "-bit, " + std::string(reinterpret_cast<const char*>(data.data()) + 8, 4);
    if (alpha) info.SubformatText += ", alpha";
    info.ExtraText = MetadataText(handle.get());
  });
}

TPictureMetadata ReadHeifMetadata(TStream& stream) {
  TPictureMetadata metadata;
  GuardFormatErrors<EHeif>(kHeifName, [&] {
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    const THeifFile file(data);
    const THeifPtr<heif_image_handle> handle = file.Handle(0);
    // Only the primary picture, index 0, is read. A profile size of zero skips the ICC read.
    if (const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle.get())) {
      metadata.icc.resize(size);
      CheckHeif(heif_image_handle_get_raw_color_profile(handle.get(), metadata.icc.data()));
    }
    const auto block = [&](const char* type, std::vector<std::uint8_t>& out) {
      heif_item_id id = 0;
      // Only the first block of each type is read.
      if (heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), type, &id, 1) != 1) return;
      out.resize(heif_image_handle_get_metadata_size(handle.get(), id));
      if (!out.empty()) CheckHeif(heif_image_handle_get_metadata(handle.get(), id, out.data()));
    };
    block("Exif", metadata.exif);
    block("mime", metadata.xmp);
  });
  return metadata;
}
