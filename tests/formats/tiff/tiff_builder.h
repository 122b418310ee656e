// Builds TIFF files for the tests: any tags, either byte order, strips at
// chosen places, several directories in a chain.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/image_helpers.h"

namespace vt {

// Values writes type 1 as one byte per value, type 3 as two bytes, and every other type as four
// bytes, so RATIONAL becomes numerator and denominator longs. A nonzero count is written instead
// of the computed one, which lets a tag declare a count that differs from its values.
struct TiffTag {
  std::uint16_t tag, type;
  std::vector<std::uint32_t> values;  // RATIONAL: numerator, denominator pairs
  std::uint32_t count = 0;            // 0: values.size() (halved for RATIONAL)
};

struct TiffImage {
  std::vector<TiffTag> tags;
  std::vector<Bytes> strips;  // StripOffsets / StripByteCounts are added unless given
  // This is the type given to the added StripOffsets tag. At 3 each offset is written as 16 bits
  // and is truncated beyond 65535.
  std::uint16_t offsetType = 4;
  bool stripsReversed = false;  // store the strips in reverse order in the file
};

class TiffBuilder {
 public:
  explicit TiffBuilder(bool motorola = false) : fMotorola(motorola) {}

  // The header's first-directory field is written as 0 and patched later. Each image puts its
  // strips first, then its directory with the tags sorted, then a link field, then any values
  // longer than 4 bytes. nextField always points at the last link written, so the next directory's
  // offset goes there, and the final link stays 0 to end the chain.
  Bytes Build(const std::vector<TiffImage>& images) {
    Bytes out = {static_cast<std::uint8_t>(fMotorola ? 'M' : 'I'), static_cast<std::uint8_t>(fMotorola ? 'M' : 'I')};
    Put16(out, 42);
    Put32(out, 0);
    std::size_t nextField = 4;
    for (const TiffImage& image : images) {
      std::vector<std::uint32_t> offsets(image.strips.size()), counts(image.strips.size());
      for (std::size_t k = 0; k < image.strips.size(); ++k) {
        // k runs in storage order and i is the strip index, so offsets[i] and counts[i] still
        // belong to strip i even when later strips sit earlier in the file.
        const std::size_t i = image.stripsReversed ? image.strips.size() - 1 - k : k;
        // Each strip, directory and out-of-line value starts at an even offset.
        if (out.size() & 1) out.push_back(0);
        offsets[i] = static_cast<std::uint32_t>(out.size());
        counts[i] = static_cast<std::uint32_t>(image.strips[i].size());
        out.insert(out.end(), image.strips[i].begin(), image.strips[i].end());
      }
      std::vector<TiffTag> tags = image.tags;
      auto has = [&](std::uint16_t t) {
        return std::any_of(tags.begin(), tags.end(), [t](const TiffTag& x) { return x.tag == t; });
      };
      // StripOffsets (273) and StripByteCounts (279) are added only when the test gave none, so a
      // test can supply wrong ones.
      if (!has(273)) tags.push_back({273, image.offsetType, offsets});
      if (!has(279)) tags.push_back({279, 4, counts});
      // The sort is stable, so duplicate tags keep the order they were given in.
      std::stable_sort(tags.begin(), tags.end(), [](const TiffTag& a, const TiffTag& b) { return a.tag < b.tag; });

      if (out.size() & 1) out.push_back(0);
      Patch32(out, nextField, static_cast<std::uint32_t>(out.size()));
      const std::size_t ifd = out.size();
      Put16(out, static_cast<std::uint32_t>(tags.size()));
      std::vector<std::size_t> valueFields;
      for (const TiffTag& t : tags) {
        Put16(out, t.tag);
        Put16(out, t.type);
        Put32(out, Count(t));
        valueFields.push_back(out.size());
        Put32(out, 0);
      }
      nextField = out.size();
      Put32(out, 0);
      for (std::size_t i = 0; i < tags.size(); ++i) {
        Bytes value = Values(tags[i]);
        // Values of up to 4 bytes sit left-justified in the entry's zeroed value field. Longer
        // ones go after the directory and the field holds their offset: BitsPerSample {8,8,8} as
        // type 3 is 6 bytes and goes out of line.
        if (value.size() <= 4) {
          std::copy(value.begin(), value.end(), out.begin() + static_cast<long>(valueFields[i]));
        } else {
          if (out.size() & 1) out.push_back(0);
          Patch32(out, valueFields[i], static_cast<std::uint32_t>(out.size()));
          out.insert(out.end(), value.begin(), value.end());
        }
      }
      (void)ifd;
    }
    return out;
  }

