// Latency of the filter dialogs' live preview on a large picture: from
// Execute to the first painted preview, and from a track bar move to the
// painted preview that shows it (the 100 ms merge pause included).
// Usage: filter_preview_bench [WIDTH HEIGHT [MOVES]]   (default 6000 x 4000, 20)
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/pixel_graphic.h"
#include "tests/gui/test_pictures.h"
#include "view/dialogs/filter_dialog_form.h"
#include "view/dialogs/filter_point_dialogs.h"
#include "view/dialogs/filter_preview.h"
#include "view/dialogs/filter_track_bar.h"
#include "view/pg_image.h"

namespace {

// Runs the event loop until `done` holds or `ms` pass.
bool Spin(const std::function<bool()>& done, int ms) {
  // The condition is tested before the deadline, so one that already holds returns true at once;
  // each wait for events lasts at most 5 ms, which bounds how late a met condition is noticed.
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

// firstPreview stays -1 when no painted preview comes within 10 s; moves keeps only the moves
// whose preview painted in time.
struct TResult {
  double firstPreview = -1;
  std::vector<double> moves;
};

TResult Measure(TPreviewFilterDialog& dialog, TPixelGraphic& picture, int moveCount) {
  TResult r;
  QElapsedTimer clock;
  // The zero-delay timer runs once the event loop processes it, after Execute has started; if no
  // filter form is then the active modal widget, the lambda returns and the result keeps -1 and no
  // moves.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TFilterDialogForm*>(QApplication::activeModalWidget());
    if (!form) return;
    TPGImage& view = *form->PreviewView();
    bool shown = false, painted = false;
    QObject::connect(form->Preview(), &TFilterPreview::ResultShown, [&] { shown = true; });
    // A paint counts only after ResultShown since the last reset; a paint that comes before it
    // leaves painted false, so a repaint of the old picture does not end the wait.
    QObject::connect(&view, &TPGImage::OnPaint, [&] { painted = shown; });
    if (Spin([&] { return painted; }, 10000)) r.firstPreview = double(clock.nsecsElapsed()) / 1e6;
    for (int i = 1; i <= moveCount; ++i) {
      // The pause is longer than the 100 ms merge pause, so each move is timed alone rather than
      // merged with the previous one.
      Spin([] { return false; }, 150);  // the user pauses between moves
      shown = painted = false;
      QElapsedTimer move;
      move.start();
      // Moves alternate +7 and -3, so every move changes the value while it drifts up by 4 per
      // pair: from 50 it goes 57, 54, 61, 58.
      form->TrackBar(1)->setValue(form->TrackBar(1)->value() + (i % 2 ? 7 : -3));
      if (Spin([&] { return painted; }, 5000)) r.moves.push_back(double(move.nsecsElapsed()) / 1e6);
    }
    // Accepting the form ends the dialog, so Execute can return the collected result.
    form->accept();
  });
  // The clock starts before Execute, so the first preview time includes opening the dialog.
  clock.start();
  dialog.Execute(&picture);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // Width and height are taken only when both are given; a lone WIDTH argument leaves 6000 x 4000.
  const int w = args.size() > 2 ? args[1].toInt() : 6000;
  const int h = args.size() > 2 ? args[2].toInt() : 4000;
  const int moves = args.size() > 3 ? args[3].toInt() : 20;
  auto picture = vt_gui::Gradient(w, h);
  QTextStream out(stdout);
  out << "picture " << w << " x " << h << ", " << moves << " moves per dialog\n";
  TRGBFilterDialog rgb;
  THSVFilterDialog hsv;
  TBCGFilterDialog bcg;
  const std::pair<const char*, TPreviewFilterDialog*> dialogs[] = {{"RGB", &rgb}, {"HSV", &hsv}, {"BCG", &bcg}};
  bool ok = true;
  for (const auto& [name, dialog] : dialogs) {
    TResult r = Measure(*dialog, *picture, moves);
    std::sort(r.moves.begin(), r.moves.end());
    // at(q) truncates q * (n - 1) to an index: with 20 moves, at(0.5) reads index 9, the lower of
    // the two middle values; with no moves it gives -1.
    const auto at = [&r](double q) { return r.moves.empty() ? -1.0 : r.moves[std::size_t(q * (r.moves.size() - 1))]; };
    out << name << ": first preview " << QString::number(r.firstPreview, 'f', 1) << " ms; move to painted preview min "
        << QString::number(at(0), 'f', 1) << ", median " << QString::number(at(0.5), 'f', 1) << ", max "
        << QString::number(at(1), 'f', 1) << " ms (" << r.moves.size() << " of " << moves << ")\n";
    // The run fails if any dialog missed its first preview or any move went unpainted.
    ok = ok && r.firstPreview >= 0 && int(r.moves.size()) == moves;
  }
  return ok ? 0 : 1;
}
