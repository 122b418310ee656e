// The selection rules as plain functions: which drag a press starts, what a
// drag does to the bounds, the handles, the cursors, the auto-scroll step,
// the stripe patterns and the repaint bands; and the four cursor bitmaps.
#include <QBitmap>

#include "gui_test_main.h"
#include "view/cursors.h"
#include "view/selection_ants.h"
#include "view/selection_rules.h"

// Registering these enums with the meta-type system lets the `_data` rows carry them through
// `QTest::addColumn` and lets `QFETCH` read them back.
Q_DECLARE_METATYPE(TActionMode)
Q_DECLARE_METATYPE(TDragState)
Q_DECLARE_METATYPE(TViewCursor)
Q_DECLARE_METATYPE(TPGCursorShape)

namespace {

// Selection (50, 20) 40 x 30 shown 1:1: frame L 50, T 20, R 90, B 50.
const QRect kFrame(50, 20, 40, 30);

}  // namespace

// Each private slot is one test. A slot ending in `_data` supplies the rows that its same-named
// test runs once each.
class TestSelectionRules : public QObject {
  Q_OBJECT
 private slots:
  void handles() {
    const auto h = SelectionHandles(kFrame);
    // Middle M = 70, centre C = 35; boxes 5 x 5, three pixels off the frame.
    QCOMPARE(h[0], QRect(42, 12, 5, 5));
    QCOMPARE(h[1], QRect(68, 12, 5, 5));
    QCOMPARE(h[2], QRect(93, 12, 5, 5));
    QCOMPARE(h[3], QRect(42, 33, 5, 5));
    QCOMPARE(h[4], QRect(93, 33, 5, 5));
    QCOMPARE(h[5], QRect(42, 53, 5, 5));
    QCOMPARE(h[6], QRect(68, 53, 5, 5));
    QCOMPARE(h[7], QRect(93, 53, 5, 5));
    // Hits include a box's top-left pixel and its last pixel at 42 + 5 − 1 = 46.
    QCOMPARE(HandleAt(kFrame, QPoint(42, 12)), mdSizeTopLeft);
    QCOMPARE(HandleAt(kFrame, QPoint(46, 16)), mdSizeTopLeft);
    QCOMPARE(HandleAt(kFrame, QPoint(47, 16)), mdNone);  // right edge exclusive
    QCOMPARE(HandleAt(kFrame, QPoint(72, 57)), mdSizeBottom);
    QCOMPARE(HandleAt(kFrame, QPoint(97, 35)), mdSizeRight);
    // A point inside the frame but on no handle is `mdNone`, because `HandleAt` only reports
    // handles.
    QCOMPARE(HandleAt(kFrame, QPoint(60, 30)), mdNone);
    // `InFrame` includes the top-left pixel and excludes x = L + width (90) and y = T + height
    // (50).
    QVERIFY(InFrame(kFrame, QPoint(50, 20)));
    QVERIFY(!InFrame(kFrame, QPoint(90, 30)));
    QVERIFY(!InFrame(kFrame, QPoint(60, 50)));
  }

