// The image view control as a widget: showing, sizing, scrolling, the events
// it fires, loading and saving, and what it paints.
#include <QScrollBar>
#include <QSignalSpy>
#include <sys/stat.h>

#include "engine/pg_stream.h"
#include "gui_test_main.h"
#include "view_test_fixtures.h"
#include "view/pg_image.h"

namespace {

// Every pixel gets the same colour, which `Letter` maps to `.`.
std::unique_ptr<TPixelGraphic> Plain(int w, int h) {
  return PictureOf(w, h, [](int, int) { return RGBOf(200, 100, 50); });
}

// 2 x 2: red, blue / green, white.
std::unique_ptr<TPixelGraphic> Quad() {
  return PictureOf(2, 2, [](int x, int y) {
    // The table is indexed row first, so `c[y][x]` puts red and blue on row 0.
    static const TRGB c[2][2] = {{RGBOf(255, 0, 0), RGBOf(0, 0, 255)}, {RGBOf(0, 255, 0), RGBOf(255, 255, 255)}};
    return c[y][x];
  });
}

QImage Shot(TPGImage& view) {
  view.show();
  // If the window is never exposed, an empty image comes back so the comparisons fail rather than
  // read an unpainted widget.
  if (!QTest::qWaitForWindowExposed(&view)) return {};
  return view.grab().toImage();
}

char Letter(QRgb p) {
  // The mask drops the alpha byte. Any other colour, including the background, becomes `.`.
  switch (p & 0xFFFFFF) {
    case 0xFF0000: return 'R';
    case 0x0000FF: return 'B';
    case 0x00FF00: return 'G';
    case 0xFFFFFF: return 'W';
    default: return '.';
  }
}

// One letter per pixel of the first row and the first column, row by row.
QString Letters(const QImage& image, int w, int h) {
  QString s;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s += QLatin1Char(Letter(image.pixel(x, y)));
    // A `/` separates rows, so the 2 × 2 picture shown alone reads `RB/GW`.
    if (y + 1 < h) s += QLatin1Char('/');
  }
  return s;
}

}  // namespace

Q_DECLARE_METATYPE(TTiling)

