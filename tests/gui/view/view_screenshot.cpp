// Shows a piece of the view layer on a real display, grabs the whole screen
// into a PNG and checks its pixels there: what the user would see, not what
// the widget believes it painted.
//   view_screenshot selection OUT.png    a picture with a selection, its frame and handles
//   view_screenshot open-dialog OUT.png  the open dialog previewing a picture
// Exit 0: as expected; 1: not; 2: usage.
#include <QApplication>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>

#include "view/dialogs/pg_open_dialog.h"
#include "view/pg_image.h"
#include "view/selection_ants.h"

namespace {

// Prints the reason to standard error and returns exit status 1, so callers can return Fail(...)
// directly.
int Fail(const char* what) {
  std::fprintf(stderr, "FAIL: %s\n", what);
  return 1;
}

// Grabbing window 0 captures the whole primary screen. RGB32 makes every pixel opaque 0xffRRGGBB,
// so it compares equal to a QColor built from RGB.
QImage GrabScreen() {
  QApplication::processEvents();
  QTest::qWait(300);  // let the compositor-less server settle
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// A picture worth looking at: a diagonal colour gradient with a darker disc.
std::unique_ptr<TPixelGraphic> Picture(int w, int h) {
  // The disc is centred at (w/3, h/2) with radius h/4, and inside it every channel is halved. For
  // 400x280 the centre is (133,140), the radius 70, and pixel (0,0) is 40,60,170. The integer
  // arithmetic makes two calls with the same size give identical pictures.
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 3, dy = y - h / 2;
      const bool disc = dx * dx + dy * dy < (h / 4) * (h / 4);
      const int r = 40 + 150 * x / w, gr = 60 + 120 * y / h, b = 170 - 100 * x / w;
      g->SetColor(x, y, disc ? RGBOf(r / 2, gr / 2, b / 2) : RGBOf(r, gr, b));
    }
  return g;
}

// Converts the engine's colour at (x, y) to an opaque QColor for comparison with screen pixels.
QColor PictureAt(const TPixelGraphic& g, int x, int y) {
  const TRGB c = g.Colors(x, y);
  return QColor(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c)));
}

