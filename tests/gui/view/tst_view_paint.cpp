// The painting pipeline: when a display copy is needed (with the screen depth
// injected, so the 4- and 8-bit paths run on any display), how it is made,
// the worker that makes it, its cancellation and run id, progress throttling
// and the progress clocks.
#include <QSignalSpy>

#include "gui_test_main.h"
#include "test_pictures.h"
#include "view_test_fixtures.h"
#include "view/paint_copy.h"
#include "view/paint_thread.h"
#include "view/pg_image.h"
#include "view/progress_clocks.h"

// These registrations let the three enums be QTest data columns.
Q_DECLARE_METATYPE(TPaletteIdent)
Q_DECLARE_METATYPE(TStretchMode)
Q_DECLARE_METATYPE(TColorResolution)

namespace {

using vt_gui::Gradient;
using vt_gui::Halves;

constexpr TRGB kRed = RGBOf(255, 0, 0), kBlue = RGBOf(0, 0, 255);

// An optimised palette holds the colours it was made from up to its own
// quantisation.
bool Near(QRgb a, TRGB b) {
  return qAbs(qRed(a) - int(RedOf(b))) <= 8 && qAbs(qGreen(a) - int(GreenOf(b))) <= 8 &&
         qAbs(qBlue(a) - int(BlueOf(b))) <= 8;
}

}  // namespace

