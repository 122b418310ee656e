// Frames as scanners deliver them turned into one picture: RGB, gray of 8 and
// 16 bits, 1-bit line art, the three frames of a three-pass scanner, frames
// of unknown length, and the formats and sizes that are refused.
#include <QtTest>
#include <cstring>

#include "gui_test_main.h"
#include "platform/scan_frames.h"

namespace {

// Feeds each frame through BeginFrame, AddData and EndFrame in that order and stops at the first
// failure. AddData reports no error text, so this helper writes "overflow" itself. The picture is
// taken only after the last frame.
std::unique_ptr<TPixelGraphic> Assemble(const std::vector<std::pair<TScanFrameFormat, std::vector<std::uint8_t>>>& frames,
                                        QString* error) {
  TScanAssembler a;
  for (const auto& [format, data] : frames) {
    if (!a.BeginFrame(format, error)) return nullptr;
    if (!a.AddData(data.data(), data.size())) {
      *error = QStringLiteral("overflow");
      return nullptr;
    }
    if (!a.EndFrame(error)) return nullptr;
  }
  return a.Take();
}

// Copies the 16-bit values as raw bytes in the machine's own byte order, as a scanner's 16-bit
// data would arrive.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> values) {
  std::vector<std::uint8_t> out(values.size() * 2);
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

}  // namespace

class TestScanFrames : public QObject {
  Q_OBJECT
 private slots:
  void framesMakeTheirPicture() {
    using K = TScanFrameKind;
    struct TCase {
      const char* name;
      std::vector<std::pair<TScanFrameFormat, std::vector<std::uint8_t>>> frames;
      int width, height;
      TColorResolution resolution;
      std::vector<std::tuple<int, int, TRGB>> pixels;
    };
    const std::vector<TCase> cases = {
        {"rgb, padded lines",
         {{{K::RGB, true, 8, 2, 2, 8}, {10, 20, 30, 40, 50, 60, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}}},
         2, 2, cr24Bit, {{0, 0, RGBOf(10, 20, 30)}, {1, 0, RGBOf(40, 50, 60)}, {1, 1, RGBOf(4, 5, 6)}}},
        {"gray",
         {{{K::Gray, true, 3, 3, 1, 8}, {0, 128, 255}}},
         3, 1, cr8Bit, {{0, 0, RGBOf(0, 0, 0)}, {1, 0, RGBOf(128, 128, 128)}, {2, 0, RGBOf(255, 255, 255)}}},
        {"gray 16 bit keeps the high byte",
         {{{K::Gray, true, 4, 2, 1, 16}, Words({0x12FF, 0xAB01})}},
         2, 1, cr8Bit, {{0, 0, RGBOf(0x12, 0x12, 0x12)}, {1, 0, RGBOf(0xAB, 0xAB, 0xAB)}}},
        {"rgb 16 bit",
         {{{K::RGB, true, 6, 1, 1, 16}, Words({0xFF00, 0x8000, 0x0100})}},
         1, 1, cr24Bit, {{0, 0, RGBOf(0xFF, 0x80, 0x01)}}},
        {"line art, set bits black",
         {{{K::Gray, true, 2, 10, 2, 1}, {0b10100000, 0b01000000, 0b00000000, 0b11000000}}},
         10, 2, cr1Bit,
         {{0, 0, RGBOf(0, 0, 0)}, {1, 0, RGBOf(255, 255, 255)}, {9, 0, RGBOf(0, 0, 0)}, {8, 1, RGBOf(0, 0, 0)},
          {0, 1, RGBOf(255, 255, 255)}}},
        {"three passes in any order",
         {{{K::Blue, false, 2, 2, 1, 8}, {3, 6}},
          {{K::Red, false, 2, 2, 1, 8}, {1, 4}},
          {{K::Green, true, 2, 2, 1, 8}, {2, 5}}},
         2, 1, cr24Bit, {{0, 0, RGBOf(1, 2, 3)}, {1, 0, RGBOf(4, 5, 6)}}},
        {"lines not known before the end",
         {{{K::Gray, true, 2, 2, -1, 8}, {7, 8, 9, 10, 11, 12}}},
         2, 3, cr8Bit, {{0, 2, RGBOf(11, 11, 11)}}},
    };
    for (const TCase& c : cases) {
      QString error;
      auto g = Assemble(c.frames, &error);
      // Every failure message names the case, and the assembler's error if there is one.
      QVERIFY2(g, qPrintable(QString::fromLatin1(c.name) + ": " + error));
      QCOMPARE(g->Width(), c.width);
      QCOMPARE(g->Height(), c.height);
      QCOMPARE(g->ColorResolution(), c.resolution);
      for (const auto& [x, y, colour] : c.pixels)
        QVERIFY2(g->Colors(x, y) == colour, qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name).arg(x).arg(y)));
    }
  }

  void badFramesAreRefused() {
    using K = TScanFrameKind;
    const struct {
      const char* name;
      std::vector<std::pair<TScanFrameFormat, std::vector<std::uint8_t>>> frames;
    } cases[] = {
        {"depth 4", {{{K::Gray, true, 1, 2, 1, 4}, {0}}}},
        {"colour line art", {{{K::RGB, true, 1, 2, 1, 1}, {0}}}},
        {"line shorter than its pixels", {{{K::RGB, true, 5, 2, 1, 8}, {0, 0, 0, 0, 0}}}},
        {"no pixels", {{{K::Gray, true, 0, 0, 1, 8}, {}}}},
        {"beyond the pixel cap", {{{K::RGB, true, 3 * 100000, 100000, 100000, 8}, {}}}},
        {"short data", {{{K::Gray, true, 2, 2, 2, 8}, {1, 2, 3}}}},
        {"more data than announced", {{{K::Gray, true, 2, 2, 1, 8}, {1, 2, 3}}}},
        {"passes of different sizes", {{{K::Red, false, 2, 2, 1, 8}, {1, 2}}, {{K::Green, true, 3, 3, 1, 8}, {1, 2, 3}}}},
    };
    for (const auto& c : cases) {
      QString error;
      // Each refused case must also leave a non-empty error, so a refusal is never silent.
      QVERIFY2(!Assemble(c.frames, &error), c.name);
      QVERIFY2(!error.isEmpty(), c.name);
    }
  }
};

VISTAMO_GUI_TEST_MAIN(TestScanFrames)
#include "tst_scan_frames.moc"
