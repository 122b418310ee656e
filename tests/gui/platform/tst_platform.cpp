// The platform layer: clipboard glue, engine warnings from any thread, the
// busy cursor, the LED and status panels, and failures in event handlers.
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <thread>

#include "gui_test_main.h"
#include "platform/clipboard_glue.h"
#include "platform/media_backend.h"
#include "platform/menu_state.h"
#include "platform/paths.h"
#include "platform/window_place.h"
#include "platform/guard.h"
#include "platform/hour_glass.h"
#include "platform/led.h"
#include "platform/message_box.h"
#include "platform/status_panels.h"
#include "platform/warning_box.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores v little-endian at byte offset `at`; the caller must have sized b already. For example,
// 40 at offset 0 gives bytes 40, 0, 0, 0.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// A packed DIB: 40-byte header, `palette` entries (RGB), rows bottom-up.
Bytes Dib(int width, int height, int bits, const std::vector<QRgb>& palette, const std::vector<Bytes>& rowsTopDown,
          std::uint32_t compression = 0) {
  // Each row is rounded up to a whole number of 4-byte words. Width 3 at 24 bits gives (72 + 31) /
  // 32 = 3 words, so 12 bytes. Width 10 at 1 bit gives 1 word, so 4 bytes.
  const std::size_t stride = std::size_t(((width * bits + 31) / 32) * 4);
  // The buffer starts zeroed, so row padding and every header field not set below stay 0. A
  // negative height marks top-down rows, so only its magnitude sizes the pixel area.
  Bytes dib(40 + palette.size() * 4 + stride * std::size_t(std::abs(height)), 0);
  Put32(dib, 0, 40);
  Put32(dib, 4, std::uint32_t(width));
  Put32(dib, 8, std::uint32_t(height));
  // Planes is set to 1 and the depth goes in the low byte at offset 14. The high bytes of both
  // 16-bit fields rely on the zero fill.
  dib[12] = 1;
  dib[14] = std::uint8_t(bits);
  Put32(dib, 16, compression);
  // Offset 32 holds the palette count, so the palette's length is stated outright rather than
  // implied by the depth.
  Put32(dib, 32, std::uint32_t(palette.size()));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Palette entries are stored blue, green, red, with the fourth byte left 0.
    dib[40 + 4 * i] = std::uint8_t(qBlue(palette[i]));
    dib[41 + 4 * i] = std::uint8_t(qGreen(palette[i]));
    dib[42 + 4 * i] = std::uint8_t(qRed(palette[i]));
  }
  const std::size_t bitsAt = 40 + palette.size() * 4;
  const int rows = std::abs(height);
  for (int y = 0; y < rows; ++y) {
    // With a positive height the top row is stored last. With height 2, row y = 0 lands in stored
    // row 1. A negative height keeps the given order.
    const int stored = height > 0 ? rows - 1 - y : y;
    // Rows are copied as given, with no packing. The caller passes bytes already in the target
    // depth and no longer than the stride; the rest of the row stays zero.
    std::copy(rowsTopDown[std::size_t(y)].begin(), rowsTopDown[std::size_t(y)].end(),
              dib.begin() + std::ptrdiff_t(bitsAt + stride * std::size_t(stored)));
  }
  return dib;
}

// Records the kind as well as the text of each message shown while it lives. The destructor puts
// back the sink that was there before, so recorders can nest.
struct TMessages {
  QList<QPair<TMessageKind, QString>> shown;
  TMessageSink previous;
  TMessages() {
    previous = SetMessageSink([this](TMessageKind kind, const QString& text) { shown.append({kind, text}); });
  }
  ~TMessages() { SetMessageSink(previous); }
};

// Only QEvent::User throws; every other event goes to QObject's own handling.
class TThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
    return QObject::event(e);
  }
};

}  // namespace

