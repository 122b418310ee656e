// Helpers of the engine's tests: reading bytes into an image, writing an
// image into bytes, building images, comparing pixels (the one SamePixels).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PGraphic.h"
#include "effects/fast_bmp.h"

namespace vt {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Reads `data` with `reader` the way the registry does: an empty image inside
// BeginUpdate.
inline std::unique_ptr<TPixelGraphic> Read(TFileFormatReader& reader, const Bytes& data, int index = 0,
                                           TPGWarningAction action = pgwaIgnore) {
  TMemoryStream stream(data);
  auto g = std::make_unique<TPixelGraphic>();
  g->ReadWarningAction = action;
  g->BeginUpdate();
  reader.Read(stream, *g, index);
  g->EndUpdate();
  return g;
}

// The text of the exception the read raises ("" when it succeeds).
template <class Fn>
std::string ErrorOf(Fn&& fn) {
  try {
    fn();
  } catch (const EPixelGraphic& e) {
    return e.what();
  }
  return "";
}

// The text of the exception of class E that `fn` raises ("" when it raises
// none; another class is named as wrong).
template <class E, class Fn>
std::string ErrorOfClass(Fn&& fn) {
  try {
    fn();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("wrong exception class: ") + e.what();
  }
  return "";
}

inline Bytes Write(TFileFormatWriter& writer, TPixelGraphic& g) {
  TMemoryStream stream;
  writer.Write(stream, g);
  return stream.Data();
}

// An image of the given resolution whose pixels come from `pixel(x, y)`
// (palette index or TRGB).
inline std::unique_ptr<TPixelGraphic> MakeImage(int w, int h, TColorResolution res, TPaletteIdent ident,
                                                const std::function<std::uint32_t(int, int)>& pixel) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, res);
  if (res != cr24Bit) g->SetPaletteIdent(ident);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g->SetPixel(x, y, pixel(x, y));
  return g;
}

// Every pixel's colour equal (reports the first difference).
inline ::testing::AssertionResult SameColors(const TPixelGraphic& a, const TPixelGraphic& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << "size " << a.Width() << "x" << a.Height() << " vs " << b.Width() << "x"
                                         << b.Height();
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Colors(x, y) != b.Colors(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << "): " << std::hex << a.Colors(x, y)
                                             << " vs " << b.Colors(x, y);
  return ::testing::AssertionSuccess();
}

// Every raw pixel value equal.
inline ::testing::AssertionResult SamePixels(const TPixelGraphic& a, const TPixelGraphic& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.ColorResolution() != b.ColorResolution())
    return ::testing::AssertionFailure() << "size or resolution differs";
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixels(x, y) != b.Pixels(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << "): " << a.Pixels(x, y) << " vs "
                                             << b.Pixels(x, y);
  return ::testing::AssertionSuccess();
}

// The same for the effects' 24-bit pictures.
inline ::testing::AssertionResult SamePixels(const TFastBMP& a, const TFastBMP& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return ::testing::AssertionFailure() << "size differs";
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Color(x, y) != b.Color(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << "): " << std::hex << a.Color(x, y)
                                             << " vs " << b.Color(x, y);
  return ::testing::AssertionSuccess();
}

// Two files' pictures, as the registry loads them: every raw pixel equal /
// every pixel's colour equal.
inline ::testing::AssertionResult SamePixelsInFiles(const std::string& a, const std::string& b) {
  TPixelGraphic ga, gb;
  ga.LoadFromFile(a);
  gb.LoadFromFile(b);
  return SamePixels(ga, gb);
}
inline ::testing::AssertionResult SameColorsInFiles(const std::string& a, const std::string& b) {
  TPixelGraphic ga, gb;
  ga.LoadFromFile(a);
  gb.LoadFromFile(b);
  return SameColors(ga, gb);
}

// Keeps an engine-wide option and restores it at the end of a test.
template <class T>
class OptionGuard {
 public:
  explicit OptionGuard(T& option) : fOption(option), fSaved(option) {}
  OptionGuard(T& option, T value) : OptionGuard(option) { option = value; }
  ~OptionGuard() { fOption = fSaved; }

 private:
  T& fOption;
  T fSaved;
};

}  // namespace vt
