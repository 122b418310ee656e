// The editor on a real display, grabbed whole into a PNG whose pixels are
// checked: what the user would see.
//   editor_screenshot editor OUT.png         a picture with a selection
//   editor_screenshot filter-dialog OUT.png  the RGB filter dialog over it
//   editor_screenshot capture OUT.png        the editor's screen capture of a known window
// Exit 0: as expected; 1: not; 2: usage.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>

#include "editor/acquire_window.h"
#include "platform/status_panels.h"
#include "tests/gui/screenshot_support.h"
#include "view/dialogs/filter_point_dialogs.h"
#include "view/pg_image.h"

namespace {

using vt_gui::Fail;
using vt_gui::GrabScreen;

// Four flat quadrants, easy to find on the screen.
const TRGB kQuadrant[4] = {RGBOf(220, 40, 40), RGBOf(40, 200, 60), RGBOf(40, 60, 220), RGBOf(230, 220, 40)};
std::unique_ptr<TPixelGraphic> Quadrants(int w, int h) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g->SetPixel(x, y, kQuadrant[(y >= h / 2) * 2 + (x >= w / 2)]);
  return g;
}

QRgb Rgb(TRGB c) { return qRgb(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c))); }

// The screen position of picture pixel (x, y) in the editor's view.
QPoint OnScreen(TfrmAcquire& editor, int x, int y) {
  return editor.PGImage1->PicBox()->mapToGlobal(QPoint(x, y)) - editor.screen()->geometry().topLeft();
}

bool ShowEditor(TfrmAcquire& editor) {
  editor.setGeometry(40, 40, 520, 420);
  editor.PGImage1->SetPixelGraphic(Quadrants(360, 260));
  editor.PGImage1->SetSelectionBounds(60, 40, 200, 150);
  editor.PGImage1->SetSelection(true);
  editor.show();
  return QTest::qWaitForWindowExposed(&editor);
}

int EditorShot(const QString& out) {
  TfrmAcquire editor;
  if (!ShowEditor(editor)) return Fail("the editor was never shown");
  const QImage screen = GrabScreen();
  screen.save(out);
  for (const QPoint& p : {QPoint(20, 20), QPoint(300, 20), QPoint(20, 200), QPoint(300, 200)}) {
    const QPoint s = OnScreen(editor, p.x(), p.y());
    if (screen.pixel(s) != Rgb(kQuadrant[(p.y() >= 130) * 2 + (p.x() >= 180)]))
      return Fail("the picture is not shown in the editor");
  }
  // The selection's frame runs along its left edge (on the edge column or
  // the one before it): not the picture there.
  int framed = 0;
  for (int y = 50; y < 180; ++y) {
    const QRgb picture = Rgb(kQuadrant[y >= 130 ? 2 : 0]);
    framed += screen.pixel(OnScreen(editor, 59, y)) != picture || screen.pixel(OnScreen(editor, 60, y)) != picture;
  }
  std::printf("frame pixels on the left edge: %d of 130\n", framed);
  if (framed < 100) return Fail("the selection frame is not shown");
  const QString size = editor.SB1->PanelText(0);
  if (size != QStringLiteral("360 X 260")) return Fail("the size panel is wrong");
  return 0;
}

int FilterDialogShot(const QString& out) {
  TfrmAcquire editor;
  if (!ShowEditor(editor)) return Fail("the editor was never shown");
  int result = 1;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = nullptr;
    QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 5000);
    if (!dialog) return;
    QTest::qWaitForWindowExposed(dialog);
    QTest::qWait(1500);  // the preview is built after a short pause
    const QImage screen = GrabScreen();
    screen.save(out);
    const QRect d(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
    // The preview inside the dialog shows the picture's colours.
    int seen = 0;
    for (int q = 0; q < 4; ++q) {
      bool found = false;
      for (int y = d.top(); y < d.bottom() && !found; y += 2)
        for (int x = d.left(); x < d.right() && !found; x += 2) found = screen.pixel(x, y) == Rgb(kQuadrant[q]);
      seen += found;
    }
    std::printf("quadrant colours in the dialog's preview: %d of 4\n", seen);
    result = seen == 4 ? 0 : Fail("the preview does not show the picture");
    dialog->close();
  });
  editor.RGBFilterDialog1->Execute(editor.PGImage1->GetPixelGraphic());
  return result;
}

int CaptureShot(const QString& out) {
  TfrmAcquire editor;
  if (!ShowEditor(editor)) return Fail("the editor was never shown");
  QWidget known;
  known.setAutoFillBackground(true);
  QPalette pal = known.palette();
  pal.setColor(QPalette::Window, QColor(12, 200, 180));
  known.setPalette(pal);
  known.setGeometry(600, 400, 200, 150);
  known.show();
  if (!QTest::qWaitForWindowExposed(&known)) return Fail("the known window was never shown");
  QTest::qWait(300);
  editor.ScreenCapture();
  const TPixelGraphic* shot = editor.PGImage1->PeekPixelGraphic();
  if (!shot) return Fail("nothing was captured");
  const QSize screenSize = editor.screen()->size();
  std::printf("capture %d x %d, screen %d x %d\n", shot->Width(), shot->Height(), screenSize.width(), screenSize.height());
  if (shot->Width() != screenSize.width() || shot->Height() != screenSize.height() || shot->ColorResolution() != cr24Bit)
    return Fail("the capture is not a 24-bit picture of the screen's size");
  const QPoint inside = known.mapToGlobal(QPoint(100, 75));
  if (shot->Colors(inside.x(), inside.y()) != RGBOf(12, 200, 180)) return Fail("the known window is not in the capture");
  GrabScreen().save(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Vistamo"));
  if (argc != 3) return 2;
  const std::map<QString, std::function<int(const QString&)>> modes = {
      {QStringLiteral("editor"), EditorShot},
      {QStringLiteral("filter-dialog"), FilterDialogShot},
      {QStringLiteral("capture"), CaptureShot}};
  const auto mode = modes.find(QString::fromLocal8Bit(argv[1]));
  if (mode == modes.end()) return 2;
  return mode->second(QString::fromLocal8Bit(argv[2]));
}
