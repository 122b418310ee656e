// The image editor on a large JPEG, each step timed to the repaint that
// shows its result: open from the browser to the first paint, Rotate 90,
// Undo, Sharpen with the dialog's default values, Undo; then the peak memory
// beside the picture's pixel bytes.
// Usage: editor_bench PICTURE.jpg   (run on a display, e.g. under xvfb-run)
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <functional>

#include "bench/gui/event_spin.h"
#include "bench/gui/proc_status.h"
#include "editor/acquire_window.h"
#include "view/dialogs/filter_conv_dialogs.h"
#include "view/pg_image.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream out(stdout);
  if (argc != 2) {
    out << "usage: editor_bench PICTURE\n";
    return 2;
  }
  TfrmAcquire editor;
  editor.setGeometry(0, 0, 1000, 700);
  editor.show();
  Spin([] { return false; }, 300);
  const long baseline = StatusKiB("VmRSS");
  int paints = 0;
  QObject::connect(editor.PGImage1, &TPGImage::OnPaint, [&] { ++paints; });

  // Runs one step and waits for the paint that follows it.
  auto timed = [&](const char* name, const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    const int before = paints;
    step();
    editor.PGImage1->viewport()->update();
    const bool painted = Spin([&] { return paints > before; }, 60000);
    out << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(0) << (painted ? QString::number(t.nsecsElapsed() / 1e6, 'f', 1) : QStringLiteral("no paint")) << " ms\n";
    out.flush();
  };
  timed("open to first paint", [&] { editor.OpenFromBrowser(QString::fromLocal8Bit(argv[1])); });
  const TPixelGraphic* g = editor.PGImage1->PeekPixelGraphic();
  if (!g) {
    out << "the picture did not load\n";
    return 1;
  }
  const long pixelKiB = long(g->ImageSize() / 1024);
  out << "picture " << g->Width() << " x " << g->Height() << ", " << pixelKiB << " KiB of pixels\n";
  timed("Rotate 90 to repaint", [&] { editor.RotateBy(90); });
  timed("Undo to repaint", [&] { editor.Undo(); });
  timed("Sharpen (defaults) to repaint", [&] {
    editor.ConvolutionFilter(*editor.SharpenFilterDialog1->Filter(), QStringLiteral("Sharpen"));
  });
  timed("Undo to repaint", [&] { editor.Undo(); });
  const long peak = StatusKiB("VmHWM");
  out << "peak RSS " << peak << " KiB; above the idle editor " << peak - baseline << " KiB = "
      << QString::number(double(peak - baseline) / pixelKiB, 'f', 2) << " x the pixel bytes\n";
  return 0;
}
