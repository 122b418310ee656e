// Small WMF and EMF files built in memory for the player's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/metafile/metafile_header.h"

namespace mft {

inline void Put16(std::vector<std::uint8_t>& v, int x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
inline void Put32(std::vector<std::uint8_t>& v, std::int64_t x) {
  Put16(v, static_cast<int>(x & 0xFFFF));
  Put16(v, static_cast<int>((x >> 16) & 0xFFFF));
}

// Records of a WMF; parameters are 16-bit words in file order.
class TWmf {
 public:
  TWmf& Rec(int function, std::initializer_list<int> words) {
    Put32(fRecords, 3 + static_cast<std::int64_t>(words.size()));
    Put16(fRecords, function);
    for (int w : words) Put16(fRecords, w);
    return *this;
  }
  // A record with raw parameter bytes (padded to whole words).
  TWmf& RecBytes(int function, std::vector<std::uint8_t> bytes) {
    if (bytes.size() % 2) bytes.push_back(0);
    Put32(fRecords, 3 + static_cast<std::int64_t>(bytes.size() / 2));
    Put16(fRecords, function);
    fRecords.insert(fRecords.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // COLORREF as two words.
  static int Lo(std::uint32_t c) { return static_cast<int>(c & 0xFFFF); }
  static int Hi(std::uint32_t c) { return static_cast<int>(c >> 16); }

  // The standard header and the records (with the end record), behind a
  // placeable header when `placeable`.
  std::vector<std::uint8_t> File(bool placeable, int left = 0, int top = 0, int right = 1000, int bottom = 500,
                                 int inch = 1000, int objects = 4) const {
    std::vector<std::uint8_t> f;
    if (placeable) {
      Put32(f, kPlaceableKey);
      Put16(f, 0);
      Put16(f, left);
      Put16(f, top);
      Put16(f, right);
      Put16(f, bottom);
      Put16(f, inch);
      Put32(f, 0);
      Put16(f, PlaceableChecksum(f.data()));
    }
    const std::size_t words = 9 + fRecords.size() / 2 + 3;
    Put16(f, 1);
    Put16(f, 9);
    Put16(f, 0x300);
    Put32(f, static_cast<std::int64_t>(words));
    Put16(f, objects);
    Put32(f, 16);
    Put16(f, 0);
    f.insert(f.end(), fRecords.begin(), fRecords.end());
    Put32(f, 3);
    Put16(f, 0);
    return f;
  }

 private:
  std::vector<std::uint8_t> fRecords;
};

// Records of an EMF; parameters are 32-bit values after type and size.
class TEmf {
 public:
  TEmf& Rec(std::uint32_t type, std::initializer_list<std::int64_t> values) {
    Put32(fRecords, type);
    Put32(fRecords, 8 + 4 * static_cast<std::int64_t>(values.size()));
    for (auto v : values) Put32(fRecords, v);
    return *this;
  }
  TEmf& RecBytes(std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
    Put32(fRecords, type);
    Put32(fRecords, 8 + static_cast<std::int64_t>(bytes.size()));
    fRecords.insert(fRecords.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // Frame in hundredths of millimetres; the reference device is 96 pixels
  // per inch (3840 x 2160 pixels on 1016 x 571.5 mm, rounded).
  std::vector<std::uint8_t> File(int frameRight = 2540, int frameBottom = 1270, int handles = 4,
                                 int headerSize = 88) const {
    std::vector<std::uint8_t> f;
    Put32(f, 1);
    Put32(f, headerSize);
    for (std::int64_t v : {0, 0, 95, 47}) Put32(f, v);                       // bounds
    for (std::int64_t v : {0, 0, frameRight, frameBottom}) Put32(f, v);      // frame
    Put32(f, 0x464D4520);
    Put32(f, 0x10000);
    Put32(f, 0);  // bytes, not checked
    Put32(f, 0);  // records
    Put16(f, handles);
    Put16(f, 0);
    for (int i = 0; i < 3; ++i) Put32(f, 0);  // description, palette entries
    Put32(f, 960);
    Put32(f, 540);
    Put32(f, 254);
    Put32(f, 143);  // 540 / (143 / 25.4) is about 96 ppi too
    while (static_cast<int>(f.size()) < headerSize) f.push_back(0);
    f.insert(f.end(), fRecords.begin(), fRecords.end());
    Put32(f, 14);
    Put32(f, 20);
    Put32(f, 0);
    Put32(f, 16);
    Put32(f, 20);
    return f;
  }

 private:
  std::vector<std::uint8_t> fRecords;
};

}  // namespace mft
