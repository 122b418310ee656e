// Time from asking the image pane for a picture to the first paint that shows
// it, the repaint cost of the fitted picture, and the peak memory on the way.
// Usage: pane_first_paint_bench PICTURE [PANE_WIDTH PANE_HEIGHT]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "bench/gui/proc_status.h"
#include "browser/image_pane.h"
#include "view/pg_image.h"


int main(int argc, char** argv) {
  // Started before the application object exists, so the time "after the program started" also
  // counts Qt's own start-up.
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: %s PICTURE [PANE_WIDTH PANE_HEIGHT]\n", argv[0]);
    return 2;
  }
  // The size is taken only when both width and height are given; a width alone falls back to 1000
  // x 700.
  const int paneWidth = args.size() > 3 ? args[2].toInt() : 1000;
  const int paneHeight = args.size() > 3 ? args[3].toInt() : 700;

  TImagePane pane;
  pane.resize(paneWidth, paneHeight);
  pane.show();
  // Lets the show and layout events of the pane run now, so they count neither in the memory
  // baseline nor in the load timing.
  for (int i = 0; i < 20; ++i) app.processEvents();
  // Resident memory before the load; the peak reported at the end is compared with it.
  const long baseline = StatusKiB("VmRSS");

  QElapsedTimer clock;
  qint64 loadedAt = -1, paintedAt = -1, paintedSinceStart = -1;
  QObject::connect(&pane, &TImagePane::LoadFinished, [&] { loadedAt = clock.elapsed(); });
  // Only the first paint that shows a picture counts, not paints of the still empty control;
  // quitting ends the exec below.
  QObject::connect(pane.PGImage1(), &TPGImage::OnPaint, [&] {
    if (paintedAt < 0 && !pane.PGImage1()->IsEmpty()) {
      paintedAt = clock.elapsed();
      paintedSinceStart = sinceStart.elapsed();
      app.quit();
    }
  });
  clock.start();
  pane.LoadFile(args[1]);
  app.exec();

  // Repaints of the fitted picture, as when the pane is uncovered.
  int paints = 0;
  // The first handler stays connected, but it does nothing now that paintedAt is set.
  QObject::connect(pane.PGImage1(), &TPGImage::OnPaint, [&] { ++paints; });
  QElapsedTimer repaint;
  repaint.start();
  const int repaints = 50;
  // Each grab renders the viewport, which raises OnPaint; the average divides by the paints
  // actually counted, not by the 50 grabs.
  for (int i = 0; i < repaints; ++i) pane.PGImage1()->viewport()->grab();
  // -1 reports that no repaint was seen.
  const double repaintMs = paints > 0 ? double(repaint.nsecsElapsed()) / 1e6 / paints : -1;

  const TPixelGraphic* picture = pane.PGImage1()->PeekPixelGraphic();
  const long pixelKiB = picture ? long(picture->ImageSize() / 1024) : 0;
  QTextStream out(stdout);
  out << "picture            " << pane.PGImage1()->PixelGraphicWidth() << " x " << pane.PGImage1()->PixelGraphicHeight()
      << ", shown " << pane.PGImage1()->width() << " x " << pane.PGImage1()->height() << "\n";
  out << "load done          " << loadedAt << " ms\n";
  out << "first paint        " << paintedAt << " ms (" << paintedSinceStart << " ms after the program started)\n";
  out << "repaint (fitted)   " << QString::number(repaintMs, 'f', 2) << " ms (" << paints << " paints)\n";
  out << "pixel memory       " << pixelKiB << " KiB\n";
  out << "RSS before load    " << baseline << " KiB\n";
  out << "peak RSS           " << StatusKiB("VmHWM") << " KiB (" << StatusKiB("VmHWM") - baseline
      << " KiB above the start)\n";
  // Exit status 1 tells a calling script that no picture was ever painted.
  return paintedAt >= 0 ? 0 : 1;
}