class TestViewControl : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

 private slots:
  void emptyViewPaintsOnlyItsBackground() {
    TBareView view;
    view.resize(50, 40);
    QPalette p = view.palette();
    p.setColor(QPalette::Window, QColor(1, 2, 3));
    view.setPalette(p);
    // With no picture the box is 0 × 0, so the sampled grid, every 7 pixels across and 13 down,
    // shows only the palette's window colour.
    QCOMPARE(view.PicBox()->size(), QSize(0, 0));
    const QImage shot = Shot(view);
    for (int y = 0; y < 40; y += 13)
      for (int x = 0; x < 50; x += 7) QCOMPARE(QColor(shot.pixel(x, y)), QColor(1, 2, 3));
  }

  void newAutoSizeFiresOnEveryChange() {
    TBareView view;
    view.resize(50, 40);
    QSignalSpy autoSize(&view, &TPGImage::OnNewAutoSize);
    QSignalSpy changed(&view, &TPGImage::OnPixelGraphicChange);
    view.SetPixelGraphic(Plain(30, 20));
    QCOMPARE(autoSize.size(), 1);
    // The new size is reported even with AutoSize off. Turning AutoSize on later resizes the
    // control to it.
    QCOMPARE(autoSize.last(), (QList<QVariant>{30, 20}));
    QCOMPARE(view.size(), QSize(50, 40));  // AutoSize off: the control keeps its size
    view.SetAutoSize(true);
    QCOMPARE(view.size(), QSize(30, 20));
    QCOMPARE(view.PixelGraphicWidth(), 30);
    view.SetPixelGraphic(nullptr);
    QCOMPARE(autoSize.last(), (QList<QVariant>{0, 0}));
    // Each change fires both signals once, including clearing to null, which reports 0 × 0.
    QCOMPARE(changed.size(), autoSize.size());
    QVERIFY(view.IsEmpty());
  }

  void zoomFactorChangeFiresOnlyForANewScale() {
    TBareView view;
    view.resize(200, 100);
    view.SetPixelGraphic(Plain(50, 50));
    QSignalSpy zoom(&view, &TPGImage::OnZoomFactorChange);
    view.SetStretch(sZoomKAR);
    // Switching to zoom at a factor of 1 keeps the scale, so nothing fires until the factor
    // becomes 2. That doubles 50 × 50 to 100 × 100.
    QCOMPARE(zoom.size(), 0);  // still 1:1
    view.SetZoomFactor(2);
    QCOMPARE(zoom.size(), 1);
    QCOMPARE(double(view.EffectiveZoom()), 2.0);
    QCOMPARE(view.PicBox()->size(), QSize(100, 100));
    view.SetStretch(sAlways);
    // An uneven stretch has no single factor and reports −1.
    QCOMPARE(double(view.EffectiveZoom()), -1.0);
    view.show();
    view.resize(300, 150);  // still stretched unevenly: no new scale
    QCOMPARE(zoom.size(), 2);
    QCOMPARE(view.PicBox()->size(), QSize(300, 150));
  }

  void sameDisplaySizeKeepsTheScrollPosition() {
    TBareView view;
    view.resize(200, 200);
    view.show();
    view.SetPixelGraphic(Plain(1000, 1000));
    view.horizontalScrollBar()->setValue(300);
    view.verticalScrollBar()->setValue(400);
    view.SetPixelGraphic(Plain(1000, 1000));
    QCOMPARE(view.horizontalScrollBar()->value(), 300);
    QCOMPARE(view.verticalScrollBar()->value(), 400);
    // The box sits at minus the scroll values. A new picture of the same displayed size keeps
    // both.
    QCOMPARE(view.PicBox()->pos(), QPoint(-300, -400));
    // With rearranging forced, every new picture resets the scroll to the origin.
    view.SetRearrangeAlways(true);
    view.SetPixelGraphic(Plain(1000, 1000));
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
    QCOMPARE(view.PicBox()->pos(), QPoint(0, 0));
  }

  void overflowAcrossOnlyShowsOneScrollBar() {
    TBareView view;
    view.resize(200, 150);
    view.SetStretch(sShrinkLongerEdgeKAR);
    view.SetPixelGraphic(Plain(300, 100));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.PicBox()->size(), QSize(300, 100));
    QVERIFY(view.horizontalScrollBar()->isVisible());
    QVERIFY(!view.verticalScrollBar()->isVisible());
    // The maximum is the overflow, 300 − 200 = 100. The horizontal bar takes its height from the
    // viewport, and no vertical bar is needed.
    QCOMPARE(view.horizontalScrollBar()->maximum(), 100);
    QCOMPARE(view.viewport()->size(), QSize(200, 150 - view.HorzScrollBarHeight()));
  }

  void centredOverflowStartsInTheMiddle() {
    TBareView view;
    view.resize(200, 150);
    view.SetCenter(true);
    view.SetPixelGraphic(Plain(400, 100));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int ch = 150 - view.HorzScrollBarHeight();
    // The box is centred only on the axis that fits, at y = (ch − 100) / 2. The overflowing axis
    // is instead scrolled to its middle, (400 − 200) / 2 = 100.
    QCOMPARE(view.PicBoxRect(), QRect(0, (ch - 100) / 2, 400, 100));
    QCOMPARE(view.horizontalScrollBar()->value(), (400 - 200) / 2);
  }

  void coordinateMapsFollowTheBox() {
    TBareView view;
    view.resize(300, 200);
    view.SetPixelGraphic(Plain(6000, 4000));
    view.SetStretch(sAlwaysKAR);
    // 6000 × 4000 into 300 × 200 is a factor of 20. Box x 150 maps to 3000, box y 199 to 3980, and
    // picture x 5999 to 5999 / 20 = 299.95, truncated to 299.
    QCOMPARE(view.PicBox()->size(), QSize(300, 200));
    QCOMPARE(view.PicBoxToPixelGraphicX(150), 3000);
    QCOMPARE(view.PicBoxToPixelGraphicY(199), 3980);
    QCOMPARE(view.PixelGraphicToPicBoxX(5999), 299);
    view.SetStretch(sZoomKAR);
    view.SetZoomFactor(2000);  // a box of 12 000 000 pixels across
    QCOMPARE(view.PicBox()->width(), 12000000);
    // At factor 2000 the last box pixel maps back to the last picture pixel. Picture x 5999 maps
    // to the first box pixel of its block, 5999 × 2000 = 11 998 000.
    QCOMPARE(view.PicBoxToPixelGraphicX(11999999), 5999);
    QCOMPARE(view.PixelGraphicToPicBoxX(5999), 11998000);
  }

  void tilesAndFlips_data() {
    QTest::addColumn<TTiling>("tiling");
    QTest::addColumn<bool>("flipH");
    QTest::addColumn<bool>("flipV");
    QTest::addColumn<QString>("pixels");
    // The view is 6 × 4 with a 2 × 2 picture. Pixels outside the picture show the background (9,
    // 9, 9) as `.`.
    QTest::newRow("one tile") << tNone << false << false << "RB..../GW..../....../......";
    QTest::newRow("flipped") << tNone << true << true << "WG..../BR..../....../......";
    QTest::newRow("repeat") << tRepeat << false << false << "RBRBRB/GWGWGW/RBRBRB/GWGWGW";
    // Mirroring across reverses every odd tile column: RB, BR, RB. Mirroring down does the same to
    // the rows.
    QTest::newRow("mirror across") << tMirrorHorizontal << false << false << "RBBRRB/GWWGGW/RBBRRB/GWWGGW";
    QTest::newRow("mirror down") << tMirrorVertical << false << false << "RBRBRB/GWGWGW/GWGWGW/RBRBRB";
    QTest::newRow("mirror both") << tMirror << false << false << "RBBRRB/GWWGGW/GWWGGW/RBBRRB";
    // The flip applies to the picture before tiling, so tile column 0 starts with the flipped BR.
    QTest::newRow("mirror both, flipped across") << tMirror << true << false << "BRRBBR/WGGWWG/WGGWWG/BRRBBR";
  }
  void tilesAndFlips() {
    QFETCH(TTiling, tiling);
    QFETCH(bool, flipH);
    QFETCH(bool, flipV);
    QFETCH(QString, pixels);
    TBareView view;
    view.resize(6, 4);
    QPalette p = view.palette();
    p.setColor(QPalette::Window, QColor(9, 9, 9));
    view.setPalette(p);
    view.SetPixelGraphic(Quad());
    view.SetTiling(tiling);
    view.SetFlipHorizontal(flipH);
    view.SetFlipVertical(flipV);
    QCOMPARE(Letters(Shot(view), 6, 4), pixels);
  }

  void tilesBeforeTheBoxCountFromIt() {
    TBareView view;
    view.resize(6, 4);
    // The box lands at ((6 − 2) / 2, (4 − 2) / 2) = (2, 1).
    view.SetCenter(true);  // box at (2, 1)
    view.SetPixelGraphic(Quad());
    // Row 0 lies above the box and shows the bottom row of the tile row above. Tile rows repeat
    // without mirroring in this mode.
    view.SetTiling(tMirrorHorizontal);
    QCOMPARE(view.PicBoxRect().topLeft(), QPoint(2, 1));
    // Column -1 is odd: mirrored like column 1.
    QCOMPARE(Letters(Shot(view), 6, 4), QStringLiteral("WGGWWG/BRRBBR/WGGWWG/BRRBBR"));
  }

  void loadFailureLeavesTheViewEmpty() {
    TBareView view;
    view.SetPixelGraphic(Plain(10, 10));
    QFile bad(fDir.filePath(QStringLiteral("bad.png")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("no picture here");
    bad.close();
    // A failed load clears the view, its file name and its size, even though a picture was shown
    // before.
    QVERIFY_THROWS_EXCEPTION(EPixelGraphic, view.LoadFromFile(bad.fileName()));
    QVERIFY(view.IsEmpty());
    QVERIFY(view.FileName().isEmpty());
    QCOMPARE(view.PixelGraphicWidth(), 0);

    const QString fifo = fDir.filePath(QStringLiteral("pipe.bmp"));
    // `mkfifo` returns 0 on success. Opening the pipe for reading would otherwise block until a
    // writer appears.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(EStreamError, view.LoadFromFile(fifo));  // returns instead of waiting for a writer
    QVERIFY(view.IsEmpty());
  }

  void saveAndLoadByName() {
    TBareView view;
    // Saving an empty view throws. The `try` block below also checks the message text.
    QVERIFY_THROWS_EXCEPTION(EPGEmpty, view.SaveToFile(fDir.filePath(QStringLiteral("none.bmp"))));
    try {
      view.SaveToFile(fDir.filePath(QStringLiteral("none.bmp")));
    } catch (const EPGEmpty& e) {
      QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("PixelGraphic is empty"));
    }
    view.SetPixelGraphic(Quad());
    const QString path = fDir.filePath(QStringLiteral("quad.bmp"));
    view.SaveToFile(path);
    // A successful save records the path as the view's file name.
    QCOMPARE(view.FileName(), path);
    TBareView other;
    QSignalSpy progressEnd(&other, &TPGImage::OnPixelGraphicProgressEnd);
    // Setting the file name loads that file, as the pixel and size checks show.
    other.SetFileName(path);
    QCOMPARE(other.FileName(), path);
    QCOMPARE(other.PeekPixelGraphic()->Colors(1, 1), RGBOf(255, 255, 255));
    QCOMPARE(QSize(other.PixelGraphicWidth(), other.PixelGraphicHeight()), QSize(2, 2));
  }

  void editingInPlaceAndCopies() {
    TBareView view;
    view.resize(100, 100);
    view.SetPixelGraphic(Plain(10, 10));
    // The copy is a separate object, while `GetPixelGraphic` hands out the one the view holds.
    std::unique_ptr<TPixelGraphic> copy = view.CopyPixelGraphic();
    TPixelGraphic* held = view.GetPixelGraphic();
    QVERIFY(copy.get() != held);
    QSignalSpy changed(&view, &TPGImage::OnPixelGraphicChange);
    // Resizing the held picture through its own pointer updates the view and its box to 20 × 5.
    // The earlier copy stays at 10 wide.
    held->SetSize(20, 5, cr24Bit);  // the image's own change notification re-shows it
    QVERIFY(changed.size() >= 1);
    QCOMPARE(QSize(view.PixelGraphicWidth(), view.PixelGraphicHeight()), QSize(20, 5));
    QCOMPARE(view.PicBox()->size(), QSize(20, 5));
    QCOMPARE(copy->Width(), 10);
    // Assigning takes the copy's content but not the pointer, so the view keeps its own object.
    view.AssignPixelGraphic(copy.get());
    QCOMPARE(view.PixelGraphicWidth(), 10);
    QVERIFY(view.PeekPixelGraphic() != copy.get());
  }
};

VISTAMO_GUI_TEST_MAIN(TestViewControl)
#include "tst_view_control.moc"
