// The selection and the mouse on a live image view: drags in every action
// mode driven by mouse events, panning, the right button, the drag
// auto-scroll, the animated frame as painted and the cursors.
#include <QScrollBar>
#include <QSignalSpy>

#include "gui_test_main.h"
#include "view_test_fixtures.h"
#include "view/cursors.h"
#include "view/pg_image.h"
#include "view/selection_ants.h"

// Registered so that the data columns can carry these enums.
Q_DECLARE_METATYPE(TActionMode)
Q_DECLARE_METATYPE(TDragState)

namespace {

constexpr TRGB kFill = RGBOf(40, 90, 160);

// One flat colour, which the painted-frame checks read wherever no frame or handle is drawn.
std::unique_ptr<TPixelGraphic> Plain(int w, int h) {
  return PictureOf(w, h, [](int, int) { return kFill; });
}

// A shown view of `viewSize` holding a plain picture of `imageSize` at 1:1.
void Show(TPGImage& view, QSize viewSize, QSize imageSize) {
  view.resize(viewSize);
  view.SetPixelGraphic(Plain(imageSize.width(), imageSize.height()));
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
}

}  // namespace

class TestSelectionMouse : public QObject {
  Q_OBJECT
 private slots:
  void drags_data() {
    QTest::addColumn<TActionMode>("mode");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<TDragState>("state");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("made");
    // A 200 x 100 picture at 1:1 in a 300 x 200 view; before each drag the
    // selection (50, 20) 40 x 30 is shown. Points are picture-box pixels.
    const TActionMode MRC = amMoveResizeCreateSelection;
    // The selection spans x 50 to 89 and y 20 to 49, so its right and bottom edges sit at 90 and
    // 50.
    const QRect before(50, 20, 40, 30);
    // A move shifts the selection by the press-to-release offset (10, 5), to (60, 25).
    QTest::newRow("all: move") << MRC << QPoint(60, 30) << QPoint(70, 35) << mdMoveSelection << QRect(60, 25, 40, 30) << true;
    // Dragging the bottom-right handle at (95, 55) by (10, 5) moves the corner to (100, 55),
    // giving 50 x 35.
    QTest::newRow("all: bottom-right handle") << MRC << QPoint(95, 55) << QPoint(105, 60) << mdSizeBottomRight << QRect(50, 20, 50, 35) << true;
    // Dragging the top-left handle by (-14, -4) keeps the right and bottom edges, giving (36, 16)
    // 54 x 34.
    QTest::newRow("all: top-left handle") << MRC << QPoint(44, 14) << QPoint(30, 10) << mdSizeTopLeft << QRect(36, 16, 54, 34) << true;
    // A left edge dragged past the right edge stops one pixel before it: x 89 with width 1.
    QTest::newRow("all: left handle over the right edge") << MRC << QPoint(44, 35) << QPoint(150, 35) << mdSizeLeft << QRect(89, 20, 1, 30) << true;
    // A new selection spans press and release in either order with both ends included, so x 120 to
    // 150 is 31 wide.
    QTest::newRow("all: new selection") << MRC << QPoint(150, 80) << QPoint(120, 60) << mdCreateSelection << QRect(120, 60, 31, 21) << true;
    // A new selection may extend past the 200 x 100 picture.
    QTest::newRow("all: new one past the picture") << MRC << QPoint(150, 80) << QPoint(260, 150) << mdCreateSelection << QRect(150, 80, 111, 71) << true;
    // A move keeps at least one column on the picture. The left edge would reach 50 - 460 = -410
    // and is held at -39, so x 0 stays covered.
    QTest::newRow("move sel: inside") << amMoveSelection << QPoint(60, 30) << QPoint(-400, 40) << mdMoveSelection << QRect(-39, 30, 40, 30) << true;
    // Move-only mode ignores presses outside the selection and on handles.
    QTest::newRow("move sel: outside") << amMoveSelection << QPoint(150, 80) << QPoint(120, 60) << mdNone << before << false;
    QTest::newRow("move sel: handle") << amMoveSelection << QPoint(95, 55) << QPoint(120, 60) << mdNone << before << false;
    // The move would reach (390, 290) and is held at (199, 99), so the selection's top-left pixel
    // stays on the picture's last column and row.
    QTest::newRow("both: inside") << amMoveSelectionMoveImage << QPoint(60, 30) << QPoint(400, 300) << mdMoveSelection << QRect(199, 99, 40, 30) << true;
    // Outside the selection this mode would pan, but the picture fits the view, so nothing
    // happens.
    QTest::newRow("both: outside, picture fits") << amMoveSelectionMoveImage << QPoint(150, 80) << QPoint(10, 10) << mdNone << before << false;
    QTest::newRow("create: inside") << amCreateSelection << QPoint(60, 30) << QPoint(70, 40) << mdCreateSelection << QRect(60, 30, 11, 11) << true;
    // Create mode ignores handles, so a press and release on one spot gives a 1 x 1 selection.
    QTest::newRow("create: on a handle spot") << amCreateSelection << QPoint(95, 55) << QPoint(95, 55) << mdCreateSelection << QRect(95, 55, 1, 1) << true;
    QTest::newRow("move image, picture fits") << amMoveImage << QPoint(60, 30) << QPoint(10, 10) << mdNone << before << false;
    QTest::newRow("none") << amNone << QPoint(60, 30) << QPoint(10, 10) << mdNone << before << false;
  }
  void drags() {
    QFETCH(TActionMode, mode);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(TDragState, state);
    QFETCH(QRect, bounds);
    QFETCH(bool, made);
    TBareView view;
    Show(view, QSize(300, 200), QSize(200, 100));
    view.SetActionMode(mode);
    view.SetSelectionBounds(50, 20, 40, 30);
    view.SetSelection(true);
    QSignalSpy changes(&view, &TPGImage::OnSelectionChange);
    QSignalSpy madeSpy(&view, &TPGImage::OnSelectionMade);
    TPicBox* box = view.PicBox();

    QTest::mousePress(box, Qt::LeftButton, {}, press);
    QCOMPARE(view.DragState(), state);
    // The auto-scroll timer runs during the drag states from mdMoveSelection on in the enum, and
    // does not run when nothing is dragged.
    QCOMPARE(view.DragTimerRunning(), state >= mdMoveSelection);
    // A move half way first, so the drag is followed in steps rather than in one jump.
    QTest::mouseMove(box, (press + release) / 2);
    QTest::mouseMove(box, release);
    QCOMPARE(view.DragState(), state);
    QCOMPARE(madeSpy.size(), 0);  // only at the end of the drag
    QTest::mouseRelease(box, Qt::LeftButton, {}, release);

    QCOMPARE(view.SelectionRect(), bounds);
    QCOMPARE(view.DragState(), mdNone);
    QVERIFY(!view.DragTimerRunning());
    QVERIFY(view.Selection());
    QCOMPARE(madeSpy.size(), made ? 1 : 0);
    // OnSelectionChange fires only when the bounds really change.
    QCOMPARE(changes.isEmpty(), bounds == QRect(50, 20, 40, 30));
  }