// Shows a picture with a selection, saves the screenshot, then checks the striped frame, its
// handles and the picture around them. Returns 0 when all checks pass, otherwise 1.
int SelectionShot(const QString& out) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Selection"));
  window.resize(460, 340);
  window.move(40, 40);
  TPGImage view(&window);
  view.setFrameShape(QFrame::NoFrame);
  view.SetBounds(20, 20, 420, 300);
  auto picture = Picture(400, 280);
  // A second, identical picture serves as the reference because the first is moved into the view.
  const std::unique_ptr<TPixelGraphic> reference = Picture(400, 280);
  view.SetPixelGraphic(std::move(picture));
  view.SetActionMode(amMoveResizeCreateSelection);
  view.SetSelectionBounds(120, 70, 180, 130);
  view.SetSelection(true);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return Fail("the window was never shown");
  const QImage screen = GrabScreen();
  // The screenshot is saved before any check, so it exists for inspection even when a check fails.
  screen.save(out);

  // Subtracting the screen's top-left turns global coordinates into coordinates of the grabbed
  // image. at() then reads the screen at picture coordinates.
  const QPoint origin = view.PicBox()->mapToGlobal(QPoint(0, 0)) - window.screen()->geometry().topLeft();
  const QRect frame = view.SelectionFrame();
  const QColor c1 = view.SelectionColor1(), c2 = view.SelectionColor2();
  auto at = [&](int x, int y) { return QColor(screen.pixel(origin.x() + x, origin.y() + y)); };
  // The stripes march on while the screen is grabbed: take the pattern that
  // matches the top line best, then demand it all round.
  int best = -1, bestHits = -1;
  // Tries each of the eight stripe phases on the row just above the frame and keeps the one with
  // the most matching pixels. The strict comparison keeps the earliest phase on a tie.
  for (int p = 0; p < 8; ++p) {
    int hits = 0;
    for (int x = frame.left() - 1; x <= frame.left() + frame.width(); ++x)
      hits += at(x, frame.top() - 1) == (AntsStripe(x % 8, (frame.top() - 1) % 8, p) ? c2 : c1);
    if (hits > bestHits) {
      best = p;
      bestHits = hits;
    }
  }
  // The colour the chosen phase gives at (x, y), in picture coordinates.
  auto expected = [&](int x, int y) { return AntsStripe(x % 8, y % 8, best) ? c2 : c1; };
  int wrong = 0, colour2 = 0, checked = 0;
  // R and B are one past the frame's last column and row, so rows T-1 and B and columns L-1 and R
  // form the one-pixel ring around the frame rectangle. For left 120 and width 180, the columns
  // are 119 and 300.
  const int L = frame.left(), T = frame.top(), R = frame.left() + frame.width(), B = frame.top() + frame.height();
  // The top and bottom rows. Corners are counted again in the column loop, and colour2 counts only
  // these rows.
  for (int x = L - 1; x <= R; ++x)
    for (int y : {T - 1, B}) {
      wrong += at(x, y) != expected(x, y);
      colour2 += expected(x, y) == c2;
      ++checked;
    }
  for (int y = T - 1; y <= B; ++y)
    for (int x : {L - 1, R}) {
      wrong += at(x, y) != expected(x, y);
      ++checked;
    }
  std::printf("frame: %d of %d pixels as the stripe pattern (%d in the second colour)\n", checked - wrong, checked,
              colour2);
  // No tolerance: a single pixel off the pattern fails.
  if (wrong > 0) return Fail("the frame is not drawn in the two stripe colours");
  // Each handle's outline is striped and its centre shows the picture.
  int handles = 0;
  // A handle passes when its top-left and bottom-right pixels follow the stripe pattern and its
  // centre shows the reference picture's pixel.
  for (const QRect& h : SelectionHandles(frame)) {
    const bool outlined = at(h.left(), h.top()) == expected(h.left(), h.top()) &&
                          at(h.right(), h.bottom()) == expected(h.right(), h.bottom());
    const QPoint centre = h.center();
    handles += outlined && at(centre.x(), centre.y()) == PictureAt(*reference, centre.x(), centre.y());
  }
  std::printf("handles outlined: %d of 8\n", handles);
  // All eight handles must pass.
  if (handles != 8) return Fail("not every handle is outlined");
  // The picture shows inside and outside the frame.
  for (const QPoint& p : {QPoint(L + 1, T + 1), QPoint((L + R) / 2, (T + B) / 2), QPoint(R - 2, B - 2), QPoint(10, 10),
                          QPoint(390, 270), QPoint(L - 3, T + 20)})
    if (at(p.x(), p.y()) != PictureAt(*reference, p.x(), p.y())) return Fail("the picture is not shown around the frame");
  // Reached only when every sample point inside and around the frame matched the reference.
  std::printf("picture shown inside and around the selection\n");
  return 0;
}