class TestPlatform : public QObject {
  Q_OBJECT
 private slots:
  // Any bytes make a name that comes back byte for byte; valid UTF-8 reads
  // as the text it is, other bytes show as replacement characters.
  void fileNamesRoundTripTheirBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("/tmp/a.jpg") << QStringLiteral("/tmp/a.jpg");
    QTest::newRow("utf-8") << QByteArray("/tmp/caf\xc3\xa9.jpg") << QStringLiteral("/tmp/caf\u00e9.jpg");
    // A lone byte that is not valid UTF-8 must still come back unchanged through EncodeFileName,
    // while it shows as one replacement character.
    QTest::newRow("latin-1") << QByteArray("/tmp/caf\xe9.jpg") << QStringLiteral("/tmp/caf\uFFFD.jpg");
    QTest::newRow("cut sequence") << QByteArray("\xe2\x82") << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    QTest::newRow("emoji") << QByteArray("\xf0\x9f\x98\x80.png") << QString::fromUtf8("\xf0\x9f\x98\x80.png");
    QTest::newRow("all high bytes") << QByteArray("\x80\xff") << QStringLiteral("\uFFFD\uFFFD");
  }
  // The byte round trip must hold for every row, even where the displayed text loses information.
  void fileNamesRoundTripTheirBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString name = DecodeFileName(bytes);
    QCOMPARE(EncodeFileName(name), bytes);
    QCOMPARE(DisplayFileName(name), shown);
  }

  void windowsStayInsideTheArea_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("inside stays") << QRect(100, 100, 640, 560) << screen << QRect(100, 100, 640, 560);
    // Both edges are pulled back by the overshoot: x = 1024 - 640 = 384 and y = 768 - 560 = 208.
    // The size is kept.
    QTest::newRow("off the right and bottom") << QRect(900, 700, 640, 560) << screen << QRect(384, 208, 640, 560);
    QTest::newRow("off the left and top") << QRect(-50, -20, 640, 560) << screen << QRect(0, 0, 640, 560);
    // A window bigger than the area takes the area's own rectangle.
    QTest::newRow("larger than the area") << QRect(10, 10, 1200, 900) << screen << screen;
    QTest::newRow("area with an offset") << QRect(0, 0, 100, 100) << QRect(1024, 30, 800, 600)
                                         << QRect(1024, 30, 100, 100);
    // An empty area leaves the window where it is, even partly off screen.
    QTest::newRow("no area") << QRect(-5, -5, 10, 10) << QRect() << QRect(-5, -5, 10, 10);
  }
  void windowsStayInsideTheArea() {
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    QCOMPARE(KeepInside(window, area), placed);
  }

  void submenusWithoutEnabledEntriesAreDisabled() {
    QMenu menu;
    QMenu* none = menu.addMenu(QStringLiteral("none"));
    none->addAction(QStringLiteral("a"))->setEnabled(false);
    none->addSeparator();
    none->addAction(QStringLiteral("b"))->setEnabled(false);
    QMenu* some = menu.addMenu(QStringLiteral("some"));
    some->addAction(QStringLiteral("a"))->setEnabled(false);
    some->addAction(QStringLiteral("b"));
    QMenu* outer = menu.addMenu(QStringLiteral("outer"));
    outer->addMenu(QStringLiteral("empty inner"));
    // A separator does not count as an enabled entry, which is why `none` must end up disabled.
    DisableEmptySubmenus(&menu);
    QVERIFY(!none->menuAction()->isEnabled());
    QVERIFY(some->menuAction()->isEnabled());
    QVERIFY(!outer->menuAction()->isEnabled());  // its only entry is a submenu with nothing in it
  }

  // Without GStreamer's elements no player may be made (the toolkit's player
  // crashes while being constructed); FFmpeg takes over where installed.
  void mediaBackendChoice_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("gstreamerWorks");
    QTest::addColumn<bool>("ffmpegInstalled");
    QTest::addColumn<int>("backend");
    const int none = int(TMediaBackend::None), gst = int(TMediaBackend::GStreamer),
              ffmpeg = int(TMediaBackend::FFmpeg), other = int(TMediaBackend::Other);
    QTest::newRow("default, all there") << QString() << true << true << gst;
    QTest::newRow("default, plugins missing") << QString() << false << true << ffmpeg;
    QTest::newRow("default, nothing works") << QString() << false << false << none;
    // An explicit GStreamer request never falls back to FFmpeg: with the plugins missing the
    // result is None.
    QTest::newRow("gstreamer asked, plugins missing") << QStringLiteral("gstreamer") << false << true << none;
    QTest::newRow("gstreamer asked, works") << QStringLiteral("gstreamer") << true << false << gst;
    QTest::newRow("ffmpeg asked") << QStringLiteral("ffmpeg") << true << true << ffmpeg;
    QTest::newRow("ffmpeg asked, missing") << QStringLiteral("ffmpeg") << true << false << none;
    // A name other than the two known backends maps to Other, whatever the two flags say.
    QTest::newRow("another asked") << QStringLiteral("android") << false << false << other;
  }
  void mediaBackendChoice() {
    QFETCH(QString, requested);
    QFETCH(bool, gstreamerWorks);
    QFETCH(bool, ffmpegInstalled);
    QFETCH(int, backend);
    QCOMPARE(int(ChooseMediaBackend(requested, gstreamerWorks, ffmpegInstalled)), backend);
  }

  // Each depth reads to the same pixels: rows bottom-up, padded to 4 bytes.
  void packedDibToImage_data() {
    QTest::addColumn<QByteArray>("dib");
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    // Turns a byte vector into the QByteArray column type without changing its bytes.
    auto bytes = [](const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); };
    // Top row: red green blue; bottom row: white red green.
    QTest::newRow("24 bit") << bytes(Dib(3, 2, 24, {}, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 255, 0, 255, 0}}));
    // The same rows with a negative height are stored top-down and must decode to the same
    // picture.
    QTest::newRow("24 bit top-down")
        << bytes(Dib(3, -2, 24, {}, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 255, 0, 255, 0}}));
    QTest::newRow("8 bit") << bytes(Dib(3, 2, 8, {red, green, blue, white}, {{0, 1, 2}, {3, 0, 1}}));
    // Two pixels per byte, high nibble first. 0x01, 0x20 gives indices 0, 1, 2 with the last
    // nibble as padding, so red, green, blue.
    QTest::newRow("4 bit") << bytes(Dib(3, 2, 4, {red, green, blue, white}, {{0x01, 0x20}, {0x30, 0x10}}));
    // Each pixel takes four bytes, blue, green, red, then an unused byte. Rows are 12 bytes, so
    // they need no padding.
    QTest::newRow("32 bit") << bytes(Dib(3, 2, 32, {}, {{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0},
                                                        {255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}}));
  }
  void packedDibToImage() {
    QFETCH(QByteArray, dib);
    // Every depth in the data rows must decode to the same 3 by 2 picture.
    const QImage image = PackedDibToImage(reinterpret_cast<const std::uint8_t*>(dib.constData()), std::size_t(dib.size()));
    QCOMPARE(image.size(), QSize(3, 2));
    const QRgb expected[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                 {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) QCOMPARE(image.pixel(x, y), expected[y][x]);
  }

  void oneBitDibUsesItsPalette() {
    // Width 10 at 1 bit needs two data bytes, padded to a 4-byte stride. Bits read from the high
    // end: 1, 0, 1, then zeros, and the tenth pixel is the second byte's bit 6. Index 1 of the
    // palette is yellow.
    const Bytes dib = Dib(10, 1, 1, {qRgb(0, 0, 0), qRgb(255, 255, 0)}, {{0b10100000, 0b01000000}});
    const QImage image = PackedDibToImage(dib.data(), dib.size());
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 0));
    QCOMPARE(image.pixel(1, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(2, 0), qRgb(255, 255, 0));
    QCOMPARE(image.pixel(9, 0), qRgb(255, 255, 0));
  }

  // Clipboard data comes from other programs: nothing malformed is read.
  void malformedDibsAreRefused_data() {
    QTest::addColumn<int>("damage");
    QTest::newRow("short header") << 0;
    QTest::newRow("zero width") << 1;
    QTest::newRow("pixels cut short") << 2;
    QTest::newRow("palette past the end") << 3;
    QTest::newRow("4-bit run lengths in an 8-bit picture") << 4;
    QTest::newRow("odd depth") << 5;
    QTest::newRow("header size beyond data") << 6;
    QTest::newRow("huge size") << 7;
  }
  void malformedDibsAreRefused() {
    QFETCH(int, damage);
    // The base case is a valid 56-byte DIB: a 40-byte header, 8 palette bytes and two 4-byte rows.
    // Each case below damages one thing.
    Bytes dib = Dib(3, 2, 8, {qRgb(1, 2, 3), qRgb(4, 5, 6)}, {{0, 1, 0}, {1, 0, 1}});
    switch (damage) {
      case 0: dib.resize(30); break;
      case 1: Put32(dib, 4, 0); break;
      case 2: dib.pop_back(); break;
      // A count of 200 entries claims 800 palette bytes, far past the 56 that exist.
      case 3: Put32(dib, 32, 200); break;
      // Compression value 2 is declared on a picture whose depth is 8.
      case 4: Put32(dib, 16, 2); break;
      case 5: dib[14] = 7; break;
      case 6: Put32(dib, 0, 4000); break;
      // 60000 by 60000 pixels is larger than any buffer the data could back.
      case 7: Put32(dib, 4, 60000); Put32(dib, 8, 60000); break;
    }
    // Decoding and putting on the clipboard must both refuse the same damaged input.
    QVERIFY(PackedDibToImage(dib.data(), dib.size()).isNull());
    QVERIFY(!PutPackedDibOnClipboard(dib));
  }

  void clipboardCarriesImageAndBmp() {
    const Bytes dib = Dib(3, 2, 8, {qRgb(10, 20, 30), qRgb(200, 100, 50)}, {{0, 1, 0}, {1, 0, 1}});
    QVERIFY(PutPackedDibOnClipboard(dib));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasImage());
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    // Pixel (1, 0) is palette index 1 and pixel (1, 1) is index 0. This shows the stored bottom-up
    // rows were read back in the right order.
    QCOMPARE(image.pixel(1, 0), qRgb(200, 100, 50));
    QCOMPARE(image.pixel(1, 1), qRgb(10, 20, 30));
    const QByteArray bmp = mime->data(QStringLiteral("image/bmp"));
    QVERIFY(bmp.startsWith("BM"));
    // A BMP file other programs can read: Qt's own reader agrees.
    QImage decoded;
    QVERIFY(decoded.loadFromData(bmp, "BMP"));
    // The pasted image must match the decoded BMP in RGB32, so the BMP carries the same pixels as
    // the image data.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), image);
    // Our paste gets the very DIB back, palette and all.
    QVERIFY(PackedDibFromClipboard() == dib);
  }

  void foreignImagePastesAs24BitDib() {
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(qRgb(9, 8, 7));
    image.setPixel(4, 2, qRgb(250, 1, 2));
    QGuiApplication::clipboard()->setImage(image);
    const Bytes dib = PackedDibFromClipboard();
    // There is no palette, and 5 pixels at 3 bytes make 15 bytes per row, rounded to 16, for 3
    // rows.
    QCOMPARE(dib.size(), std::size_t(40 + 16 * 3));  // rows of 15 bytes padded to 16
    QCOMPARE(int(dib[14]), 24);
    const QImage back = PackedDibToImage(dib.data(), dib.size());
    QCOMPARE(back.pixel(0, 0), qRgb(9, 8, 7));
    QCOMPARE(back.pixel(4, 2), qRgb(250, 1, 2));
    // After the clipboard is cleared, a paste yields an empty vector rather than a stale DIB.
    QGuiApplication::clipboard()->clear();
    QVERIFY(PackedDibFromClipboard().empty());
  }

  // A warning raised on a worker waits for the box on the GUI thread and
  // gets its answer.
  void warningFromWorkerIsAskedOnTheGuiThread() {
    // The presenter always answers Cancel, while the worker's variable starts at OK. Finding
    // Cancel afterwards proves the presenter's answer reached the worker.
    QThread* boxThread = nullptr;
    std::string seen;
    TWarningPresenter previous = SetWarningPresenter([&](const std::string& caption, const std::string& text, TWarningButtons buttons) {
      boxThread = QThread::currentThread();
      seen = caption + "|" + text + "|" + (buttons == TWarningButtons::OKCancel ? "okcancel" : "ok");
      return TWarningAnswer::Cancel;
    });
    InstallWarningBox();
    std::atomic<bool> done{false};
    TWarningAnswer answer = TWarningAnswer::OK;
    std::thread worker([&] {
      answer = Warning("Warning", "Colour resolution changes", TWarningButtons::OKCancel);
      done = true;
    });
    // QTRY_VERIFY keeps processing events on this thread, which lets the GUI thread serve the
    // worker's request. A plain wait would leave it blocked.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 5000);
    // The thread is joined before its results are read, so answer and seen are no longer written
    // concurrently.
    worker.join();
    QCOMPARE(answer, TWarningAnswer::Cancel);
    QCOMPARE(boxThread, QThread::currentThread());
    QCOMPARE(seen, std::string("Warning|Colour resolution changes|okcancel"));
    // On the GUI thread itself the box is asked directly.
    QCOMPARE(Warning("W", "direct", TWarningButtons::OK), TWarningAnswer::Cancel);
    // The presenter and handler are put back so later tests do not use this test's answers.
    SetWarningPresenter(previous);
    SetWarningHandler({});
  }

  // No override cursor may be set beforehand, or the final check would prove nothing.
  void hourGlassComesBackAfterAFailure() {
    QVERIFY(!QGuiApplication::overrideCursor());
    try {
      THourGlass outer;
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
      {
        THourGlass inner;
      }
      // Ending the inner hour glass must leave the outer one's wait cursor in place.
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
      throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    // Unwinding through the exception must restore the cursor to none.
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void ledShowsItsTwoColours() {
    TALed led;
    QVERIFY(!led.Lit());
    // Unlit is dark red (128) and lit is full red (255).
    QCOMPARE(led.CurrentColor(), QColor(128, 0, 0));
    led.SetLit(true);
    QCOMPARE(led.CurrentColor(), QColor(255, 0, 0));
    led.resize(14, 14);
    const QImage on = led.grab().toImage();
    // A pixel inside the 14 by 14 LED is sampled from the painted widget, not only the colour
    // property.
    QCOMPARE(QColor(on.pixel(7, 9)).red() > 200, true);
    led.SetLit(false);
    const QImage off = led.grab().toImage();
    QVERIFY(QColor(off.pixel(7, 9)).red() < 200);
  }

  void statusPanelsKeepTheirWidths() {
    TStatusPanels bar;
    auto* content = new QLabel(QStringLiteral("*"));
    // Panels are numbered in the order they are added, starting at 0.
    QCOMPARE(bar.AddWidgetPanel(25, content), 0);
    QCOMPARE(bar.AddTextPanel(60, Qt::AlignCenter), 1);
    QCOMPARE(bar.AddProgressPanel(100), 2);
    bar.resize(600, 20);
    bar.show();
    bar.SetPanelText(1, QStringLiteral("12K"));
    // Text given to a progress panel is dropped: PanelText stays empty.
    bar.SetPanelText(2, QStringLiteral("ignored"));
    QCOMPARE(bar.PanelText(1), QStringLiteral("12K"));
    QCOMPARE(bar.PanelText(2), QString());
    QVERIFY(bar.Progress(2));
    // Progress returns the bar only for a progress panel, and null for the text panel.
    QVERIFY(!bar.Progress(1));
    // Each panel keeps its requested width even though the bar is 600 wide.
    QCOMPARE(bar.Panel(0)->width(), 25);
    QCOMPARE(bar.Panel(1)->width(), 60);
    QCOMPARE(bar.Panel(2)->width(), 100);
    QVERIFY(bar.Panel(0)->geometry().right() < bar.Panel(1)->geometry().left());
    // An index past the last panel yields null rather than failing.
    QCOMPARE(bar.Panel(5), nullptr);
  }

  void guardsDropOrShowFailures() {
    TMessages messages;
    // RunIgnoringErrors swallows the exception without showing anything.
    RunIgnoringErrors([] { throw std::runtime_error("dropped"); });
    QVERIFY(messages.shown.isEmpty());
    RunShowingErrors([] { throw std::runtime_error("I/O error"); });
    RunShowingMessage([] { throw 42; }, QStringLiteral("Error sorting items"));
    // An exception that is not a standard exception is shown as "Unknown error". RunShowingMessage
    // instead shows its own text in place of whatever was thrown.
    RunShowingErrors([] { throw 42; });
    QCOMPARE(messages.shown.size(), 3);
    QCOMPARE(messages.shown[0].first, TMessageKind::Error);
    QCOMPARE(messages.shown[0].second, QStringLiteral("I/O error"));
    QCOMPARE(messages.shown[1].second, QStringLiteral("Error sorting items"));
    QCOMPARE(messages.shown[2].second, QStringLiteral("Unknown error"));
  }

  // A handler that lets an exception out does not end the program: the
  // application shows it and goes on delivering events.
  void uncaughtHandlerFailureIsShown() {
    TMessages messages;
    TThrowingObject target;
    QEvent event(QEvent::User);
    // The exception does not escape sendEvent; the event counts as not handled.
    QCOMPARE(QCoreApplication::sendEvent(&target, &event), false);
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Both the sent and the posted event produce a message, each with the exception's text.
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown[0].second, QStringLiteral("handler failed"));
    QTimer later;
    bool fired = false;
    connect(&later, &QTimer::timeout, this, [&] { fired = true; });
    // A timer that still fires shows the event loop keeps running after the failures.
    later.start(1);
    QTRY_VERIFY(fired);
  }
};

// The test runs with HOME and the XDG folders in a fresh temporary folder.
VISTAMO_GUI_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