  void newSelectionFromNothing() {
    TBareView view;
    Show(view, QSize(300, 200), QSize(200, 100));
    view.SetActionMode(amMoveResizeCreateSelection);
    QSignalSpy changes(&view, &TPGImage::OnSelectionChange);
    QSignalSpy made(&view, &TPGImage::OnSelectionMade);
    QVERIFY(!view.AntsRunning());
    // A press with no selection shown creates a 1 x 1 selection at once and starts the ants.
    QTest::mousePress(view.PicBox(), Qt::LeftButton, {}, QPoint(20, 30));
    QVERIFY(view.Selection());  // shown from the press on
    QVERIFY(view.AntsRunning());
    QCOMPARE(view.SelectionRect(), QRect(20, 30, 1, 1));
    QTest::mouseMove(view.PicBox(), QPoint(39, 59));
    // From press (20, 30) to release (39, 59), with both ends included, the selection is 20 x 30.
    QTest::mouseRelease(view.PicBox(), Qt::LeftButton, {}, QPoint(39, 59));
    QCOMPARE(view.SelectionRect(), QRect(20, 30, 20, 30));
    QCOMPARE(made.size(), 1);
    QCOMPARE(changes.size(), 3);  // shown, the press's bounds, the move's bounds
  }

  void zoomedViewMapsToImagePixels() {
    TBareView view;
    view.resize(400, 200);
    view.SetStretch(sZoomKAR);
    view.SetZoomFactor(2);
    view.SetPixelGraphic(Plain(100, 50));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.SetActionMode(amCreateSelection);
    // At zoom 2, box (21, 41) is picture (10, 20) and box (60, 80) is picture (30, 40), so the
    // selection is 21 x 21. Its frame in box pixels is twice that: (20, 40) 42 x 42.
    QTest::mousePress(view.PicBox(), Qt::LeftButton, {}, QPoint(21, 41));
    QTest::mouseMove(view.PicBox(), QPoint(60, 80));
    QTest::mouseRelease(view.PicBox(), Qt::LeftButton, {}, QPoint(60, 80));
    QCOMPARE(view.SelectionRect(), QRect(10, 20, 21, 21));
    QCOMPARE(view.SelectionFrame(), QRect(20, 40, 42, 42));
  }