  // The columns are: the action mode, whether a selection is shown, whether the press lies inside
  // it, whether the image overflows the view, the handle under the pointer, and the expected drag
  // state.
  void pressState_data() {
    QTest::addColumn<TActionMode>("mode");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("inSelection");
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<TDragState>("handle");
    QTest::addColumn<TDragState>("state");
    const TActionMode MI = amMoveImage, MRC = amMoveResizeCreateSelection, MS = amMoveSelection,
                      MSMI = amMoveSelectionMoveImage, CS = amCreateSelection;
    // Moving the image pans only when the image overflows, and it ignores any selection under the
    // pointer.
    QTest::newRow("move image, overflow") << MI << false << false << true << mdNone << mdPan;
    QTest::newRow("move image, fits") << MI << false << false << false << mdNone << mdNone;
    QTest::newRow("move image, in a selection") << MI << true << true << true << mdNone << mdPan;
    // In the combined mode, a press inside starts a move and a press on a handle resizes by that
    // handle. A handle without a shown selection, or a press inside a hidden one, falls back to
    // creating.
    QTest::newRow("all, inside") << MRC << true << true << true << mdNone << mdMoveSelection;
    QTest::newRow("all, on a handle") << MRC << true << false << true << mdSizeTopRight << mdSizeTopRight;
    QTest::newRow("all, handle without selection") << MRC << false << false << false << mdSizeTop << mdCreateSelection;
    QTest::newRow("all, elsewhere") << MRC << true << false << true << mdNone << mdCreateSelection;
    QTest::newRow("all, inside but hidden") << MRC << false << true << false << mdNone << mdCreateSelection;
    // Move-selection starts only from inside the selection, and neither handles nor outside
    // presses start a drag.
    QTest::newRow("move sel, inside") << MS << true << true << false << mdNone << mdMoveSelection;
    QTest::newRow("move sel, outside") << MS << true << false << true << mdNone << mdNone;
    QTest::newRow("move sel, handle") << MS << true << false << false << mdSizeLeft << mdNone;
    // With both moves, a press inside moves the selection and a press outside pans, but only if
    // the image overflows.
    QTest::newRow("both, inside") << MSMI << true << true << true << mdNone << mdMoveSelection;
    QTest::newRow("both, outside, overflow") << MSMI << true << false << true << mdNone << mdPan;
    QTest::newRow("both, outside, fits") << MSMI << true << false << false << mdNone << mdNone;
    // Create-selection always creates, even inside the selection or on a handle.
    QTest::newRow("create, inside") << CS << true << true << true << mdNone << mdCreateSelection;
    QTest::newRow("create, handle") << CS << true << false << false << mdSizeBottom << mdCreateSelection;
    QTest::newRow("none") << amNone << true << true << true << mdSizeTop << mdNone;
  }
  // Only the five fields the rows vary are set before `PressState` decides.
  void pressState() {
    QFETCH(TActionMode, mode);
    QFETCH(bool, selection);
    QFETCH(bool, inSelection);
    QFETCH(bool, overflow);
    QFETCH(TDragState, handle);
    QFETCH(TDragState, state);
    TPointerInput in;
    in.mode = mode;
    in.selection = selection;
    in.inSelection = inSelection;
    in.overflow = overflow;
    in.handle = handle;
    QCOMPARE(PressState(in), state);
  }

