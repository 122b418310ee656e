// Time from asking the print preview for an album to the preview showing
// its pages (every entry loaded, resampled and drawn), with peak memory.
// Usage: album_preview_bench PICTURE COUNT [QUALITY]
// The album holds COUNT entries of PICTURE, laid out 2 x 3 on Letter.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewWidget>
#include <cstdio>

#include "albums/album_print.h"

namespace {

long PeakKiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: %s PICTURE COUNT [QUALITY]\n", argv[0]);
    return 2;
  }
  std::vector<TAlbumEntry> entries(std::size_t(std::max(1, args[2].toInt())),
                                   TAlbumEntry{args[1].toStdString(), "", 0});
  TAlbumPrintSettings settings;
  settings.quality = args.size() > 3 ? args[3].toInt() : 1;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewWidget preview(&printer);
  TAlbumPrintResult result;
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
    result = PrintAlbum(*p, entries, settings);
  });
  QElapsedTimer timer;
  timer.start();
  preview.show();
  preview.updatePreview();
  QApplication::processEvents();
  std::printf("%zu entries, quality %d: preview shown after %.2f s, %d pages, %ld KiB peak\n", entries.size(),
              settings.quality, timer.nsecsElapsed() / 1e9, preview.pageCount(), PeakKiB());
  return result.errors.empty() ? 0 : 1;
}
