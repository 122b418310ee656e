// Geometry of the image view: the twelve stretch rules with their scroll-bar
// deductions, centring, auto size, the tile grid and the coordinate maps.
#include "gui_test_main.h"
#include "view/view_layout.h"

// Registering TStretch as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(TStretch)

namespace {
// The area is 400 x 300. A horizontal bar takes 17 of the height and a vertical bar takes 15 of
// the width.
constexpr int kAw = 400, kAh = 300, kHBar = 17, kVBar = 15;
}

class TestViewLayout : public QObject {
  Q_OBJECT
 private slots:
  // A scale of -1 marks rules that stretch each axis on its own. KAR rules keep the shape: 100 x
  // 50 under AlwaysKAR takes scale 4 and becomes 400 x 200. "Enlarge under a bar" overflows
  // across, so only 300 - 17 = 283 remains in height.
  void stretchRules_data() {
    QTest::addColumn<TStretch>("stretch");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<double>("scale");
    // Area 400 x 300; horizontal bar 17 high, vertical bar 15 wide.
    QTest::newRow("NeverKAR large") << sNeverKAR << QSize(800, 600) << 1.0 << QSize(800, 600) << 1.0;
    QTest::newRow("Always") << sAlways << QSize(100, 50) << 1.0 << QSize(400, 300) << -1.0;
    QTest::newRow("AlwaysKAR wide") << sAlwaysKAR << QSize(100, 50) << 1.0 << QSize(400, 200) << 4.0;
    QTest::newRow("AlwaysKAR tall") << sAlwaysKAR << QSize(50, 100) << 1.0 << QSize(150, 300) << 3.0;
    QTest::newRow("Shrink one axis") << sShrink << QSize(800, 100) << 1.0 << QSize(400, 100) << -1.0;
    QTest::newRow("Shrink fits") << sShrink << QSize(100, 100) << 1.0 << QSize(100, 100) << 1.0;
    QTest::newRow("ShrinkKAR") << sShrinkKAR << QSize(800, 100) << 1.0 << QSize(400, 50) << 0.5;
    QTest::newRow("ShrinkKAR fits") << sShrinkKAR << QSize(200, 100) << 1.0 << QSize(200, 100) << 1.0;
    QTest::newRow("Enlarge") << sEnlarge << QSize(100, 50) << 1.0 << QSize(400, 300) << -1.0;
    QTest::newRow("Enlarge under a bar") << sEnlarge << QSize(500, 50) << 1.0 << QSize(500, 283) << -1.0;
    QTest::newRow("EnlargeKAR") << sEnlargeKAR << QSize(100, 50) << 1.0 << QSize(400, 200) << 4.0;
    QTest::newRow("EnlargeKAR too wide") << sEnlargeKAR << QSize(500, 50) << 1.0 << QSize(500, 50) << 1.0;
    // Longer-edge rules fit the height left under the horizontal bar or the width left beside the
    // vertical bar, and let the other axis overflow. 800 x 100 takes 283 / 100 = 2.83. 100 x 400
    // takes 385 / 100 = 3.85.
    QTest::newRow("AlwaysLongerEdge wide") << sAlwaysLongerEdgeKAR << QSize(800, 100) << 1.0 << QSize(2264, 283) << 2.83;
    QTest::newRow("AlwaysLongerEdge small") << sAlwaysLongerEdgeKAR << QSize(100, 50) << 1.0 << QSize(566, 283) << 5.66;
    QTest::newRow("AlwaysLongerEdge tall") << sAlwaysLongerEdgeKAR << QSize(100, 400) << 1.0 << QSize(385, 1540) << 3.85;
    QTest::newRow("ShrinkLongerEdge one bar") << sShrinkLongerEdgeKAR << QSize(500, 200) << 1.0 << QSize(500, 200) << 1.0;
    // 800 x 500 overflows on both axes and is fitted to the 283 height: 283 / 500 = 0.566.
    QTest::newRow("ShrinkLongerEdge both") << sShrinkLongerEdgeKAR << QSize(800, 500) << 1.0 << QSize(452, 283) << 0.566;
    QTest::newRow("EnlargeShrinkLongerEdge small") << sEnlargeShrinkLongerEdgeKAR << QSize(100, 50) << 1.0 << QSize(400, 200) << 4.0;
    QTest::newRow("EnlargeShrinkLongerEdge large") << sEnlargeShrinkLongerEdgeKAR << QSize(800, 500) << 1.0 << QSize(452, 283) << 0.566;
    QTest::newRow("EnlargeShrinkLongerEdge one bar") << sEnlargeShrinkLongerEdgeKAR << QSize(500, 200) << 1.0 << QSize(500, 200) << 1.0;
    QTest::newRow("EnlargeLongerEdge") << sEnlargeLongerEdgeKAR << QSize(500, 100) << 1.0 << QSize(1415, 283) << 2.83;
    QTest::newRow("EnlargeLongerEdge large") << sEnlargeLongerEdgeKAR << QSize(800, 600) << 1.0 << QSize(800, 600) << 1.0;
    // 101 * 2.5 = 252.5 rounds to 252, and 51 * 2.5 = 127.5 rounds to 128: ties go to the even
    // neighbour.
    QTest::newRow("Zoom halves to even") << sZoomKAR << QSize(101, 51) << 2.5 << QSize(252, 128) << 2.5;
    QTest::newRow("Zoom zero is 1:1") << sZoomKAR << QSize(101, 51) << 0.0 << QSize(101, 51) << 1.0;
    QTest::newRow("Zoom negative is 1:1") << sZoomKAR << QSize(101, 51) << -3.0 << QSize(101, 51) << 1.0;
    // Each side is capped at kMaxPicBoxSide while the scale stays at the requested zoom.
    QTest::newRow("Zoom huge is cut") << sZoomKAR << QSize(6000, 4000) << 1e9 << QSize(kMaxPicBoxSide, kMaxPicBoxSide) << 1e9;
    QTest::newRow("empty image") << sAlwaysKAR << QSize(0, 0) << 1.0 << QSize(0, 0) << 1.0;
  }
  void stretchRules() {
    QFETCH(TStretch, stretch);
    QFETCH(QSize, image);
    QFETCH(double, zoom);
    QFETCH(QSize, box);
    QFETCH(double, scale);
    TArrangeInput in;
    in.imageWidth = image.width();
    in.imageHeight = image.height();
    in.availWidth = kAw;
    in.availHeight = kAh;
    in.hBar = kHBar;
    in.vBar = kVBar;
    in.stretch = stretch;
    in.zoomFactor = zoom;
    const TArrangeResult r = ArrangeLayout(in);
    QCOMPARE(QSize(r.width, r.height), box);
    // The scale is compared within 1e-9 and printed if the check fails.
    QVERIFY2(qAbs(double(r.scale) - scale) < 1e-9, qPrintable(QString::number(double(r.scale))));
    // Without centring, the box always sits at the origin.
    QCOMPARE(QPoint(r.left, r.top), QPoint(0, 0));
  }