  void drag_data() {
    QTest::addColumn<TDragState>("state");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("bounds");
    // Selection (50, 20) 40 x 30 on a 200 x 100 image; pixels are image pixels.
    QTest::newRow("create up-left of the anchor") << mdCreateSelection << QPoint(150, 80) << QPoint(120, 60) << QRect(120, 60, 31, 21);
    QTest::newRow("create beyond the image") << mdCreateSelection << QPoint(10, 10) << QPoint(250, 150) << QRect(10, 10, 241, 141);
    QTest::newRow("create, one pixel") << mdCreateSelection << QPoint(7, 8) << QPoint(7, 8) << QRect(7, 8, 1, 1);
    // A move shifts by the pointer's travel, (+10, +5), taking (50, 20) to (60, 25).
    QTest::newRow("move") << mdMoveSelection << QPoint(60, 30) << QPoint(70, 35) << QRect(60, 25, 40, 30);
    // The move is clamped so that at least one pixel stays on the image. At x = −39 the right
    // column is −39 + 39 = 0, and at 199 the left column is the image's last, 200 − 1.
    QTest::newRow("move far up-left keeps a pixel") << mdMoveSelection << QPoint(60, 30) << QPoint(-500, -500) << QRect(-39, -29, 40, 30);
    QTest::newRow("move far down-right keeps a pixel") << mdMoveSelection << QPoint(60, 30) << QPoint(900, 900) << QRect(199, 99, 40, 30);
    // The dragged edge follows the pointer by the same travel. The right edge goes 90 + 10 = 100,
    // giving width 50, and the bottom goes 50 + 5 = 55, giving height 35.
    QTest::newRow("bottom-right") << mdSizeBottomRight << QPoint(95, 55) << QPoint(105, 60) << QRect(50, 20, 50, 35);
    // The far edges stay put. The left edge becomes 50 − 14 = 36 and the top 20 − 4 = 16, so the
    // size is 90 − 36 = 54 by 50 − 16 = 34.
    QTest::newRow("top-left") << mdSizeTopLeft << QPoint(44, 14) << QPoint(30, 10) << QRect(36, 16, 54, 34);
    // Dragging past the opposite corner collapses the selection to 1 × 1 on that corner's last
    // pixel, (89, 49).
    QTest::newRow("top-left past the far corner") << mdSizeTopLeft << QPoint(44, 14) << QPoint(150, 90) << QRect(89, 49, 1, 1);
    QTest::newRow("right past the left edge") << mdSizeRight << QPoint(95, 35) << QPoint(20, 35) << QRect(50, 20, 1, 30);
    QTest::newRow("bottom past the top") << mdSizeBottom << QPoint(70, 55) << QPoint(70, 0) << QRect(50, 20, 40, 1);
    // Edge handles ignore the other axis: the top moves by −10, and the pointer's x travel of −60
    // is dropped.
    QTest::newRow("top keeps the sides") << mdSizeTop << QPoint(70, 14) << QPoint(10, 4) << QRect(50, 10, 40, 40);
    QTest::newRow("left keeps top and bottom") << mdSizeLeft << QPoint(44, 35) << QPoint(34, 90) << QRect(40, 20, 50, 30);
    // The right edge moves +20 to 110, giving width 60, and the top moves +10 to 30, giving height
    // 50 − 30 = 20.
    QTest::newRow("top-right") << mdSizeTopRight << QPoint(95, 14) << QPoint(115, 24) << QRect(50, 30, 60, 20);
    QTest::newRow("bottom-left") << mdSizeBottomLeft << QPoint(44, 55) << QPoint(54, 45) << QRect(60, 20, 30, 20);
    QTest::newRow("pan leaves it") << mdPan << QPoint(60, 30) << QPoint(0, 0) << QRect(50, 20, 40, 30);
  }
  void drag() {
    QFETCH(TDragState, state);
    QFETCH(QPoint, press);
    QFETCH(QPoint, to);
    QFETCH(QRect, bounds);
    const QRect selection(50, 20, 40, 30);
    TDragInput in;
    in.state = state;
    in.selection = selection;
    // `GrabOffset` records where the press lies relative to what the state drags. This lets
    // `DragSelection` keep that offset. For example, bottom-right pressed at x 95, 5 past the
    // right edge at 90, puts the edge at 100 when the pointer reaches 105.
    in.grab = GrabOffset(state, press.x(), press.y(), selection);
    in.anchor = press;
    in.imageWidth = 200;
    in.imageHeight = 100;
    in.ix = to.x();
    in.iy = to.y();
    QCOMPARE(DragSelection(in), bounds);
    // No move, no change (except that a new selection starts at the anchor).
    in.ix = press.x();
    in.iy = press.y();
    // Creating is excluded because at the anchor it yields a 1 × 1 rect at the press, not the old
    // selection.
    if (state != mdCreateSelection) QCOMPARE(DragSelection(in), selection);
  }