  // One image in one strip.
  Bytes Single(const std::vector<TiffTag>& tags, const Bytes& strip) { return Build({TiffImage{tags, {strip}}}); }

  // Only the low 16 bits of v are written.
  void Put16(Bytes& out, std::uint32_t v) const {
    if (fMotorola) {
      out.push_back(static_cast<std::uint8_t>(v >> 8));
      out.push_back(static_cast<std::uint8_t>(v));
    } else {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  void Put32(Bytes& out, std::uint32_t v) const {
    if (fMotorola) {
      Put16(out, v >> 16);
      Put16(out, v & 0xFFFF);
    } else {
      Put16(out, v & 0xFFFF);
      Put16(out, v >> 16);
    }
  }
  // The 4 bytes at `at` are overwritten in the builder's byte order; `at` + 4 must lie within out.
  void Patch32(Bytes& out, std::size_t at, std::uint32_t v) const {
    Bytes b;
    Put32(b, v);
    std::copy(b.begin(), b.end(), out.begin() + static_cast<long>(at));
  }

 private:
  // For RATIONAL, each pair of values is one item: {72, 1} counts as 1.
  static std::uint32_t Count(const TiffTag& t) {
    if (t.count) return t.count;
    return static_cast<std::uint32_t>(t.type == 5 ? t.values.size() / 2 : t.values.size());
  }
  Bytes Values(const TiffTag& t) const {
    Bytes b;
    for (std::uint32_t v : t.values) {
      switch (t.type) {
        case 1: b.push_back(static_cast<std::uint8_t>(v)); break;
        case 3: Put16(b, v); break;
        default: Put32(b, v); break;
      }
    }
    return b;
  }
  bool fMotorola;
};

// Tags of a plain image: width, length, bits, compression, photometric,
// samples, rows per strip.
inline std::vector<TiffTag> BasicTags(std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t> bits,
                                      std::uint32_t photometric, std::uint32_t compression = 1,
                                      std::uint32_t rowsPerStrip = 0) {
  // SamplesPerPixel is taken from the number of bits entries. RowsPerStrip is added only when
  // nonzero, so with 0 the tag is left out.
  std::vector<TiffTag> tags = {
      {256, 4, {width}},
      {257, 4, {height}},
      {258, 3, bits},
      {259, 3, {compression}},
      {262, 3, {photometric}},
      {277, 3, {static_cast<std::uint32_t>(bits.size())}},
  };
  if (rowsPerStrip) tags.push_back({278, 4, {rowsPerStrip}});
  return tags;
}

// Replaces (or adds) a tag.
inline std::vector<TiffTag> With(std::vector<TiffTag> tags, const TiffTag& tag) {
  // Every entry with that tag is removed before the new one is appended; Build sorts the tags
  // afterwards, so the position does not matter.
  tags.erase(std::remove_if(tags.begin(), tags.end(), [&](const TiffTag& t) { return t.tag == tag.tag; }), tags.end());
  tags.push_back(tag);
  return tags;
}
inline std::vector<TiffTag> Without(std::vector<TiffTag> tags, std::uint16_t tag) {
  tags.erase(std::remove_if(tags.begin(), tags.end(), [&](const TiffTag& t) { return t.tag == tag; }), tags.end());
  return tags;
}

// PackBits with literal packets only: a packer that shares nothing with the
// engine's.
inline Bytes LiteralPackBits(const Bytes& row) {
  Bytes out;
  // The row is cut into chunks of at most 128 bytes, each with the header n-1. For example, 300
  // bytes give headers 127, 127 and 43, and an empty row gives empty output.
  for (std::size_t i = 0; i < row.size(); i += 128) {
    const std::size_t n = std::min<std::size_t>(128, row.size() - i);
    out.push_back(static_cast<std::uint8_t>(n - 1));
    out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + n));
  }
  return out;
}

}  // namespace vt
