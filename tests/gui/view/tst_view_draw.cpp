// Drawing engine images through QPainter (every colour resolution, scaled,
// mirrored, only the visible part), printing to PDF, and drawing into an
// engine image through its canvas.
#include <QPainter>
#include <QPrinter>

#include "gui_test_main.h"
#include "view/graphic_draw.h"
#include "view/graphic_print.h"
#include "platform/graphic_qimage.h"
#include "view/pg_canvas.h"

// Registering TColorResolution as a metatype lets it be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(TColorResolution)

namespace {

// Derives a palette colour from the index alone, so expected colours can be recomputed later; for
// example, index 4 gives RGBOf(60, 215, 148).
TRGB PaletteColour(int i) { return RGBOf(i * 15, 255 - i * 10, (i * 37) & 255); }

// 5 x 3 pixels, each a different colour (as far as the resolution allows).
std::unique_ptr<TPixelGraphic> Sample(TColorResolution res, int w = 5, int h = 3) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, res);
  // A 24-bit graphic gets no palette and its pixels hold RGB values. Every other resolution gets a
  // full table of ColorTableSize entries.
  const int n = res == cr24Bit ? 0 : ColorTableSize(res);
  if (n > 0) {
    g->SetPaletteCount(n);
    for (int i = 0; i < n; ++i) g->SetPaletteEntry(i, PaletteColour(i));
  }
  // Paletted pixels take index (x + y * w) % n, so neighbours differ whenever n is at least 2.
  // Pixel (2,1) of a 5-wide 24-bit sample becomes RGBOf(80, 90, 40).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      g->SetPixel(x, y, n > 0 ? std::uint32_t((x + y * w) % n) : RGBOf(x * 40, y * 90, (x * y * 20) & 255));
  return g;
}

// QImage::pixel on Format_RGB32 reports an opaque alpha, and qRgb also builds an opaque value, so
// the two compare equal when the channels match.
QRgb ToQRgb(TRGB c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// Counts the occurrences of the text in the PDF bytes.
int CountOf(const QByteArray& data, const char* what) { return data.count(what); }

}  // namespace

