// Conformance against the public test suites (../shared/testimages).
//
// Each format adds one file beside its other tests with its rules and one test:
//
//   // tests/formats/png/png_conformance.cpp
//   static conf::TFormatRules PngRules() {
//     conf::TFormatRules r;
//     r.name = "PNG";
//     r.selects = [](const vt::ManifestEntry& e) { return e.format.rfind("PNG", 0) == 0; };
//     r.lossless = true;
//     r.refusal = [](const vt::ManifestEntry& e) -> std::string { ... };  // optional
//     return r;
//   }
//   TEST(Conformance, Png) { conf::RunConformance(PngRules()); }
//
// What is checked for every selected MANIFEST line, by its `expected` column:
//   valid               loads; for lossless formats the pixels equal the
//                       reference (the suite's own rendering where MANIFEST
//                       names one with "ref: ...", else an independent decoder);
//                       a file the engine refuses by design (rules.refusal) must
//                       end in exactly that message and counts as skipped;
//   invalid, invalid-must-error
//                       an engine exception or a clean (partial) image;
//   questionable, robustness
//                       anything but a crash or a foreign exception.
// A summary per suite is printed: passed / failed / skipped, with reasons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PGraphic.h"
#include "support/test_support.h"

namespace conf {

// 8-bit RGB pixels, rows top-down.
struct TRgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // Pixels a reference leaves transparent (nothing decoded there: skipped
  // run-length pixels, bad indices); not compared. Empty: none.
  std::vector<bool> transparent;
};

struct TFormatRules {
  std::string name;  // "BMP"
  std::function<bool(const vt::ManifestEntry&)> selects;
  bool lossless = true;
  // For a file the engine refuses on purpose: the message the load must end
  // with (a prefix of the exception text). Empty: the file must load.
  std::function<std::string(const vt::ManifestEntry&)> refusal;
  // Largest difference per channel accepted against the reference.
  std::function<int(const vt::ManifestEntry&)> tolerance;
  // Explains a pixel difference the engine makes on purpose (returns why), or
  // "" when the difference is a fault.
  std::function<std::string(const TPixelGraphic& image, const TRgbImage& actual, const TRgbImage& reference)>
      explainDifference;
  // Chooses another reference decoder for a file where the default one reads
  // it differently from the format's definition: fills `reference` and names
  // the decoder in `decoder`; false keeps the default.
  std::function<bool(const vt::ManifestEntry&, TRgbImage& reference, std::string& decoder)> reference;
  // Runs before each load (engine-wide options for the format).
  std::function<void()> prepare;
  // Makes every reference itself, from the file and the loaded image (another
  // decoder, the suite's expected values, composed onto the background the
  // image was loaded with); false with `why` when it cannot. Replaces all of
  // the above choices of reference when set.
  std::function<bool(const vt::ManifestEntry&, const TPixelGraphic& image, TRgbImage& out, std::string& why)>
      ownReference;
};

// The engine's picture as RGB: paletted pixels through the colour table the
// image is drawn with.
TRgbImage EngineRgb(const TPixelGraphic& image);

// Reference pixels of `file` decoded by ImageMagick (first frame); false and
// `why` when none can be made.
bool DecodeWithImageMagick(const std::filesystem::path& file, TRgbImage& out, std::string& why);

// Frame `index` of a multi-image file at its own size (not composed on the
// canvas), decoded by ImageMagick.
bool DecodeFrameWithImageMagick(const std::filesystem::path& file, int index, TRgbImage& out, std::string& why);

// The same with Pillow (/usr/bin/python3), for what ImageMagick refuses.
bool DecodeWithPillow(const std::filesystem::path& file, TRgbImage& out, std::string& why);

// The reference named in the MANIFEST note ("ref: html/x.png"), or empty.
std::filesystem::path NamedReference(const vt::ManifestEntry& entry);

// Compares; "" when equal within `tolerance`, else where and how they differ.
std::string ComparePixels(const TRgbImage& actual, const TRgbImage& expected, int tolerance);

// Checks every selected MANIFEST line, prints the summary and records a test
// failure for each file that does not conform. Skips when the suites are absent.
void RunConformance(const TFormatRules& rules);

// ------------------------------------------------ helpers of the rules

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file);
std::string FileText(const std::filesystem::path& file);
// `s` ends with `tail` (given in lower case), ignoring the case of `s`.
bool EndsWith(const std::string& s, const std::string& tail);
// Little-endian values at `at`; -1 past the end.
int U16(const std::vector<std::uint8_t>& d, std::size_t at);
std::int64_t U32(const std::vector<std::uint8_t>& d, std::size_t at);

// Pillow's pixels as the reference (a TFormatRules::reference), where
// ImageMagick reads a format differently from its definition.
bool PillowReference(const vt::ManifestEntry& e, TRgbImage& reference, std::string& decoder);

// ------------------------------------- writers' output, read back twice

// A PNM of any variant (as netpbm and Pillow write them) as RGB, from `pos`.
bool ParseAnyPnm(const std::string& data, std::size_t& pos, TRgbImage& out);
// Pillow's reading of frame `frame` of `file`.
bool PillowFrame(const std::string& file, int frame, TRgbImage& out);
// netpbm's reading (tifftopnm, tgatoppm, or the PNM itself).
bool NetpbmRead(const std::string& file, TRgbImage& out);
// Python with Pillow, ImageMagick and the netpbm readers are installed.
bool HaveDecoders();

struct TWrittenCase {
  std::string name;
  TColorResolution res;
  TPaletteIdent ident;
};

// An image at a resolution and palette kind, with every palette entry used.
std::unique_ptr<TPixelGraphic> WriterSample(const TWrittenCase& c, int w = 67, int h = 23);

// Saves through the registry, reads back with the engine and with every
// independent decoder that knows the format; all must give the image's colours
// (ImageMagick within `magickTolerance`; below 0: not asked).
void CheckWritten(TPixelGraphic& g, const std::string& file, bool pillow, bool netpbm, int magickTolerance,
                  const std::string& what);

}  // namespace conf