  void rightButtonNeverDrags_data() {
    QTest::addColumn<TActionMode>("mode");
    QTest::addColumn<QPoint>("press");
    QTest::newRow("all, inside") << amMoveResizeCreateSelection << QPoint(60, 30);
    QTest::newRow("all, handle") << amMoveResizeCreateSelection << QPoint(95, 55);
    QTest::newRow("all, elsewhere") << amMoveResizeCreateSelection << QPoint(120, 10);
    QTest::newRow("create") << amCreateSelection << QPoint(10, 10);
    QTest::newRow("pan") << amMoveImage << QPoint(10, 10);
  }
  void rightButtonNeverDrags() {
    QFETCH(TActionMode, mode);
    QFETCH(QPoint, press);
    TBareView view;
    Show(view, QSize(150, 80), QSize(200, 100));  // overflows: panning would be possible
    view.SetActionMode(mode);
    view.SetSelectionBounds(50, 20, 40, 30);
    view.SetSelection(true);
    QSignalSpy changes(&view, &TPGImage::OnSelectionChange);
    QSignalSpy made(&view, &TPGImage::OnSelectionMade);
    // No mode treats the right button as a drag, so there is no selection change and no pan.
    QTest::mousePress(view.PicBox(), Qt::RightButton, {}, press);
    QCOMPARE(view.DragState(), mdNone);
    QTest::mouseMove(view.PicBox(), press + QPoint(-30, -15));
    QTest::mouseRelease(view.PicBox(), Qt::RightButton, {}, press + QPoint(-30, -15));
    QCOMPARE(view.SelectionRect(), QRect(50, 20, 40, 30));
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(made.size(), 0);
  }

  void panning() {
    TBareView view;
    // A 300 x 200 picture in a 100 x 80 view overflows both ways, so a left press outside any
    // selection pans.
    Show(view, QSize(100, 80), QSize(300, 200));
    QVERIFY(view.Overflows());
    view.SetSelectionBounds(5, 5, 10, 10);
    view.SetSelection(true);
    QSignalSpy changes(&view, &TPGImage::OnSelectionChange);
    QSignalSpy made(&view, &TPGImage::OnSelectionMade);
    QScrollBar* h = view.horizontalScrollBar();
    QScrollBar* v = view.verticalScrollBar();

    QTest::mouseMove(view.PicBox(), QPoint(50, 40));
    // The custom open and closed hand cursors are told apart by their hot spot or their bitmap.
    QCOMPARE(view.PicBox()->cursor().hotSpot(), CursorHotSpot(TPGCursorShape::OpenHand));
    QTest::mousePress(view.PicBox(), Qt::LeftButton, {}, QPoint(50, 40));
    QCOMPARE(view.DragState(), mdPan);
    QVERIFY(!view.DragTimerRunning());  // no auto-scroll for a pan
    QCOMPARE(view.PicBox()->cursor().bitmap().toImage(), PGCursor(TPGCursorShape::ClosedHand).bitmap().toImage());
    // Each move's position is where the mouse is on the box as it stands then.
    QTest::mouseMove(view.PicBox(), QPoint(20, 10));
    // The pan follows the mouse's travel on screen. From (50, 40) to (20, 10) it scrolls by (30,
    // 30).
    QCOMPARE(QPoint(h->value(), v->value()), QPoint(30, 30));
    // The box has moved 30 up and left: 10 to the right on screen is box x 60.
    QTest::mouseMove(view.PicBox(), QPoint(60, 40));
    // Box (60, 40) at scroll (30, 30) is screen (30, 10), which is 20 and 30 short of the press,
    // so the bars read (20, 30).
    QCOMPARE(QPoint(h->value(), v->value()), QPoint(20, 30));
    QTest::mouseMove(view.PicBox(), QPoint(-950, 40));  // the bars stop at their ends
    QCOMPARE(h->value(), h->maximum());
    QCOMPARE(v->value(), 30);
    QTest::mouseRelease(view.PicBox(), Qt::LeftButton, {}, QPoint(-950, 40));
    QCOMPARE(view.DragState(), mdNone);
    // Panning leaves the selection alone.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(made.size(), 0);
    QCOMPARE(view.PicBox()->cursor().bitmap().toImage(), PGCursor(TPGCursorShape::OpenHand).bitmap().toImage());
  }