// fDir is a temporary directory that holds the PDF written by printsOnePageToPdf. It goes away
// together with the test object.
class TestViewDraw : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

 private slots:
  // Each resolution runs five placements: 1:1, tripled, doubled and mirrored across, doubled and
  // mirrored down, and a half turn at 1:1. Row names start from BitCount, for example "8 bit x3".
  void drawsEveryResolution_data() {
    QTest::addColumn<TColorResolution>("res");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("mirrorH");
    QTest::addColumn<bool>("mirrorV");
    for (TColorResolution res : {cr1Bit, cr4Bit, cr8Bit, cr24Bit}) {
      const QByteArray name = QByteArray::number(BitCount(res)) + " bit";
      QTest::newRow(name + " 1:1") << res << 1 << false << false;
      QTest::newRow(name + " x3") << res << 3 << false << false;
      QTest::newRow(name + " x2 mirrored across") << res << 2 << true << false;
      QTest::newRow(name + " x2 mirrored down") << res << 2 << false << true;
      QTest::newRow(name + " 1:1 turned") << res << 1 << true << true;
    }
  }
  void drawsEveryResolution() {
    QFETCH(TColorResolution, res);
    QFETCH(int, scale);
    QFETCH(bool, mirrorH);
    QFETCH(bool, mirrorV);
    const auto g = Sample(res);
    // The canvas starts black so that any stray drawing outside dest shows up. At scale 3, dest
    // covers x 2..16 and y 1..9, which fits inside 20 x 12.
    QImage canvas(20, 12, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    const QRect dest(2, 1, 5 * scale, 3 * scale);
    {
      // The painter is destroyed at the end of this block, so all drawing is finished before any
      // pixel is read.
      QPainter p(&canvas);
      Draw(p, *g, dest, mirrorH, mirrorV);
    }
    for (int py = 0; py < canvas.height(); ++py) {
      for (int px = 0; px < canvas.width(); ++px) {
        // Pixels outside dest must stay black.
        QRgb want = qRgb(0, 0, 0);
        if (dest.contains(px, py)) {
          // Integer division maps a canvas pixel back to its source pixel. At scale 3, px = 8
          // gives (8 - 2) / 3 = 2. Mirroring then flips the index inside the 5 x 3 sample.
          int x = (px - dest.left()) / scale, y = (py - dest.top()) / scale;
          if (mirrorH) x = 4 - x;
          if (mirrorV) y = 2 - y;
          want = ToQRgb(g->Colors(x, y));
        }
        QVERIFY2(canvas.pixel(px, py) == want, qPrintable(QStringLiteral("pixel %1,%2").arg(px).arg(py)));
      }
    }
  }

  void visiblePartIsSampledLikeTheWhole_data() {
    QTest::addColumn<QSize>("dest");
    QTest::addColumn<QRect>("visible");
    QTest::newRow("reduced") << QSize(97, 61) << QRect(13, 7, 40, 29);
    QTest::newRow("enlarged") << QSize(1213, 811) << QRect(500, 333, 170, 91);
    QTest::newRow("edge") << QSize(1213, 811) << QRect(1100, 700, 200, 200);
  }
  // The same image is drawn once whole and once restricted to `visible`. Every pixel in the
  // visible part must pass the same nearest-sample check in both, and `part` must stay black
  // elsewhere.
  void visiblePartIsSampledLikeTheWhole() {
    QFETCH(QSize, dest);
    QFETCH(QRect, visible);
    for (TColorResolution res : {cr4Bit, cr24Bit}) {
      const auto g = Sample(res, 300, 200);
      QImage whole(dest, QImage::Format_RGB32), part(dest, QImage::Format_RGB32);
      whole.fill(Qt::black);
      part.fill(Qt::black);
      {
        QPainter p(&whole);
        Draw(p, *g, QRect(QPoint(0, 0), dest), true, false);
      }
      {
        QPainter p(&part);
        Draw(p, *g, QRect(QPoint(0, 0), dest), true, false, visible);
      }
      // Nearest sampling of pixel centres, mirrored across. Qt steps through
      // the source in fixed point, so a centre that falls within a hair of a
      // source pixel's edge may take either neighbour.
      const qreal sx = 300.0 / dest.width(), sy = 200.0 / dest.height();
      auto sampledWell = [&](const QImage& drawn, int x, int y) {
        // fx is measured from the right edge because the drawing is mirrored across. In the
        // "reduced" row, x = 0 gives (97 - 0.5) * 3.093 ≈ 298.5, which is source column 298.
        const qreal fx = (dest.width() - (x + 0.5)) * sx, fy = (y + 0.5) * sy;
        // The exact cell is tried first. A neighbouring cell counts only when the centre lies
        // within 0.02 source pixels of the edge the two cells share.
        for (int dx : {0, -1, 1})
          for (int dy : {0, -1, 1}) {
            const int ix = int(fx) + dx, iy = int(fy) + dy;
            // Neighbours outside the 300 x 200 source are skipped instead of read.
            if (ix < 0 || iy < 0 || ix >= 300 || iy >= 200) continue;
            if ((dx && qAbs(fx - (dx < 0 ? int(fx) : int(fx) + 1)) > 0.02) ||
                (dy && qAbs(fy - (dy < 0 ? int(fy) : int(fy) + 1)) > 0.02))
              continue;
            if (drawn.pixel(x, y) == ToQRgb(g->Colors(ix, iy))) return true;
          }
        return false;
      };
      // Only the visible part that lies inside the destination is checked.
      const QRect inside = visible.intersected(whole.rect());
      for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
          QVERIFY2(sampledWell(whole, x, y), qPrintable(QStringLiteral("whole %1,%2").arg(x).arg(y)));
          QVERIFY2(sampledWell(part, x, y), qPrintable(QStringLiteral("part %1,%2").arg(x).arg(y)));
        }
      // Every visible rect here has a left and top above 0, so (0,0) lies outside and `part` must
      // stay black there.
      QCOMPARE(part.pixel(0, 0), qRgb(0, 0, 0));  // outside: nothing read, nothing drawn
    }
  }

  // A wrapped image shares the graphic's memory and row stride rather than copying them.
  void wrappingSharesThePixelMemory() {
    for (TColorResolution res : {cr1Bit, cr8Bit, cr24Bit}) {
      const auto g = Sample(res, 7, 3);
      const QImage image = WrapBottomUp(*g);
      QCOMPARE(image.constBits(), static_cast<const uchar*>(g->Bits()));
      QCOMPARE(image.bytesPerLine(), qsizetype(g->BytesPerLine()));
      // This holds for 1, 8 and 24 bits, and the 7-pixel width also gives a row stride that is not
      // packed tight.
      QCOMPARE(image.pixel(6, 0), ToQRgb(g->Colors(6, 2)));  // row 0 of the memory is the bottom row
    }
    // A 4-bit graphic cannot be wrapped and yields a null QImage. ToQImage instead gives a
    // top-down image, so row 0 is the top row and pixel (4,0) holds palette index 4.
    QVERIFY(WrapBottomUp(*Sample(cr4Bit)).isNull());
    const QImage top = ToQImage(*Sample(cr4Bit));
    QCOMPARE(top.pixel(4, 0), ToQRgb(PaletteColour(4)));
  }

  void printsOnePageToPdf() {
    auto g = Sample(cr8Bit, 640, 480);
    // The title carries width, height and colour count: 256 for 8 bit, 16777216 for 24 bit.
    QCOMPARE(PrintJobTitle(*g), QStringLiteral("Vistamo Graphic 640x480x256"));
    QCOMPARE(PrintJobTitle(*Sample(cr24Bit, 3, 2)), QStringLiteral("Vistamo Graphic 3x2x16777216"));
    // The job prints to a PDF file in the temporary directory, so no physical printer is needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = fDir.filePath(QStringLiteral("print.pdf"));
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Portrait);
    QVERIFY(Print(*g, false, true, nullptr, printer));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);  // restored after a landscape job
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.startsWith("%PDF"));
    // "/Type /Page" followed by a newline, carriage return or space matches page objects but not
    // "/Type /Pages", so this requires exactly one page.
    QCOMPARE(CountOf(data, "/Type /Page\n") + CountOf(data, "/Type /Page\r") + CountOf(data, "/Type /Page "), 1);
    // An image object must be present, so the picture itself was written into the PDF.
    QVERIFY(data.contains("/Subtype /Image"));

    TPixelGraphic empty;
    // A default-constructed, empty graphic makes Print return false.
    QVERIFY(!Print(empty, false, true, nullptr, printer));
  }

  // The image is fitted to the page with its shape kept, then centred on the other axis. For 400 x
  // 200 on 1000 x 1400, the height is 500 and the top is (1400 - 500) / 2 = 450. For 3 x 1 on 1000
  // x 1000, the height is 333.3, giving 333 and a top of 333.
  void printPlacement_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("dpi");
    QTest::addColumn<QRect>("place");
    QTest::newRow("wide on portrait") << QSize(400, 200) << QSize(1000, 1400) << QSize(600, 600) << QRect(0, 450, 1000, 500);
    QTest::newRow("tall on portrait") << QSize(200, 400) << QSize(1000, 1400) << QSize(600, 600) << QRect(150, 0, 700, 1400);
    QTest::newRow("rounded") << QSize(3, 1) << QSize(1000, 1000) << QSize(300, 300) << QRect(0, 333, 1000, 333);
    // Pixels twice as high as wide: the picture keeps its shape on paper.
    QTest::newRow("tall pixels, wide image") << QSize(400, 200) << QSize(1000, 700) << QSize(600, 300) << QRect(0, 225, 1000, 250);
    // A vertical dpi of half the horizontal one halves the image's height in page dots. 400 x 200
    // then becomes 4 : 1, so 1000 x 250 with top 225. 200 x 400 becomes square, so 700 x 700 with
    // left 150.
    QTest::newRow("tall pixels, tall image") << QSize(200, 400) << QSize(1000, 700) << QSize(600, 300) << QRect(150, 0, 700, 700);
  }
  void printPlacement() {
    QFETCH(QSize, image);
    QFETCH(QSize, page);
    QFETCH(QSize, dpi);
    QFETCH(QRect, place);
    QCOMPARE(PrintPlacement(image.width(), image.height(), page.width(), page.height(), dpi.width(), dpi.height()), place);
  }

  void canvasDrawsALine_data() {
    QTest::addColumn<TColorResolution>("res");
    QTest::newRow("24 bit") << cr24Bit;
    QTest::newRow("8 bit") << cr8Bit;
  }
  // A 10 x 8 white graphic gets a red horizontal line through its canvas. The whole graphic is
  // then checked after the canvas writes back.
  void canvasDrawsALine() {
    QFETCH(TColorResolution, res);
    TPixelGraphic g;
    g.SetSize(10, 8, res);
    if (res == cr8Bit) {
      // White twice: pixels the drawing leaves alone keep index 2.
      g.SetPaletteCount(3);
      g.SetPaletteEntry(0, RGBOf(255, 255, 255));
      // Red exists only at index 1, so the drawn pixels must map to 1.
      g.SetPaletteEntry(1, RGBOf(255, 0, 0));
      g.SetPaletteEntry(2, RGBOf(255, 255, 255));
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) g.SetPixel(x, y, res == cr8Bit ? 2 : RGBOf(255, 255, 255));
    QPainter& p = Canvas(g).Painter();
    p.setPen(QColor(255, 0, 0));
    p.drawLine(1, 5, 8, 5);
    QVERIFY(Canvas(g).HandleAllocated());
    Canvas(g).ReleaseHandle();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 10; ++x) {
        // The 1-pixel pen covers both endpoints of the line, so x runs from 1 to 8 inclusive on
        // row 5.
        const bool on = y == 5 && x >= 1 && x <= 8;
        QCOMPARE(g.Colors(x, y), on ? RGBOf(255, 0, 0) : RGBOf(255, 255, 255));
        if (res == cr8Bit) QCOMPARE(g.Pixels(x, y), on ? 1u : 2u);
      }
    }
  }

  // Changing a palette entry while a canvas is open must not lose drawing that was done with the
  // old palette.
  void canvasLetsGoBeforeThePaletteChanges() {
    auto g = Sample(cr8Bit, 6, 4);
    Canvas(*g).Painter().fillRect(QRect(0, 0, 6, 1), QColor::fromRgb(ToQRgb(PaletteColour(200))));
    g->SetPaletteEntry(200, RGBOf(1, 2, 3));  // the drawing is written with the old palette first
    // The pixel keeps index 200, so it now shows the new colour of that entry.
    QCOMPARE(g->Pixels(3, 0), 200u);
    QCOMPARE(g->Colors(3, 0), RGBOf(1, 2, 3));

    // Two canvases are open at once, on different graphics. ReleaseAllCanvases must write both
    // back and free both handles.
    auto other = Sample(cr24Bit, 4, 4);
    Canvas(*other).Painter().fillRect(QRect(0, 3, 4, 1), Qt::blue);
    Canvas(*g).Painter().fillRect(QRect(0, 3, 6, 1), QColor::fromRgb(ToQRgb(PaletteColour(7))));
    ReleaseAllCanvases();
    QVERIFY(!Canvas(*other).HandleAllocated());
    QCOMPARE(other->Colors(2, 3), RGBOf(0, 0, 255));
    QCOMPARE(g->Pixels(5, 3), 7u);
  }
};

VISTAMO_GUI_TEST_MAIN(TestViewDraw)
#include "tst_view_draw.moc"
