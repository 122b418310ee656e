// GIF, PCX and icon files of the public suites, every frame of the GIF
// animations, and GIF files written from them read back by three decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "conformance.h"
#include "formats/gif/gif_writer.h"
#include "formats/gif/pggif.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool EndsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

int U16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return at + 1 < d.size() ? d[at] | (d[at + 1] << 8) : -1;
}
std::int64_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return at + 3 < d.size() ? std::int64_t{d[at]} | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::int64_t{d[at + 3]} << 24)
                           : -1;
}

bool IsGif(const vt::ManifestEntry& e) {
  return e.format.rfind("GIF", 0) == 0 || (e.format == "unknown" && EndsWith(e.path, ".gif"));
}

// ----------------------------------------------------------------- rules

// PCX files the reader refuses on purpose: palette information other than 1,
// a set reserved byte, layouts other than 1x1, 1x4, 8x1 and 8x3 bits x planes,
// lines shorter than a row, 8-bit files without their 256-colour trailer.
std::string PcxRefusal(const vt::ManifestEntry& e) {
  const auto d = FileBytes(e.FullPath());
  if (d.size() < 128) return "PCX: Unexpected end of file";
  if (U16(d, 68) != 1 || d[64] != 0) return "PCX: Unknown subformat";
  const int bits = d[3], planes = d[65];
  const bool known = (bits == 1 && (planes == 1 || planes == 4)) || (bits == 8 && (planes == 1 || planes == 3));
  if (!known) return "PCX: Unknown subformat";
  const std::int64_t width = std::int64_t{U16(d, 8)} - U16(d, 4) + 1;
  if (U16(d, 66) < (bits == 8 ? width : (width + 7) / 8)) return "PCX: Unknown subformat";
  if (bits == 8 && planes == 1 && (d.size() < 128 + 769 || d[d.size() - 769] != 12)) return "PCX: Unknown subformat";
  return "";
}

// Icons the reader refuses on purpose: cursors (no reader recognises them),
// and a first entry that is not a 1, 4 or 8-bit bitmap of 8 to 64 pixels
// whose declared size matches its layout (24 and 32 bits, PNG entries).
std::string IcoRefusal(const vt::ManifestEntry& e) {
  const auto d = FileBytes(e.FullPath());
  if (U16(d, 0) != 0 || U16(d, 2) != 1 || U16(d, 4) <= 0) return "Unknown file format";
  const int count = U16(d, 4);
  if (static_cast<std::int64_t>(d.size()) < 6 + 16 * count) return "Not an Icon file";
  for (int k = 0; k < count; ++k)
    if (U32(d, 6 + 16 * k + 12) + U32(d, 6 + 16 * k + 8) > static_cast<std::int64_t>(d.size())) return "Not an Icon file";
  const std::int64_t offset = U32(d, 6 + 12), bytes = U32(d, 6 + 8);
  const std::int64_t width = static_cast<std::int32_t>(U32(d, static_cast<std::size_t>(offset) + 4));
  const std::int64_t height = static_cast<std::int32_t>(U32(d, static_cast<std::size_t>(offset) + 8)) / 2;
  const int bitCount = U16(d, static_cast<std::size_t>(offset) + 14);
  if (width < 8 || width > 64 || height < 8 || height > 64) return "Index out of bounds";
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) return "Index out of bounds";
  const std::int64_t layout = 40 + (4 << bitCount) + ((width * bitCount + 31) / 32 * 4) * height + ((width + 31) / 32 * 4) * height;
  return bytes == layout ? "" : "Index out of bounds";
}

conf::TFormatRules GifRules() {
  conf::TFormatRules r;
  r.name = "GIF";
  r.selects = IsGif;
  r.lossless = true;
  return r;
}

conf::TFormatRules PcxRules() {
  conf::TFormatRules r;
  r.name = "PCX";
  r.selects = [](const vt::ManifestEntry& e) { return e.format == "PCX" || EndsWith(e.path, ".pcx"); };
  r.lossless = true;
  r.refusal = PcxRefusal;
  // One-bit files are black and white whatever the header's 16 colours
  // hold; ImageMagick takes the header's first two, Pillow does not.
  r.reference = [](const vt::ManifestEntry& e, conf::TRgbImage& reference, std::string& decoder) {
    const auto d = FileBytes(e.FullPath());
    if (d.size() < 128 || d[3] != 1 || d[65] != 1) return false;
    std::string why;
    decoder = "Pillow";
    return conf::DecodeWithPillow(e.FullPath(), reference, why);
  };
  return r;
}

conf::TFormatRules IcoRules() {
  conf::TFormatRules r;
  r.name = "ICO";
  r.selects = [](const vt::ManifestEntry& e) {
    return e.format == "ICO" || EndsWith(e.path, ".ico") || EndsWith(e.path, ".cur");
  };
  r.lossless = true;
  r.refusal = IcoRefusal;
  return r;
}

// ------------------------------------------------------------ GIF frames

// giflib's dumps of single-image files: the screen's pixels as RGB triples.
fs::path GiflibDump(const vt::ManifestEntry& e) {
  const std::string marker = "expected RGB: ";
  const auto at = e.note.find(marker);
  if (at == std::string::npos) return {};
  return vt::TestImagesDir() / e.suite / e.note.substr(at + marker.size());
}

struct TTally {
  int passed = 0, failed = 0, skipped = 0;
  std::vector<std::string> lines;
  void Fail(const std::string& what) {
    ++failed;
    lines.push_back("FAILED " + what);
    ADD_FAILURE() << what;
  }
  void Skip(const std::string& what) {
    ++skipped;
    lines.push_back("skipped " + what);
  }
  void Print(const char* title) const {
    std::printf("%s: %d passed, %d failed, %d skipped\n", title, passed, failed, skipped);
    for (const auto& l : lines) std::printf("    %s\n", l.c_str());
  }
};

}  // namespace

