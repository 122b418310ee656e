/*
 * Finds what a HEIF file's coded properties declare without handing anything to libheif. A box
 * walker descends meta, iprp and ipco, and each hvcC record is split into its parameter-set
 * arrays. Each SPS has its emulation prevention bytes dropped, and a bit reader then takes the
 * picture width and height from it. The largest width times height over all SPS units, and whether
 * any av1C appeared, are gathered into one THeifCodedFacts.
 */
#include "formats/heif/heif_properties.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Reads bits most significant first from an RBSP (emulation prevention removed).
class TBitReader {
 public:
  explicit TBitReader(std::vector<std::uint8_t> rbsp) : fData(std::move(rbsp)) {}
  bool Ok() const { return fOk; }
  // Reading past the end clears fOk and returns 0. fPos does not advance, so every later read also
  // fails, and callers only need to check Ok() once at the end.
  std::uint32_t Bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (fPos >= fData.size() * 8) {
        fOk = false;
        return 0;
      }
      v = (v << 1) | ((fData[fPos / 8] >> (7 - fPos % 8)) & 1u);
      ++fPos;
    }
    return v;
  }
  // Skip only marks failure; fPos may move past the end, which makes every later Bits call fail.
  void Skip(std::size_t n) {
    fPos += n;
    if (fPos > fData.size() * 8) fOk = false;
  }
  // Exp-Golomb, up to 32 leading zeros.
  std::uint32_t Ue() {
    // Counts the zeros up to the first 1, then reads that many more bits. For example, bits 00101
    // give zeros 2 and value (1<<2) - 1 + 1 = 4. Running out of bits, or too many zeros, returns 0
    // and leaves the reader failed.
    int zeros = 0;
    while (Bits(1) == 0) {
      if (!fOk || ++zeros > 31) {
        fOk = false;
        return 0;
      }
    }
    // The sum is taken in 64 bits; with at most 31 zeros it still fits in 32 bits.
    return static_cast<std::uint32_t>((std::uint64_t{1} << zeros) - 1 + Bits(zeros));
  }

 private:
  std::vector<std::uint8_t> fData;
  std::size_t fPos = 0;
  bool fOk = true;
};

// The boxes inside [begin, end): calls `visit(type, body, bodySize)`.
template <class Visit>
void ForEachBox(const std::uint8_t* begin, const std::uint8_t* end, Visit&& visit) {
  const std::uint8_t* p = begin;
  // A size of 1 means a 64-bit size follows the type, and 0 means the box runs to end. A size
  // smaller than its header or reaching past end stops the walk, so a damaged box also hides every
  // box after it.
  while (end - p >= 8) {
    std::uint64_t size = Be32(p);
    std::size_t header = 8;
    if (size == 1) {
      if (end - p < 16) return;
      size = (std::uint64_t{Be32(p + 8)} << 32) | Be32(p + 12);
      header = 16;
    } else if (size == 0) {
      size = static_cast<std::uint64_t>(end - p);
    }
    if (size < header || size > static_cast<std::uint64_t>(end - p)) return;
    visit(p + 4, p + header, static_cast<std::size_t>(size - header));
    p += size;
  }
}

bool Is(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The SPS units of an HEVC decoder configuration record.
void ScanHvcC(const std::uint8_t* body, std::size_t size, THeifCodedFacts& facts) {
  // The fixed part of the record takes 22 bytes, and the number of arrays is at byte 22.
  if (size < 23) return;
  std::size_t pos = 22;
  const int arrays = body[pos++];
  for (int a = 0; a < arrays && pos + 3 <= size; ++a) {
    // The low six bits are the NAL unit type; 33 is an HEVC SPS, and units of other types are
    // skipped over by their length.
    const int type = body[pos] & 0x3F;
    const int count = Be16(body + pos + 1);
    pos += 3;
    for (int n = 0; n < count && pos + 2 <= size; ++n) {
      const std::size_t length = Be16(body + pos);
      pos += 2;
      // A unit that overruns the record ends the scan, and whatever has already been found stays
      // in facts.
      if (pos + length > size) return;
      std::uint32_t width = 0, height = 0;
      if (type == 33 && HevcSpsPictureSize(body + pos, length, width, height))
        facts.largestPictureSamples = std::max<std::int64_t>(facts.largestPictureSamples, std::int64_t{width} * height);
      pos += length;
    }
  }
}

}  // namespace

bool HevcSpsPictureSize(const std::uint8_t* nal, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
  if (size < 3) return false;
  std::vector<std::uint8_t> rbsp;
  rbsp.reserve(size);
  int zeros = 0;
  // Starts past the two-byte NAL header. A 3 after two zeros is an emulation prevention byte: it
  // is dropped and the zero count restarts.
  for (std::size_t i = 2; i < size; ++i) {
    if (zeros >= 2 && nal[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = nal[i] == 0 ? zeros + 1 : 0;
    rbsp.push_back(nal[i]);
  }
  TBitReader r(std::move(rbsp));
  r.Skip(4);                                 // sps_video_parameter_set_id
  const int subLayers = static_cast<int>(r.Bits(3));  // sps_max_sub_layers_minus1
  r.Skip(1);                                 // sps_temporal_id_nesting_flag
  r.Skip(96);                                // general profile, tier and level
  bool profilePresent[8] = {}, levelPresent[8] = {};
  for (int i = 0; i < subLayers; ++i) {
    profilePresent[i] = r.Bits(1) != 0;
    levelPresent[i] = r.Bits(1) != 0;
  }
  // With sub-layers present, their flag pairs are padded out to eight. For example, subLayers 2
  // leaves 6 unused pairs, which is 12 bits.
  if (subLayers > 0) r.Skip(2 * (8 - subLayers));
  for (int i = 0; i < subLayers; ++i) {
    if (profilePresent[i]) r.Skip(88);
    if (levelPresent[i]) r.Skip(8);
  }
  r.Ue();  // sps_seq_parameter_set_id
  if (r.Ue() == 3) r.Skip(1);  // chroma_format_idc 3: separate_colour_plane_flag
  // These are the luma width and height as declared, before any conformance window.
  width = r.Ue();
  height = r.Ue();
  // If any read ran past the end, the result is false even though width and height were assigned.
  return r.Ok();
}

THeifCodedFacts ScanHeifCodedFacts(const std::vector<std::uint8_t>& file) {
  THeifCodedFacts facts;
  const std::uint8_t* begin = file.data();
  // Only the top-level meta, its iprp, that box's ipco and the property boxes directly inside it
  // are visited. meta is a full box, so its four version and flags bytes are skipped first.
  ForEachBox(begin, begin + file.size(), [&](const std::uint8_t* type, const std::uint8_t* body, std::size_t size) {
    if (!Is(type, "meta") || size < 4) return;
    ForEachBox(body + 4, body + size, [&](const std::uint8_t* t, const std::uint8_t* b, std::size_t s) {
      if (!Is(t, "iprp")) return;
      ForEachBox(b, b + s, [&](const std::uint8_t* t2, const std::uint8_t* b2, std::size_t s2) {
        if (!Is(t2, "ipco")) return;
        ForEachBox(b2, b2 + s2, [&](const std::uint8_t* property, const std::uint8_t* pb, std::size_t ps) {
          if (Is(property, "hvcC")) ScanHvcC(pb, ps, facts);
          if (Is(property, "av1C")) facts.av1 = true;
        });
      });
    });
  });
  return facts;
}