  void panningFollowsOnlyTheShownBar() {
    TBareView view;
    Show(view, QSize(100, 80), QSize(300, 50));  // wider only: one horizontal bar
    // Only the horizontal bar is shown, so the vertical part of a pan has no effect.
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QTest::mousePress(view.PicBox(), Qt::LeftButton, {}, QPoint(50, 20));
    QCOMPARE(view.DragState(), mdPan);
    QTest::mouseMove(view.PicBox(), QPoint(30, 0));
    // A travel of (-20, -20) moves only the horizontal bar, to 20.
    QCOMPARE(view.horizontalScrollBar()->value(), 20);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QTest::mouseRelease(view.PicBox(), Qt::LeftButton, {}, QPoint(30, 0));

    view.SetPixelGraphic(Plain(60, 40));  // fits: a press does nothing
    QTest::mousePress(view.PicBox(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(view.DragState(), mdNone);
    QTest::mouseRelease(view.PicBox(), Qt::LeftButton, {}, QPoint(10, 10));
  }

  void autoScrollWhileDraggingOutside() {
    TBareView view;
    Show(view, QSize(100, 80), QSize(300, 200));
    view.SetActionMode(amMoveResizeCreateSelection);
    QScrollBar* h = view.horizontalScrollBar();
    QScrollBar* v = view.verticalScrollBar();
    // With no selection shown, the press starts a new one and the auto-scroll timer.
    QTest::mousePress(view.PicBox(), Qt::LeftButton, {}, QPoint(40, 30));
    QVERIFY(view.DragTimerRunning());
    QTest::mouseMove(view.PicBox(), QPoint(h->pageStep() + 10, 30));  // right of the client area
    // The new selection runs from 40 to the mouse x, both ends included.
    QCOMPARE(view.SelectionRect(), QRect(40, 30, h->pageStep() + 10 - 40 + 1, 1));
    // Calling the ticks directly scrolls without waiting for the timer. Two ticks bring the bar to
    // 10.
    view.DragTick();
    view.DragTick();
    QCOMPARE(h->value(), 10);
    QCOMPARE(v->value(), 0);  // inside vertically
    // The new selection follows the picture under the resting mouse.
    QCOMPARE(view.SelectionRect(), QRect(40, 30, h->pageStep() + 20 - 40 + 1, 1));
    QTest::mouseMove(view.PicBox(), QPoint(40, -5 + 0));  // above the client area, inside across
    view.DragTick();
    QCOMPARE(QPoint(h->value(), v->value()), QPoint(10, 0));  // already at the top
    // The timer itself scrolls too.
    QTest::mouseMove(view.PicBox(), QPoint(10 + h->pageStep() + 3, 30));
    // Left alone, the running timer keeps scrolling by itself.
    QTRY_VERIFY_WITH_TIMEOUT(h->value() >= 20, 2000);
    QTest::mouseRelease(view.PicBox(), Qt::LeftButton, {}, QPoint(10 + h->pageStep() + 3, 30));
    QVERIFY(!view.DragTimerRunning());
    const int stopped = h->value();
    // After release the timer is stopped, so 120 ms later the bar has not moved.
    QTest::qWait(120);
    QCOMPARE(h->value(), stopped);
  }

  void selectionPropertiesAndAnts() {
    TBareView view;
    Show(view, QSize(120, 80), QSize(100, 60));
    // A fresh view has bounds (0, 0) 1 x 1 and no selection shown.
    QCOMPARE(view.SelectionRect(), QRect(0, 0, 1, 1));
    QVERIFY(!view.Selection());
    QSignalSpy changes(&view, &TPGImage::OnSelectionChange);
    view.SetSelectionLeft(10);
    view.SetSelectionTop(12);
    view.SetSelectionWidth(30);
    view.SetSelectionHeight(20);
    view.SetSelectionHeight(20);  // unchanged: nothing
    // Setting the same bounds at once sends nothing either, so there are four changes in all.
    view.SetSelectionBounds(10, 12, 30, 20);
    QCOMPARE(changes.size(), 4);
    QCOMPARE(view.SelectionRect(), QRect(10, 12, 30, 20));
    QVERIFY(!view.AntsRunning());
    // Showing the selection counts as a change and starts the ants.
    view.SetSelection(true);
    QCOMPARE(changes.size(), 5);
    QVERIFY(view.AntsRunning());
    const int phase = view.AntsPhase();
    // The ants' own timer moves the phase within a second.
    QTRY_VERIFY_WITH_TIMEOUT(view.AntsPhase() != phase, 1000);
    for (int i = 0; i < 8; ++i) view.AntsTick();
    const int after = view.AntsPhase();
    view.AntsTick();
    // The phase cycles through 8 values, one per tick.
    QCOMPARE(view.AntsPhase(), (after + 1) % 8);
    // Hiding the selection stops the ants and is the sixth change.
    view.SetSelection(false);
    QVERIFY(!view.AntsRunning());
    QCOMPARE(changes.size(), 6);
  }

  void paintedFrameAndHandles_data() {
    QTest::addColumn<TActionMode>("mode");
    QTest::newRow("with handles") << amMoveResizeCreateSelection;
    QTest::newRow("frame only") << amMoveSelection;
  }
  void paintedFrameAndHandles() {
    QFETCH(TActionMode, mode);
    TBareView view;
    Show(view, QSize(140, 100), QSize(120, 80));
    view.SetActionMode(mode);
    const QColor c1(0, 255, 0), c2(255, 0, 255);
    view.SetSelectionColor1(c1);
    view.SetSelectionColor2(c2);
    view.SetSelectionBounds(30, 20, 40, 30);  // frame L 30, T 20, R 70, B 50
    view.SetSelection(true);
    const QImage shot = view.grab().toImage();
    // The stripe pattern depends on the phase and the frame. A pixel takes colour 2 where
    // AntsStripe is set for its position modulo 8, and colour 1 otherwise.
    const int pattern = AntsPatternFor(view.AntsPhase(), view.SelectionFrame());
    auto expected = [&](int x, int y) { return AntsStripe(x % 8, y % 8, pattern) ? c2 : c1; };
    // Every pixel of the frame line, one outside the selection on the left
    // and top and on its last column and row on the right and bottom.
    int seen1 = 0, seen2 = 0;
    for (int x = 29; x <= 70; ++x)
      for (int y : {19, 50}) {
        QCOMPARE(QColor(shot.pixel(x, y)), expected(x, y));
        (expected(x, y) == c1 ? seen1 : seen2)++;
      }
    for (int y = 19; y <= 50; ++y)
      for (int x : {29, 70}) QCOMPARE(QColor(shot.pixel(x, y)), expected(x, y));
    // Both colours have to appear more than 10 times each, or the stripe check would say little.
    QVERIFY(seen1 > 10 && seen2 > 10);
    // Inside and just beside the frame: the picture.
    for (const QPoint& p : {QPoint(30, 20), QPoint(69, 49), QPoint(50, 35), QPoint(28, 30), QPoint(71, 30)})
      QCOMPARE(QColor(shot.pixel(p)), QColor(40, 90, 160));
    // The top-left handle box is outlined [22, 27) x [12, 17); its centre is the picture.
    const bool handles = mode == amMoveResizeCreateSelection;
    // Handle boxes are 5 x 5 outlines in the stripe colours, drawn only in the mode that resizes.
    // Two pixels lie between each box and the frame line.
    QCOMPARE(QColor(shot.pixel(22, 12)) == expected(22, 12), handles);
    QCOMPARE(QColor(shot.pixel(26, 14)) == expected(26, 14), handles);
    QCOMPARE(QColor(shot.pixel(24, 14)), QColor(40, 90, 160));
    QCOMPARE(QColor(shot.pixel(75, 53)) == expected(75, 53), handles);  // bottom-right [73, 78) x [53, 58)

    // The stripes move with the phase; new colours take effect at once.
    view.AntsTick();
    const QImage next = view.grab().toImage();
    const int nextPattern = AntsPatternFor(view.AntsPhase(), view.SelectionFrame());
    // One tick moves the pattern on by one, modulo 8.
    QCOMPARE(nextPattern, (pattern + 1) % 8);
    for (int x = 29; x <= 70; ++x)
      QCOMPARE(QColor(next.pixel(x, 19)), AntsStripe(x % 8, 19 % 8, nextPattern) ? c2 : c1);
    // A new colour shows in the next grab without any tick.
    view.SetSelectionColor1(QColor(0, 0, 0));
    const QImage recoloured = view.grab().toImage();
    for (int x = 29; x <= 70; ++x)
      QCOMPARE(QColor(recoloured.pixel(x, 19)), AntsStripe(x % 8, 19 % 8, nextPattern) ? c2 : QColor(0, 0, 0));

    view.SetSelection(false);
    // Once the selection is hidden, the frame's pixels show the picture again.
    QCOMPARE(QColor(view.grab().toImage().pixel(29, 19)), QColor(40, 90, 160));
  }

  void cursorsOverThePicture() {
    TBareView view;
    Show(view, QSize(300, 200), QSize(200, 100));
    view.SetActionMode(amMoveResizeCreateSelection);
    view.SetSelectionBounds(50, 20, 40, 30);
    view.SetSelection(true);
    TPicBox* box = view.PicBox();
    // Off the selection the cursor is the crosshair, and inside it is Move. These custom shapes
    // are told apart by their hot spot.
    QTest::mouseMove(box, QPoint(150, 80));
    QCOMPARE(box->cursor().hotSpot(), CursorHotSpot(TPGCursorShape::CrossHair));
    QTest::mouseMove(box, QPoint(60, 30));
    QCOMPARE(box->cursor().hotSpot(), CursorHotSpot(TPGCursorShape::Move));
    // (95, 35) is by the right edge, giving horizontal sizing. (44, 55) is by the bottom-left
    // corner, giving the rising diagonal.
    QTest::mouseMove(box, QPoint(95, 35));
    QCOMPARE(box->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(box, QPoint(44, 55));
    QCOMPARE(box->cursor().shape(), Qt::SizeBDiagCursor);

    // A handler may put its own cursor in place.
    connect(&view, &TPGImage::PicBoxOnSetCursor, &view, [](QCursor& c) { c = QCursor(Qt::PointingHandCursor); });
    // On the next move the handler replaces the cursor chosen for that position.
    QTest::mouseMove(box, QPoint(150, 81));
    QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);

    view.SetActionMode(amNone);
    disconnect(&view, &TPGImage::PicBoxOnSetCursor, nullptr, nullptr);
    // With no action mode, the view shows the cursor set for the box, even over the selection.
    view.SetPicBoxCursor(QCursor(Qt::IBeamCursor));
    QTest::mouseMove(box, QPoint(60, 31));
    QCOMPARE(box->cursor().shape(), Qt::IBeamCursor);
  }
};

VISTAMO_GUI_TEST_MAIN(TestSelectionMouse)
#include "tst_selection_mouse.moc"