  void centring_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("hFlag");
    QTest::addColumn<bool>("vFlag");
    // "fits" is centred in the whole area: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125. For
    // "wide", the horizontal bar leaves a height of 283, and (283 - 200) / 2 = 41.5 gives 41.
    QTest::newRow("fits") << QSize(100, 50) << QPoint(150, 125) << false << false;
    QTest::newRow("wide: centred above the bar") << QSize(500, 200) << QPoint(0, 41) << false << false;
    // 410 wide needs the horizontal bar, which leaves 283 < 290 in height, so both axes overflow.
    // The 390 x 310 row works the same way through the vertical bar, which leaves 385 < 390.
    QTest::newRow("the bar makes it overflow down") << QSize(410, 290) << QPoint(0, 0) << true << true;
    QTest::newRow("the bar makes it overflow across") << QSize(390, 310) << QPoint(0, 0) << true << true;
    // The vertical bar leaves a width of 385, and (385 - 100) / 2 = 142.5 gives 142.
    QTest::newRow("tall") << QSize(100, 400) << QPoint(142, 0) << false << true;
  }
  void centring() {
    QFETCH(QSize, image);
    QFETCH(QPoint, offset);
    QFETCH(bool, hFlag);
    QFETCH(bool, vFlag);
    TArrangeInput in;
    in.imageWidth = image.width();
    in.imageHeight = image.height();
    in.availWidth = kAw;
    in.availHeight = kAh;
    in.hBar = kHBar;
    in.vBar = kVBar;
    in.center = true;
    const TArrangeResult r = ArrangeLayout(in);
    QCOMPARE(QPoint(r.left, r.top), offset);
    // "wide" overflows across without a vertical overflow: its flag is the
    // horizontal one.
    QCOMPARE(r.hFlag, hFlag || image.width() > kAw);
    QCOMPARE(r.vFlag, vFlag);
  }

  void scrollBars_data() {
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("fits") << QSize(400, 300) << false << false;
    // 401 wide needs the horizontal bar. A height of 283 still fits exactly above it, but 284 then
    // needs the vertical bar as well.
    QTest::newRow("too wide") << QSize(401, 283) << true << false;
    QTest::newRow("too wide, then too high") << QSize(401, 284) << true << true;
    // 301 high needs the vertical bar, which leaves 385 in width. 386 overflows it and 385 fits
    // exactly.
    QTest::newRow("too high, then too wide") << QSize(386, 301) << true << true;
    QTest::newRow("too high") << QSize(385, 301) << false << true;
  }
  void scrollBars() {
    QFETCH(QSize, box);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    const TScrollBars b = ScrollBarsFor(box.width(), box.height(), kAw, kAh, kHBar, kVBar);
    QCOMPARE(b.horizontal, horizontal);
    QCOMPARE(b.vertical, vertical);
  }

  void autoSize_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("border");
    QTest::addColumn<QSize>("max");
    QTest::addColumn<QSize>("min");
    QTest::addColumn<QSize>("size");
    // INT_MAX on both axes means there is no maximum.
    const QSize none(2147483647, 2147483647);
    // The border is counted on both sides: 300 + 2 * 2 = 304.
    QTest::newRow("whole picture and border") << QSize(300, 200) << 2 << none << QSize(0, 0) << QSize(304, 204);
    // Cutting the width to 250 brings in the horizontal bar: 200 + 4 + 17 = 221.
    QTest::newRow("width cut adds a bar") << QSize(300, 200) << 2 << QSize(250, 2147483647) << QSize(0, 0) << QSize(250, 221);
    QTest::newRow("both cut") << QSize(300, 200) << 2 << QSize(250, 150) << QSize(0, 0) << QSize(250, 150);
    // 300 high is cut to 250 and brings in a vertical bar, so 240 + 15 = 255 exceeds the 250
    // maximum. The width is then cut too, and the horizontal bar is counted as well.
    QTest::newRow("second pass counts the other bar") << QSize(240, 300) << 0 << QSize(250, 250) << QSize(0, 0) << QSize(250, 250);
    QTest::newRow("minimum") << QSize(10, 10) << 0 << none << QSize(50, 40) << QSize(50, 40);
    // With no image, only the two border pixels on each axis remain.
    QTest::newRow("empty") << QSize(0, 0) << 1 << none << QSize(0, 0) << QSize(2, 2);
  }
  void autoSize() {
    QFETCH(QSize, image);
    QFETCH(int, border);
    QFETCH(QSize, max);
    QFETCH(QSize, min);
    QFETCH(QSize, size);
    TAutoSizeInput in;
    in.imageWidth = image.width();
    in.imageHeight = image.height();
    in.border = border;
    in.hBar = kHBar;
    in.vBar = kVBar;
    in.maxWidth = max.width();
    in.maxHeight = max.height();
    in.minWidth = min.width();
    in.minHeight = min.height();
    const TSize s = AutoSizeFor(in);
    QCOMPARE(QSize(s.width, s.height), size);
  }

  void tileRange_data() {
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("tile");
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Tiles are numbered from the box origin and extend beyond it to cover the whole client. With
    // the box at 10, tile -1 spans -90..10 and tile 3 spans 310..410, reaching past 350.
    QTest::newRow("box inside") << 10 << 100 << 350 << -1 << 3;
    QTest::newRow("box at the edge") << 0 << 100 << 350 << 0 << 3;
    // Scrolled to -50, tile 0 spans -50..50 and tile 3 spans 250..350, the client's end.
    QTest::newRow("scrolled") << -50 << 100 << 350 << 0 << 3;
    QTest::newRow("box covers") << 0 << 400 << 350 << 0 << 0;
    // A tile size of 0 yields the single range 0..0.
    QTest::newRow("empty box") << 5 << 0 << 350 << 0 << 0;
  }
  void tileRange() {
    QFETCH(int, pos);
    QFETCH(int, tile);
    QFETCH(int, client);
    QFETCH(int, first);
    QFETCH(int, last);
    const TTileRange r = TileRange(pos, tile, client);
    QCOMPARE(r.first, first);
    QCOMPARE(r.last, last);
  }

  void coordinateMaps() {
    // Products beyond 32 bits at large zooms.
    QCOMPARE(MapBoxToImage(16777214, 60000, kMaxPicBoxSide), 59999);
    QCOMPARE(MapImageToBox(59999, 60000, kMaxPicBoxSide), 16776935);
    QCOMPARE(MapImageToBox(3000, 6000, kMaxPicBoxSide), 8388607);
    // -7 * 10 / 4 = -17.5 becomes -17.
    QCOMPARE(MapBoxToImage(-7, 10, 4), -17);  // truncates toward zero
    // A zero divisor on either map gives 0.
    QCOMPARE(MapBoxToImage(5, 100, 0), 0);
    QCOMPARE(MapImageToBox(5, 0, 100), 0);
  }

  void roundHalfEven() {
    // Non-ties round to nearest. Ties go to the even neighbour, with a negative tie going toward
    // zero.
    QCOMPARE(RoundHalfEven(394.6666L), 395);
    QCOMPARE(RoundHalfEven(252.5L), 252);
    QCOMPARE(RoundHalfEven(127.5L), 128);
    QCOMPARE(RoundHalfEven(-2.5L), -2);
  }
};

VISTAMO_GUI_TEST_MAIN(TestViewLayout)
#include "tst_view_layout.moc"