  // The columns are: the action mode, whether the image overflows, the drag in progress, whether
  // the pointer is inside the selection, the handle under it, and the expected cursor.
  void cursor_data() {
    QTest::addColumn<TActionMode>("mode");
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<TDragState>("drag");
    QTest::addColumn<bool>("inSelection");
    QTest::addColumn<TDragState>("handle");
    QTest::addColumn<TViewCursor>("cursor");
    // A selection is shown in every row.
    QTest::newRow("move image, fits") << amMoveImage << false << mdNone << false << mdNone << vcOwn;
    QTest::newRow("move image, overflow") << amMoveImage << true << mdNone << false << mdNone << vcOpenHand;
    // An open hand marks a possible pan and a closed hand a pan in progress. Move-image ignores
    // both the handle and the inside flag.
    QTest::newRow("move image, panning") << amMoveImage << true << mdPan << false << mdNone << vcClosedHand;
    QTest::newRow("move image ignores the selection") << amMoveImage << true << mdNone << true << mdSizeTop << vcOpenHand;
    QTest::newRow("all, elsewhere") << amMoveResizeCreateSelection << true << mdNone << false << mdNone << vcCrossHair;
    QTest::newRow("all, inside") << amMoveResizeCreateSelection << false << mdNone << true << mdNone << vcMove;
    // Straight edges pair up: top and bottom give north-south, left and right give west-east. The
    // diagonals follow their slope, so top-left and bottom-right give `vcSizeNWSE`.
    QTest::newRow("all, top") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeTop << vcSizeNS;
    QTest::newRow("all, bottom") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeBottom << vcSizeNS;
    QTest::newRow("all, left") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeLeft << vcSizeWE;
    QTest::newRow("all, right") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeRight << vcSizeWE;
    QTest::newRow("all, top-left") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeTopLeft << vcSizeNWSE;
    QTest::newRow("all, bottom-right") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeBottomRight << vcSizeNWSE;
    QTest::newRow("all, top-right") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeTopRight << vcSizeNESW;
    QTest::newRow("all, bottom-left") << amMoveResizeCreateSelection << false << mdNone << false << mdSizeBottomLeft << vcSizeNESW;
    // Move-selection offers no sizing, so a handle outside the selection still shows the own
    // cursor.
    QTest::newRow("move sel, outside") << amMoveSelection << true << mdNone << false << mdSizeTop << vcOwn;
    QTest::newRow("move sel, inside") << amMoveSelection << true << mdNone << true << mdNone << vcMove;
    QTest::newRow("both, outside") << amMoveSelectionMoveImage << true << mdNone << false << mdNone << vcOpenHand;
    QTest::newRow("both, inside") << amMoveSelectionMoveImage << true << mdNone << true << mdNone << vcMove;
    // Create-selection shows the cross-hair even inside the selection or on a handle.
    QTest::newRow("create, inside") << amCreateSelection << false << mdNone << true << mdSizeTop << vcCrossHair;
    QTest::newRow("none") << amNone << true << mdNone << true << mdSizeTop << vcOwn;
  }
  void cursor() {
    QFETCH(TActionMode, mode);
    QFETCH(bool, overflow);
    QFETCH(TDragState, drag);
    QFETCH(bool, inSelection);
    QFETCH(TDragState, handle);
    QFETCH(TViewCursor, cursor);
    TPointerInput in;
    in.mode = mode;
    in.selection = true;
    in.overflow = overflow;
    in.drag = drag;
    in.inSelection = inSelection;
    in.handle = handle;
    QCOMPARE(PicBoxCursorFor(in), cursor);
    // Without a selection neither the move nor the sizing cursors show.
    in.selection = false;
    const TViewCursor bare = PicBoxCursorFor(in);
    // The check treats every value from `vcSizeNS` upward as a sizing cursor.
    QVERIFY(bare != vcMove && (bare < vcSizeNS));
  }

  void autoScroll() {
    // pos, client extent 100, value, maximum 50
    QCOMPARE(AutoScrollStep(-1, 100, 10, 50), -5);
    // A step is only taken past either end of the client extent, and only while the bar can still
    // move that way. At value 10, a pointer at −1 gives −5 and one at 100 gives +5. At value 0 or
    // at the maximum, or with the pointer inside, the step is 0.
    QCOMPARE(AutoScrollStep(-1, 100, 0, 50), 0);
    QCOMPARE(AutoScrollStep(100, 100, 10, 50), 5);
    QCOMPARE(AutoScrollStep(99, 100, 10, 50), 0);
    QCOMPARE(AutoScrollStep(150, 100, 50, 50), 0);
    QCOMPARE(AutoScrollStep(50, 100, 10, 50), 0);
  }

  void stripes() {
    // Phase 0: a stripe of the second colour where (x + y) mod 8 is 4..7.
    QString row0, row1, phase3;
    for (int x = 0; x < 8; ++x) {
      row0 += AntsStripe(x, 0, 0) ? QLatin1Char('2') : QLatin1Char('1');
      // The phase moves the stripes: row 1 starts its second-colour run one pixel earlier than row
      // 0.
      row1 += AntsStripe(x, 1, 0) ? QLatin1Char('2') : QLatin1Char('1');
      phase3 += AntsStripe(x, 0, 3) ? QLatin1Char('2') : QLatin1Char('1');
    }
    QCOMPARE(row0, QStringLiteral("11112222"));
    QCOMPARE(row1, QStringLiteral("11122221"));
    // The results match (x + y − phase) mod 8 in 4..7. For example, at phase 3 x = 0 gives (0 − 3)
    // mod 8 = 5, the second colour.
    QCOMPARE(phase3, QStringLiteral("22211112"));
    // Both expectations fit (phase + left + top) mod 8 kept in 0..7: 5 + 2 + 3 = 10 gives 2, and 0
    // − 3 − 6 = −9 gives 7.
    QCOMPARE(AntsPatternFor(5, QRect(2, 3, 1, 1)), 2);
    QCOMPARE(AntsPatternFor(0, QRect(-3, -6, 1, 1)), 7);
  }

