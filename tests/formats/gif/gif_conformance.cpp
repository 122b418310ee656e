// GIF files of the public suites, every frame of the GIF animations, and GIF
// files written from the suites' pictures read back by three decoders.
#include <gtest/gtest.h>

#include "formats/gif/gif_writer.h"
#include "formats/gif/pggif.h"
#include "support/conformance.h"

namespace fs = std::filesystem;

namespace {

using conf::EndsWith;

// Matches a manifest entry whose format name starts with "GIF" (rfind at position 0 is a prefix
// test), or whose format is "unknown" and whose path ends in ".gif". All three tests here use it
// to pick entries.
bool IsGif(const vt::ManifestEntry& e) {
  return e.format.rfind("GIF", 0) == 0 || (e.format == "unknown" && EndsWith(e.path, ".gif"));
}

// Rules for the shared conformance run: entries are picked by IsGif, and the format is marked
// lossless.
conf::TFormatRules GifRules() {
  conf::TFormatRules r;
  r.name = "GIF";
  r.selects = IsGif;
  r.lossless = true;
  return r;
}

// ------------------------------------------------------------ GIF frames

// giflib's dumps of single-image files: the screen's pixels as RGB triples.
fs::path GiflibDump(const vt::ManifestEntry& e) {
  // The entry's note names the giflib dump after this marker, and everything after the marker is
  // taken as a path relative to the suite's folder. For example, a note ending in "expected RGB:
  // a.rgb" gives TestImagesDir()/suite/a.rgb. A note without the marker gives an empty path, which
  // callers read as "no dump".
  const std::string marker = "expected RGB: ";
  const auto at = e.note.find(marker);
  if (at == std::string::npos) return {};
  return vt::TestImagesDir() / e.suite / e.note.substr(at + marker.size());
}

// Counts the results of one kind of check and keeps one line per failure or skip. Fail also
// reports through ADD_FAILURE, so the test fails but the loop goes on to the next entry. Skip only
// records the reason.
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
    // Index 0 is enough here: the information gives ImageCount, which bounds the frame loop. A
    // file with no information counts as a single failure, and none of its frames is tried.
    if (!GetFileInfoByName(e.FullPath().string(), 0, info, format)) {
      frames.Fail(name + ": no information");
      continue;
    }
    for (int n = 0; n < info.ImageCount; ++n) {
      const std::string frame = name + " [" + std::to_string(n) + "]";
      TPixelGraphic image;
      try {
        // A frame the engine refuses is a failure of that frame only, and the loop goes on with
        // frame n + 1.
        image.LoadFromFileIndexed(e.FullPath().string(), n);
      } catch (const EPixelGraphic& ex) {
        frames.Fail(frame + ": " + ex.what());
        continue;
      }
      conf::TRgbImage reference;
      std::string why;
      // When ImageMagick cannot decode the frame there is nothing to compare against, so the frame
      // counts as skipped, not failed.
      if (!conf::DecodeFrameWithImageMagick(e.FullPath(), n, reference, why)) {
        frames.Skip(frame + ": " + why);
        continue;
      }
      // A tolerance of 0 requires every channel of every pixel to match exactly.
      const std::string diff = conf::ComparePixels(conf::EngineRgb(image), reference, 0);
      if (diff.empty())
        ++frames.passed;
      else
        frames.Fail(frame + ": " + diff);
    }
    const fs::path dump = GiflibDump(e);
    if (dump.empty()) continue;
    // A dump holds the whole painted screen, so only single-image files can be compared with it;
    // animations are recorded as skipped.
    if (info.ImageCount != 1) {
      dumps.Skip(name + ": " + std::to_string(info.ImageCount) + " images painted into one dump");
      continue;
    }
    TPixelGraphic image;
    image.LoadFromFile(e.FullPath().string());
    conf::TRgbImage reference;
    reference.width = image.Width();
    reference.height = image.Height();
    const auto raw = conf::FileBytes(dump);
    reference.rgb.assign(raw.begin(), raw.end());
    // The dump must hold exactly 3 bytes per pixel. For example, a 10x4 image needs 120 bytes, and
    // any other size fails before the pixels are compared.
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
  // Frames and dumps get separate summaries, each with its counts followed by every failure and
  // skip line.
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
    // Flipped before each write, so the first written file is interlaced and the files after it
    // alternate.
    interlaced = !interlaced;
    // Status 4 means the picture has more than 256 colours, which one GIF table cannot hold, so it
    // is a skip. Any other status from a failed write is a failure.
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
    // The expected image is the bitmap with bytes 0 and 2 of each triple swapped, turning its
    // blue-green-red order into the red-green-blue order of TRgbImage.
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
    // Each further decoder runs only while diff is still empty, so the first disagreement is the
    // one reported, prefixed with the decoder's name.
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