TEST(Conformance, Gif) { conf::RunConformance(GifRules()); }
TEST(Conformance, Pcx) { conf::RunConformance(PcxRules()); }
TEST(Conformance, Ico) { conf::RunConformance(IcoRules()); }

// Every image of every valid GIF, read as image N, against ImageMagick's
// frame N; single-image files of giflib also against giflib's own dump.
TEST(Conformance, GifEveryFrame) {
  VT_REQUIRE_TEST_IMAGES();
  TTally frames, dumps;
  for (const auto& e : vt::Manifest()) {
    if (!IsGif(e) || e.expected != "valid") continue;
    const std::string name = e.suite + "/" + e.path;
    TFileInfo info;
    std::string format;
    if (!GetFileInfoByName(e.FullPath().string(), 0, info, format)) {
      frames.Fail(name + ": no information");
      continue;
    }
    for (int n = 0; n < info.ImageCount; ++n) {
      const std::string frame = name + " [" + std::to_string(n) + "]";
      TPixelGraphic image;
      try {
        image.LoadFromFileIndexed(e.FullPath().string(), n);
      } catch (const EPixelGraphic& ex) {
        frames.Fail(frame + ": " + ex.what());
        continue;
      }
      conf::TRgbImage reference;
      std::string why;
      if (!conf::DecodeFrameWithImageMagick(e.FullPath(), n, reference, why)) {
        frames.Skip(frame + ": " + why);
        continue;
      }
      const std::string diff = conf::ComparePixels(conf::EngineRgb(image), reference, 0);
      if (diff.empty())
        ++frames.passed;
      else
        frames.Fail(frame + ": " + diff);
    }
    const fs::path dump = GiflibDump(e);
    if (dump.empty()) continue;
    if (info.ImageCount != 1) {
      dumps.Skip(name + ": " + std::to_string(info.ImageCount) + " images painted into one dump");
      continue;
    }
    TPixelGraphic image;
    image.LoadFromFile(e.FullPath().string());
    conf::TRgbImage reference;
    reference.width = image.Width();
    reference.height = image.Height();
    const auto raw = FileBytes(dump);
    reference.rgb.assign(raw.begin(), raw.end());
    if (raw.size() != static_cast<std::size_t>(3 * image.Width() * image.Height())) {
      dumps.Fail(name + ": dump of " + std::to_string(raw.size()) + " bytes for a " + std::to_string(image.Width()) +
                 "x" + std::to_string(image.Height()) + " image");
      continue;
    }
    const std::string diff = conf::ComparePixels(conf::EngineRgb(image), reference, 0);
    if (diff.empty())
      ++dumps.passed;
    else
      dumps.Fail(name + ": " + diff);
  }
  frames.Print("GIF frames against ImageMagick");
  dumps.Print("GIF against giflib's dumps");
}

// The first image of every valid GIF, PCX and icon file written by the GIF
// writer (interlaced every other time) and read back by this system's
// reader, ImageMagick and Pillow.
TEST(Conformance, GifWriterRoundTrip) {
  VT_REQUIRE_TEST_IMAGES();
  vt::TempDir dir;
  TTally tally;
  bool interlaced = false;
  for (const auto& e : vt::Manifest()) {
    if (e.expected != "valid" || !(IsGif(e) || e.format == "PCX" || e.format == "ICO")) continue;
    const std::string name = e.suite + "/" + e.path;
    TPixelGraphic image;
    try {
      image.LoadFromFile(e.FullPath().string());
    } catch (const EPixelGraphic&) {
      continue;  // refused by design; the rules above check the message
    }
    const TBitmap24 bitmap = AssignToBitmap(image);
    const std::string out = dir.File("round.gif");
    interlaced = !interlaced;
    if (!WriteBitmapAsGIF(out, bitmap, interlaced, 0, false)) {
      if (GIFWriteStatus == 4)
        tally.Skip(name + ": more than 256 colours (status 4)");
      else
        tally.Fail(name + ": write failed with status " + std::to_string(GIFWriteStatus));
      continue;
    }
    conf::TRgbImage expected;
    expected.width = bitmap.Width;
    expected.height = bitmap.Height;
    expected.rgb.resize(bitmap.Pixels.size());
    for (std::size_t i = 0; i < bitmap.Pixels.size(); i += 3) {
      expected.rgb[i] = bitmap.Pixels[i + 2];
      expected.rgb[i + 1] = bitmap.Pixels[i + 1];
      expected.rgb[i + 2] = bitmap.Pixels[i];
    }
    TPixelGraphic back;
    back.LoadFromFile(out);
    std::string diff = conf::ComparePixels(conf::EngineRgb(back), expected, 0);
    conf::TRgbImage other;
    std::string why;
    if (diff.empty()) {
      if (!conf::DecodeWithImageMagick(out, other, why))
        diff = "ImageMagick: " + why;
      else if (const std::string d = conf::ComparePixels(other, expected, 0); !d.empty())
        diff = "ImageMagick: " + d;
    }
    if (diff.empty()) {
      if (!conf::DecodeWithPillow(out, other, why))
        diff = "Pillow: " + why;
      else if (const std::string d = conf::ComparePixels(other, expected, 0); !d.empty())
        diff = "Pillow: " + d;
    }
    if (diff.empty())
      ++tally.passed;
    else
      tally.Fail(name + (interlaced ? " (interlaced)" : "") + ": " + diff);
  }
  tally.Print("GIF writer round trips");
}