  void frameBands() {
    // With width 1 the bands reach two pixels outside the left edge (49 and 48) but not 47. They
    // also take in the pixel at L + width, B + height.
    const QRegion bands = FrameBands(kFrame, 1);
    QVERIFY(bands.contains(QPoint(49, 30)));   // the left frame line
    QVERIFY(bands.contains(QPoint(48, 30)));   // and the margin beyond it
    QVERIFY(bands.contains(QPoint(90, 50)));   // the bottom-right corner of the line
    QVERIFY(!bands.contains(QPoint(70, 35)));  // not the inside
    QVERIFY(!bands.contains(QPoint(47, 30)));
    const QRegion wide = FrameBands(kFrame, 8);
    // Width 8 reaches out to x 42 and y 12, so every handle box lies within the bands while the
    // middle stays excluded.
    for (const QRect& h : SelectionHandles(kFrame)) QVERIFY(wide.contains(h));
    QVERIFY(!wide.contains(QPoint(70, 35)));
    // A frame narrower than the bands leaves no inside.
    QCOMPARE(FrameBands(QRect(10, 10, 4, 4), 8), QRegion(QRect(QPoint(1, 1), QPoint(22, 22))));
  }

  void cursorBitmaps_data() {
    QTest::addColumn<TPGCursorShape>("shape");
    QTest::addColumn<QPoint>("hotSpot");
    // The hot spots sit on the art's points of action, and each lies within its 32 × 32 bitmap.
    QTest::newRow("open hand") << TPGCursorShape::OpenHand << QPoint(16, 12);
    QTest::newRow("closed hand") << TPGCursorShape::ClosedHand << QPoint(16, 12);
    QTest::newRow("cross-hair") << TPGCursorShape::CrossHair << QPoint(15, 15);
    QTest::newRow("move") << TPGCursorShape::Move << QPoint(16, 15);
  }
  void cursorBitmaps() {
    QFETCH(TPGCursorShape, shape);
    QFETCH(QPoint, hotSpot);
    const QCursor& c = PGCursor(shape);
    // `PGCursor` hands back the same object on each call, so the cursor is built only on first
    // use.
    QCOMPARE(&PGCursor(shape), &c);  // made once
    QCOMPARE(c.shape(), Qt::BitmapCursor);
    QCOMPARE(c.hotSpot(), hotSpot);
    // Converting to RGB32 lets `qGray` read each monochrome pixel as dark or light.
    const QImage bitmap = c.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage mask = c.mask().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(bitmap.size(), QSize(32, 32));
    QCOMPARE(mask.size(), QSize(32, 32));
    // Each art row must be exactly 32 characters. A space is transparent, `X` is dark and `.` is
    // light.
    const char* const* art = CursorArt(shape);
    int black = 0, white = 0;
    for (int y = 0; y < 32; ++y) {
      QCOMPARE(int(qstrlen(art[y])), 32);
      for (int x = 0; x < 32; ++x) {
        const bool drawn = art[y][x] != ' ';
        // A pixel is opaque exactly where the art draws, and the mask marks those pixels dark.
        QVERIFY2(drawn == (qGray(mask.pixel(x, y)) < 128), qPrintable(QStringLiteral("mask at %1,%2").arg(x).arg(y)));
        // Only drawn pixels are checked for colour, since the bitmap is not shown under
        // transparent ones.
        if (drawn) QCOMPARE(qGray(bitmap.pixel(x, y)) < 128, art[y][x] == 'X');
        black += art[y][x] == 'X';
        white += art[y][x] == '.';
      }
    }
    QVERIFY(black > 20 && white > 20);  // an outlined shape, not a blot
    // Indexing the art by the hot spot means each hot spot must fall inside the 32 × 32 art.
    const char atHot = art[hotSpot.y()][hotSpot.x()];
    // The cross-hair leaves its centre open so the pixel under it stays visible.
    QCOMPARE(atHot == ' ', shape == TPGCursorShape::CrossHair);
  }
};

VISTAMO_GUI_TEST_MAIN(TestSelectionRules)
#include "tst_selection_rules.moc"