class TestViewPaint : public QObject {
  Q_OBJECT
 private slots:
  // The image is 100 x 80 and the last copy was made at that size. The box is the same size when
  // boxIsImage is set, otherwise 200 x 160. A copy is needed when the screen is too shallow for
  // the image or its palette, or when the box is resampled to a size other than the image's.
  void copyNeeded_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("bits");
    QTest::addColumn<TPaletteIdent>("palette");
    QTest::addColumn<TStretchMode>("mode");
    QTest::addColumn<bool>("reduceOnLoad");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("boxIsImage");
    QTest::addColumn<TPaletteIdent>("sys8");
    QTest::addColumn<bool>("needed");
    QTest::addColumn<bool>("staleAfter");
    const TPaletteIdent opt = pOptimized252Sys16;
    QTest::newRow("true colour, fast") << 24 << 24 << pTrueColor << smFast << false << false << false << opt << false << false;
    QTest::newRow("paletted on true colour") << 24 << 8 << pUnknown << smFast << false << false << true << opt << false << false;
    QTest::newRow("16-bit screen") << 16 << 24 << pTrueColor << smFast << false << false << true << opt << false << false;
    QTest::newRow("true colour on 8 bit") << 8 << 24 << pTrueColor << smFast << false << false << true << opt << true << false;
    // A precise stretch to a box of a new size needs a copy, and the old 100 x 80 copy is reported
    // stale.
    QTest::newRow("resampled") << 24 << 24 << pTrueColor << smPrecise << false << false << false << opt << true << true;
    QTest::newRow("resampled, box is image") << 24 << 24 << pTrueColor << smMedium << false << false << true << opt << false << false;
    // With reduce-on-load, the resampled copy is needed but not reported stale.
    QTest::newRow("resampled, reduce on load") << 24 << 24 << pTrueColor << smPrecise << true << false << false << opt << true << false;
    QTest::newRow("8 on 8, source palette") << 8 << 8 << pUnknown << smFast << false << false << true << pSource << false << false;
    // An 8-bit image on an 8-bit screen needs no copy when the configured palette is pSource or
    // equals the image's own palette.
    QTest::newRow("8 on 8, same palette") << 8 << 8 << pGray256 << smFast << false << false << true << pGray256 << false << false;
    QTest::newRow("8 on 8, other palette") << 8 << 8 << pUnknown << smFast << false << false << true << opt << true << false;
    QTest::newRow("8 on 8, reduced already") << 8 << 8 << pUnknown << smFast << true << false << true << opt << false << false;
    // An image already reduced on load needs no copy, unless it is stale. In that case it is
    // reduced again and stays stale.
    QTest::newRow("8 on 8, reduce a new one") << 8 << 8 << pUnknown << smFast << true << true << true << opt << true << true;
    QTest::newRow("8 on 4") << 4 << 8 << pGray256 << smFast << false << false << true << opt << true << false;
    QTest::newRow("system 16 on 4") << 4 << 4 << pSys16 << smFast << false << false << true << opt << false << false;
    // On a 4-bit screen, only the system 16-colour palette is shown as is. A gray 16 image needs a
    // copy unless it was reduced on load.
    QTest::newRow("gray 16 on 4") << 4 << 4 << pGray16 << smFast << false << false << true << opt << true << false;
    QTest::newRow("gray 16 on 4, reduced") << 4 << 4 << pGray16 << smFast << true << false << true << opt << false << false;
  }
  void copyNeeded() {
    QFETCH(int, depth);
    QFETCH(int, bits);
    QFETCH(TPaletteIdent, palette);
    QFETCH(TStretchMode, mode);
    QFETCH(bool, reduceOnLoad);
    QFETCH(bool, stale);
    QFETCH(bool, boxIsImage);
    QFETCH(TPaletteIdent, sys8);
    QFETCH(bool, needed);
    QFETCH(bool, staleAfter);
    TPaintCopyQuery q;
    q.hasImage = true;
    q.screenDepth = depth;
    q.imageBits = bits;
    q.imagePalette = palette;
    q.stretchMode = mode;
    q.reduceOnLoad = reduceOnLoad;
    q.stale = stale;
    q.imageWidth = 100;
    q.imageHeight = 80;
    q.boxWidth = boxIsImage ? 100 : 200;
    q.boxHeight = boxIsImage ? 80 : 160;
    q.copyWidth = 100;  // the last copy was made at the image's size
    q.copyHeight = 80;
    q.palette8BitSys8BitGraphic = sys8;
    const TPaintCopyDecision d = DecidePaintCopy(q);
    QCOMPARE(d.needed, needed);
    QCOMPARE(d.stale, staleAfter);
    q.hasImage = false;
    // Without an image, no copy is ever needed, whatever the other fields say.
    QVERIFY(!DecidePaintCopy(q).needed);
  }

  // True-colour screens get a 24-bit copy with no palette. Screens with 4 bits or fewer get a
  // 4-bit copy with the system 16 colours. An 8-bit screen takes its palette from the sys24 or
  // sys8 setting, chosen by the source depth.
  void copyPlan_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("sourceBits");
    QTest::addColumn<bool>("allowStretch");
    QTest::addColumn<TPaletteIdent>("sys24");
    QTest::addColumn<TPaletteIdent>("sys8");
    QTest::addColumn<TColorResolution>("resolution");
    QTest::addColumn<TPaletteIdent>("palette");
    QTest::addColumn<QString>("flags");  // s: stretch first, o: optimise, p: source palette
    QTest::addColumn<int>("steps");
    const TPaletteIdent opt = pOptimized252Sys16;
    QTest::newRow("true colour screen") << 32 << 24 << false << opt << opt << cr24Bit << pNone << "" << 1;
    QTest::newRow("4-bit screen") << 4 << 24 << false << opt << opt << cr4Bit << pSys16 << "" << 1;
    QTest::newRow("1-bit screen") << 1 << 8 << false << opt << opt << cr4Bit << pSys16 << "" << 1;
    // An optimised palette adds a step to build it, so there are 2 steps in all.
    QTest::newRow("8 bit, optimised") << 8 << 24 << false << opt << opt << cr8Bit << pNone << "o" << 2;
    QTest::newRow("8 bit, named") << 8 << 24 << false << pSpecial216 << opt << cr8Bit << pSpecial216 << "" << 1;
    QTest::newRow("8 bit source, named") << 8 << 8 << false << opt << pGray256 << cr8Bit << pGray256 << "" << 1;
    QTest::newRow("8 bit source, optimised") << 8 << 8 << false << opt << opt << cr8Bit << pNone << "o" << 2;
    QTest::newRow("8 bit source, its palette") << 8 << 8 << false << opt << pSource << cr8Bit << pNone << "p" << 1;
    // Allowing a 24-bit stretch adds a first resampling step before the palette is optimised,
    // making 3 steps.
    QTest::newRow("stretch in 24 bit first") << 8 << 8 << true << opt << pSource << cr8Bit << pNone << "so" << 3;
  }
  void copyPlan() {
    QFETCH(int, depth);
    QFETCH(int, sourceBits);
    QFETCH(bool, allowStretch);
    QFETCH(TPaletteIdent, sys24);
    QFETCH(TPaletteIdent, sys8);
    QFETCH(TColorResolution, resolution);
    QFETCH(TPaletteIdent, palette);
    QFETCH(QString, flags);
    QFETCH(int, steps);
    TPaintCopyPlanInput in;
    in.screenDepth = depth;
    in.resample = true;
    in.allow24BitStretch = allowStretch;
    in.sourceBits = sourceBits;
    in.stretchMode = smPrecise;
    in.boxWidth = 30;
    in.boxHeight = 20;
    in.imageWidth = 300;
    in.imageHeight = 200;
    in.palette8BitSys24BitGraphic = sys24;
    in.palette8BitSys8BitGraphic = sys8;
    const TPaintCopyPlan p = PlanPaintCopy(in);
    QCOMPARE(p.resolution, resolution);
    QCOMPARE(p.palette, palette);
    QCOMPARE(p.stretchFirst, flags.contains(QLatin1Char('s')));
    QCOMPARE(p.optimizePalette, flags.contains(QLatin1Char('o')));
    QCOMPARE(p.paletteFromSource, flags.contains(QLatin1Char('p')));
    QCOMPARE(p.stepCount, steps);
    // A precise stretch makes the copy at the 30 x 20 box size, and smFast keeps the 300 x 200
    // image size.
    QCOMPARE(QSize(p.width, p.height), QSize(30, 20));
    in.stretchMode = smFast;
    QCOMPARE(QSize(PlanPaintCopy(in).width, PlanPaintCopy(in).height), QSize(300, 200));
  }

  // Reset takes the start time in ms. Accept computes the percent and reports true only when both
  // the percent and the 50 ms bucket differ from the last accepted report.
  void progressAtMostOncePerPercentAndTick() {
    TProgressThrottle t;
    t.Reset(1000);
    int percent = -1;
    // 1 of 100 is 1 percent; it is written to `percent` even though the report is rejected.
    QVERIFY(!t.Accept(1, 100, 1010, percent));  // same 50 ms bucket as the start
    QCOMPARE(percent, 1);
    QVERIFY(t.Accept(1, 100, 1050, percent));
    QVERIFY(!t.Accept(2, 100, 1060, percent));  // same bucket
    QVERIFY(t.Accept(2, 100, 1100, percent));
    QVERIFY(!t.Accept(2, 100, 2000, percent));  // same percent
    // A total of 0 reads as 100 percent.
    QVERIFY(t.Accept(7, 0, 2100, percent));
    QCOMPARE(percent, 100);
  }

  void displayCopyForShallowScreens_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<TColorResolution>("resolution");
    QTest::newRow("8-bit screen") << 8 << cr8Bit;
    QTest::newRow("4-bit screen") << 4 << cr4Bit;
  }
  // The injected depth forces the shallow-screen path on any display. Turning the worker thread
  // off makes the copy during grab, so it can be inspected at once.
  void displayCopyForShallowScreens() {
    QFETCH(int, depth);
    QFETCH(TColorResolution, resolution);
    TBareView view;
    view.resize(64, 32);
    view.SetUseThread(false);
    view.SetScreenDepth(depth);
    view.SetPixelGraphic(Halves(64, 32, kRed, kBlue));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.grab().toImage();
    QVERIFY(view.PaintPixelGraphic());
    QCOMPARE(view.PaintPixelGraphic()->ColorResolution(), resolution);
    QCOMPARE(QSize(view.PaintPixelGraphic()->Width(), view.PaintPixelGraphic()->Height()), QSize(64, 32));
    QVERIFY(Near(shot.pixel(3, 3), kRed));
    QVERIFY(Near(shot.pixel(60, 30), kBlue));

    // Colours the screen cannot show are drawn from the copy's palette.
    view.SetPixelGraphic(Halves(64, 32, RGBOf(200, 100, 50), RGBOf(200, 100, 50)));
    const QImage reduced = view.grab().toImage();
    if (depth == 4) {
      QSet<QRgb> sys16;
      for (TRGB c : NamedPalette(pSys16)) sys16.insert(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
      // The alpha is forced to opaque before lookup, because the set was built from qRgb values.
      // Every fifth pixel on row 10 must be one of the system 16 colours.
      for (int x = 0; x < 64; x += 5) QVERIFY(sys16.contains(reduced.pixel(x, 10) | 0xFF000000u));
      QVERIFY(reduced.pixel(10, 10) != qRgb(200, 100, 50));
    }

    // At 24 bits, the copy is dropped on the next paint.
    view.SetScreenDepth(24);
    view.grab();
    QVERIFY(!view.PaintPixelGraphic());  // a deep screen draws the image itself
  }

  void resampledCopyHasTheBoxSize() {
    TBareView view;
    view.resize(120, 60);
    view.SetUseThread(false);
    // Always stretching 40 x 20 into 120 x 60 with precise sampling requires a 24-bit copy at the
    // box size.
    view.SetStretch(sAlways);
    view.SetStretchMode(smPrecise);
    view.SetPixelGraphic(Halves(40, 20, kRed, kBlue));
    view.grab();
    QVERIFY(view.PaintPixelGraphic());
    QCOMPARE(view.PaintPixelGraphic()->ColorResolution(), cr24Bit);
    QCOMPARE(QSize(view.PaintPixelGraphic()->Width(), view.PaintPixelGraphic()->Height()), QSize(120, 60));
  }

  void threadedBuildArrivesWithItsRunId() {
    TBareView view;
    view.resize(300, 200);
    // Here the build runs on the worker thread, so the copy arrives later through the event loop.
    view.SetScreenDepth(8);
    view.SetPixelGraphic(Gradient(600, 400));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    QCOMPARE(view.ProgressStepCount(), 2);  // optimise the palette, then convert
    // The build may take a while; QTRY polls for up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(view.PaintPixelGraphic() != nullptr, 60000);
    const TPixelGraphic* copy = view.PaintPixelGraphic();
    QCOMPARE(copy->ColorResolution(), cr8Bit);
    QCOMPARE(copy->Width(), 600);

    // What a superseded build still had in flight is dropped.
    view.PaintCopyReady(view.PaintRunId() - 1, std::make_shared<TPixelGraphic>());
    QCOMPARE(view.PaintPixelGraphic(), copy);
    view.PaintProgress(view.PaintRunId() - 1, 5, 55);
    QVERIFY(view.ProgressPercent() != 55);

    // A new image cancels the running build; only the new image's copy arrives.
    view.SetPixelGraphic(Gradient(500, 300));
    view.repaint();
    const std::uint64_t first = view.PaintRunId();
    view.SetPixelGraphic(Gradient(200, 100));
    view.repaint();
    QVERIFY(view.PaintRunId() > first);
    QTRY_VERIFY_WITH_TIMEOUT(view.PaintPixelGraphic() != nullptr, 60000);
    // The extra wait gives any delivery still in flight from the cancelled 500-wide build time to
    // arrive. The final check then shows that only the 200-wide copy is kept.
    QTest::qWait(100);
    QCOMPARE(view.PaintPixelGraphic()->Width(), 200);
  }

  // The large source keeps the build running long enough to terminate it partway. The thread
  // carries run id 7, and every report must carry it.
  void terminatedBuildDeliversNothing() {
    auto source = Gradient(4000, 3000);
    TCreatePaintPGThread thread(7);
    thread.Idle = false;
    thread.Threaded = true;
    thread.Source = source.get();
    thread.Copy = std::make_unique<TPixelGraphic>();
    thread.Copy->SetSize(4000, 3000, cr8Bit);
    thread.OptimizePalette = true;
    int reports = 0, copies = 0;
    QObject receiver;
    connect(&thread, &TCreatePaintPGThread::ProgressReport, &receiver, [&](quint64 id, int, int) {
      QCOMPARE(id, quint64(7));
      ++reports;
    }, Qt::QueuedConnection);
    connect(&thread, &TCreatePaintPGThread::CopyReady, &receiver, [&] { ++copies; }, Qt::QueuedConnection);
    thread.start();
    QTRY_VERIFY_WITH_TIMEOUT(reports > 0 || thread.isFinished(), 60000);
    thread.TerminateAndWait();
    QCoreApplication::processEvents();
    QVERIFY2(reports > 0, "the build ended before it reported progress");
    QCOMPARE(copies, 0);
    // After termination, no CopyReady has arrived and the thread's Copy has been freed.
    QVERIFY(!thread.Copy);
  }

  void keptCopyStaysUntilItsSuccessorArrives_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept") << true;
    QTest::newRow("dropped") << false;
  }
  // When the view is resized, a kept copy stays on show until the new build delivers. Without
  // keeping, the copy is cleared as soon as the new build starts.
  void keptCopyStaysUntilItsSuccessorArrives() {
    QFETCH(bool, keep);
    TBareView view;
    view.resize(100, 50);
    view.SetKeepOldPaintPixelGraphic(keep);
    view.SetStretch(sAlways);
    view.SetStretchMode(smPrecise);
    view.SetPixelGraphic(Halves(40, 20, kRed, kBlue));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY_WITH_TIMEOUT(view.PaintPixelGraphic() != nullptr, 60000);
    const TPixelGraphic* old = view.PaintPixelGraphic();
    view.resize(160, 80);
    view.repaint();  // starts the new build; its copy can only arrive through the event loop
    QCOMPARE(view.PaintPixelGraphic(), keep ? old : nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(view.PaintPixelGraphic() && view.PaintPixelGraphic()->Width() == 160, 60000);
  }

  // With reduce-on-load, the view's own image is replaced by its 8-bit reduction, so there is no
  // separate paint copy.
  void reduceOnLoadKeepsOnlyTheCopy() {
    TBareView view;
    view.resize(64, 32);
    view.SetUseThread(false);
    view.SetReduceOnLoad(true);
    view.SetScreenDepth(8);
    view.SetPixelGraphic(Halves(64, 32, kRed, kBlue));
    view.grab();
    QVERIFY(!view.PaintPixelGraphic());
    QCOMPARE(view.PeekPixelGraphic()->ColorResolution(), cr8Bit);
    const TRGB right = view.PeekPixelGraphic()->Colors(60, 5);
    QVERIFY(Near(qRgb(RedOf(right), GreenOf(right), BlueOf(right)), kBlue));
    view.grab();
    QVERIFY(!view.PaintPixelGraphic());  // no second reduction
  }

  void progressClocks() {
    // A rect only 20 wide gets no clock, and a 100 x 100 rect gets one clock at (43,43).
    QCOMPARE(ProgressClockPositions(QRect(0, 0, 20, 100), true).size(), size_t(0));
    QCOMPARE(ProgressClockPositions(QRect(0, 0, 100, 100), true), std::vector<QPoint>{QPoint(43, 43)});
    const std::vector<QPoint> five = ProgressClockPositions(QRect(10, 20, 101, 101), true);
    // With the corner flag set, the centre clock comes first, then the four corners. Each corner
    // clock is 5 pixels in from the rect's edges: 15 - 10 = 5 and 25 - 20 = 5.
    QCOMPARE(five, (std::vector<QPoint>{{53, 63}, {15, 25}, {91, 25}, {15, 101}, {91, 101}}));
    QCOMPARE(ProgressClockPositions(QRect(10, 20, 101, 101), false).size(), size_t(1));

    // The hand endpoints are checked for a clock at the origin. Changing the second argument moves
    // the hour hand, and changing the third moves the minute hand.
    TClockHands h = ProgressClockHands(QPoint(0, 0), 1, 0);
    QCOMPARE(h.hour, QPoint(7, 1));
    QCOMPARE(h.minute, QPoint(7, 0));
    h = ProgressClockHands(QPoint(0, 0), 1, 25);
    QCOMPARE(h.minute, QPoint(14, 7));
    h = ProgressClockHands(QPoint(0, 0), 2, 0);
    QCOMPARE(h.hour, QPoint(10, 2));
  }
};

VISTAMO_GUI_TEST_MAIN(TestViewPaint)
#include "tst_view_paint.moc"
