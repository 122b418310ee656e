/*
 * Reads a JPEG XL file's ICC profile and its first Exif and XMP boxes without decoding any pixels.
 * A TJxlDecoder that subscribes only to colour-encoding and box events is run to the end of the
 * file. TBoxCollector grows the vector of whichever box is being received. A box's content is
 * complete only when the next event arrives, so each branch first finishes the open box.
 * GuardFormatErrors catches the format's errors.
 */
#include <cstring>

#include "coded_limits.h"
#include "formats/jxl/jxl_lib.h"
#include "pg_stream.h"

namespace {

// Metadata boxes larger than this are not kept.
constexpr std::size_t kMaxBoxBytes = std::size_t{64} << 20;

// Collects one box's content while the decoder hands it over.
class TBoxCollector {
 public:
  void Start(JxlDecoder* decoder, std::vector<std::uint8_t>* target) {
    fTarget = target;
    // The buffer starts at 64 KiB. More doubles it while the decoder asks for room.
    fTarget->resize(64 << 10);
    fFilled = 0;
    JxlDecoderSetBoxBuffer(decoder, fTarget->data(), fTarget->size());
  }
  void More(JxlDecoder* decoder) {
    if (!fTarget) return;
    // The bytes written so far stay, and the new buffer starts right after them. Example: a full
    // 64 KiB buffer gives fFilled 65536, grows to 128 KiB and hands over the last 64 KiB. Sizes
    // double up to 64 MiB, and the doubling after that raises.
    fFilled = fTarget->size() - JxlDecoderReleaseBoxBuffer(decoder);
    if (fTarget->size() * 2 > kMaxBoxBytes) JxlError("Metadata box too large");
    fTarget->resize(fTarget->size() * 2);
    JxlDecoderSetBoxBuffer(decoder, fTarget->data() + fFilled, fTarget->size() - fFilled);
  }
  void Finish(JxlDecoder* decoder) {
    if (!fTarget) return;
    // Trims the vector to the bytes actually written.
    fTarget->resize(fTarget->size() - JxlDecoderReleaseBoxBuffer(decoder));
    fTarget = nullptr;
  }

 private:
  std::vector<std::uint8_t>* fTarget = nullptr;
  std::size_t fFilled = 0;
};

}  // namespace

TPictureMetadata ReadJxlMetadata(TStream& stream) {
  TPictureMetadata metadata;
  GuardFormatErrors<EJxl>(kJxlName, [&] {
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    TJxlDecoder decoder(data, JXL_DEC_COLOR_ENCODING | JXL_DEC_BOX);
    // Compressed boxes are handed over decompressed, and JXL_TRUE below reads their inner type.
    JxlDecoderSetDecompressBoxes(decoder.Get(), JXL_TRUE);
    TBoxCollector box;
    for (;;) {
      const JxlDecoderStatus status = decoder.Process();
      if (status == JXL_DEC_COLOR_ENCODING) {
        std::size_t size = 0;
        if (JxlDecoderGetICCProfileSize(decoder.Get(), nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &size) ==
                JXL_DEC_SUCCESS &&
            size > 0 && size <= kMaxBoxBytes) {
          metadata.icc.resize(size);
          if (JxlDecoderGetColorAsICCProfile(decoder.Get(), nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                             metadata.icc.data(), size) != JXL_DEC_SUCCESS)
            metadata.icc.clear();
        }
      } else if (status == JXL_DEC_BOX) {
        box.Finish(decoder.Get());
        JxlBoxType type{};
        if (JxlDecoderGetBoxType(decoder.Get(), type, JXL_TRUE) != JXL_DEC_SUCCESS) continue;
        // A box is collected only while its target is still empty, so the first Exif and the first
        // XMP box win. Any other box type gets no buffer and is passed over.
        if (std::memcmp(type, "Exif", 4) == 0 && metadata.exif.empty()) box.Start(decoder.Get(), &metadata.exif);
        if (std::memcmp(type, "xml ", 4) == 0 && metadata.xmp.empty()) box.Start(decoder.Get(), &metadata.xmp);
      } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
        box.More(decoder.Get());
      } else {
        box.Finish(decoder.Get());
        break;  // the end of the file, or of what there is of it
      }
    }
  });
  return metadata;
}