// Writes three pictures to a temporary folder, shows the dialog, selects quadrants.png and waits
// for its preview. It then checks that the preview is fitted, undistorted and centred, and that
// the information pane holds text.
int OpenDialogShot(const QString& out) {
  // A folder with a picture of four coloured quadrants among a few others.
  QTemporaryDir dir;
  // The index is (y >= 150) * 2 + (x >= 200): top-left red, top-right green, bottom-left blue,
  // bottom-right yellow. Pixel (250,100) gives index 1, green.
  const TRGB quadrant[4] = {RGBOf(255, 0, 0), RGBOf(0, 255, 0), RGBOf(0, 0, 255), RGBOf(255, 255, 0)};
  TPixelGraphic picture;
  picture.SetSize(400, 300, cr24Bit);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) picture.SetPixel(x, y, quadrant[(y >= 150) * 2 + (x >= 200)]);
  picture.SaveToFile(QFile::encodeName(dir.filePath(QStringLiteral("quadrants.png"))).toStdString());
  for (const char* name : {"beach.jpg", "sunset.bmp"})
    Picture(320, 200)->SaveToFile(QFile::encodeName(dir.filePath(QLatin1String(name))).toStdString());

  TPGOpenDialog dialog;
  // The filter covers exactly the three files written, which is what the row count below waits
  // for.
  dialog.setNameFilters({QStringLiteral("Image files (*.bmp *.jpg *.png)")});
  dialog.setDirectory(dir.path());
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) return Fail("the dialog was never shown");
  QListView* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
  // Waits up to 5 s for the listing to show three rows under the list's root.
  if (!QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 3; }, 5000))
    return Fail("the folder was not listed");
  // The file is picked by name, so the listing's sort order does not matter.
  for (int row = 0; row < 3; ++row) {
    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
    if (index.data().toString() == QLatin1String("quadrants.png")) list->setCurrentIndex(index);
  }
  // Waits up to 10 s until both a preview image and valid information are present.
  if (!QTest::qWaitFor([&] { return dialog.PreviewImage() && dialog.Information().valid; }, 10000))
    return Fail("no preview arrived");
  const QImage screen = GrabScreen();
  screen.save(out);

  // The pane's rectangle in grabbed-image coordinates, converted the same way as in SelectionShot.
  const QRect pane(dialog.PreviewPane()->mapToGlobal(QPoint(0, 0)) - dialog.screen()->geometry().topLeft(),
                   dialog.PreviewPane()->size());
  // The preview is the picture fitted to the pane and centred: find each
  // quadrant's colour and check their places.
  QRect found[4];
  // Every pane pixel that exactly matches a quadrant colour grows that quadrant's bounding
  // rectangle. Blended edge pixels match none and are ignored.
  for (int y = pane.top(); y <= pane.bottom(); ++y)
    for (int x = pane.left(); x <= pane.right(); ++x)
      for (int q = 0; q < 4; ++q)
        if (screen.pixel(x, y) == qRgb(RedOf(quadrant[q]), GreenOf(quadrant[q]), BlueOf(quadrant[q])))
          found[q] |= QRect(x, y, 1, 1);
  for (int q = 0; q < 4; ++q) {
    std::printf("quadrant %d at %d,%d size %dx%d\n", q, found[q].x() - pane.x(), found[q].y() - pane.y(),
                found[q].width(), found[q].height());
    // Each quadrant must cover at least 30x20 pixels to count as present.
    if (found[q].width() < 30 || found[q].height() < 20) return Fail("a quadrant is missing from the preview");
  }
  const QRect whole = found[0] | found[1] | found[2] | found[3];
  // The quadrants must touch without gaps: green starts in the column after red ends, blue in the
  // row after red ends, and yellow right of blue and below green.
  const bool placed = found[1].left() == found[0].right() + 1 && found[2].top() == found[0].bottom() + 1 &&
                      found[3].left() == found[2].right() + 1 && found[3].top() == found[1].bottom() + 1;
  // The picture is 4:3, so width*3 and height*4 may differ by at most 8: a 240x180 preview gives
  // 720 against 720.
  const bool proportions = qAbs(whole.width() * 3 - whole.height() * 4) <= 8;
  // Left and right margins may differ by one pixel, as may top and bottom.
  const bool centred = qAbs((whole.left() - pane.left()) - (pane.right() - whole.right())) <= 1 &&
                       qAbs((whole.top() - pane.top()) - (pane.bottom() - whole.bottom())) <= 1;
  std::printf("preview %dx%d in a %dx%d pane\n", whole.width(), whole.height(), pane.width(), pane.height());
  if (!placed || !proportions || !centred) return Fail("the preview is not the picture fitted and centred in its pane");
  // The information pane holds text: darker pixels on its background.
  const QRect info(dialog.InfoPane()->mapToGlobal(QPoint(0, 0)) - dialog.screen()->geometry().topLeft(),
                   dialog.InfoPane()->size());
  // Counts pixels darker than gray level 100 in the pane; at least 30 are needed.
  int ink = 0;
  for (int y = info.top(); y <= info.bottom(); ++y)
    for (int x = info.left(); x <= info.right(); ++x) ink += qGray(screen.pixel(x, y)) < 100;
  std::printf("information lines: %s\n", qPrintable(dialog.InfoPane()->Lines().join(QStringLiteral(" | "))));
  if (ink < 30) return Fail("the information pane shows no text");
  return 0;
}

}  // namespace

// The application is created before the arguments are checked. A wrong argument count or an
// unknown mode exits with 2.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: view_screenshot selection|open-dialog OUT.png\n");
    return 2;
  }
  // Maps each mode name to its check; the result of that check becomes the exit status.
  const std::map<QString, std::function<int(const QString&)>> modes = {
      {QStringLiteral("selection"), SelectionShot},
      {QStringLiteral("open-dialog"), OpenDialogShot},
  };
  const auto mode = modes.find(QString::fromLocal8Bit(argv[1]));
  if (mode == modes.end()) return 2;
  return mode->second(QString::fromLocal8Bit(argv[2]));
}
