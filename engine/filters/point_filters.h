// The point colour filters: the result of a pixel depends on its colour only.
#pragma once

#include <cstdint>
#include <memory>

#include "pg_filter.h"

// Per-run memo of filtered colours for the filters that work in floating
// point: a direct-mapped table from a source colour to its result.
class TColorMemo {
 public:
  void Clear();
  // The cached result of `colour`, or false.
  bool Find(TRGB colour, TRGB& result) const {
    if (!fKeys) return false;
    const std::uint32_t slot = Slot(colour);
    if (fKeys[slot] != (colour | kValid)) return false;
    result = fValues[slot];
    return true;
  }
  void Store(TRGB colour, TRGB result);

 private:
  static constexpr std::uint32_t kValid = 0x80000000u;
  static constexpr int kBits = 16;
  static std::uint32_t Slot(TRGB c) { return (c * 2654435761u) >> (32 - kBits); }
  std::unique_ptr<std::uint32_t[]> fKeys;
  std::unique_ptr<std::uint32_t[]> fValues;
};

// Base of the point filters: FilterPixel is FilterColor of the source colour.
class TPointFilter : public TPGFilter {
 public:
  TRGB FilterPixel(int x, int y) override;
  bool IsPointFilter() const override { return true; }
};

class TGrayScaleFilter : public TPointFilter {
 public:
  TRGB FilterColor(TRGB colour) override;
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;
  bool RGBWeighting = true;
};

class TNegativeFilter : public TPointFilter {
 public:
  TRGB FilterColor(TRGB colour) override;
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;
};

// Three 256-entry tables filled from outside (see filter_tables.h); each starts
// as the identity and takes effect at once.
class TXXXFilter : public TPointFilter {
 public:
  TXXXFilter();
  std::uint8_t Table1[256];
  std::uint8_t Table2[256];
  std::uint8_t Table3[256];
};

class TRGBFilter : public TXXXFilter {
 public:
  TRGBFilter() = default;
  TRGB FilterColor(TRGB colour) override;
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;
};

class TCMYFilter : public TXXXFilter {
 public:
  TCMYFilter() = default;
  TRGB FilterColor(TRGB colour) override;
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;
};

// Base of the table filters computed in floating point per colour; their runs
// remember results per colour (the tables are checked at every row).
class TFloatXXXFilter : public TXXXFilter {
 public:
  void Prepare(TPixelGraphic* source) override;

 protected:
  // Runs `compute` over a row with the remembered results.
  template <class Compute>
  void MapRow(const std::uint8_t* src, std::uint8_t* dst, int count, Compute compute);

 private:
  void CheckMemo();
  TColorMemo fMemo;
  std::uint8_t fMemoTables[3][256] = {};
};

class TYCbCrFilter : public TFloatXXXFilter {
 public:
  TRGB FilterColor(TRGB colour) override { return Compute(colour); }
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;

 private:
  TRGB Compute(TRGB colour) const;
};

class THLSFilter : public TFloatXXXFilter {
 public:
  TRGB FilterColor(TRGB colour) override { return Compute(colour); }
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;

 private:
  TRGB Compute(TRGB colour) const;
};

class THSVFilter : public TFloatXXXFilter {
 public:
  TRGB FilterColor(TRGB colour) override { return Compute(colour); }
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;

 private:
  TRGB Compute(TRGB colour) const;
};

// Brightness (percent), contrast and gamma through one tone curve built at
// each Prepare; with UseY the curve applies to the luminance only.
class TBCGFilter : public TPointFilter {
 public:
  void Prepare(TPixelGraphic* source) override;
  TRGB FilterColor(TRGB colour) override;
  bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) override;
  // Builds Table from Brightness, Contrast and Gamma (Prepare calls it).
  void BuildTable();

  std::uint8_t Table[256] = {};
  bool UseY = false;
  std::int32_t Brightness = 1;
  Extended Contrast = 1.0L;
  Extended Gamma = 1.0L;

 private:
  TRGB ComputeY(TRGB colour) const;
  TColorMemo fMemo;
  std::uint8_t fMemoTable[256] = {};
};
