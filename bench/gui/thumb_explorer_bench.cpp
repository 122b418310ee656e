// The thumbnail explorer on a folder of pictures: time from choosing the
// Thumbnails view until every cell is shown, first with an empty desktop
// cache (cold) and then in a fresh window that reads the cache, with the
// longest stall of the GUI thread in each (a 2 ms timer's largest gap).
// Optionally saves a picture of the window and of a sheet of the first
// twelve files.
//
//   thumb_explorer_bench FOLDER [EXPLORER.png [SHEET.png]]
//
// Set XDG_CACHE_HOME to an empty folder for a cold first run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QSignalSpy>
#include <QTimer>
#include <cstdio>

#include "files/file_list_view.h"
#include "thumbnails/sheet_creator.h"
#include "thumbnails/thumb_explorer.h"
#include "thumbnails/thumbnailer.h"
#include "view/pg_image.h"

namespace {

struct TStallWatch {
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  QTimer timer;
  TStallWatch() {
    timer.setInterval(2);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    clock.start();
    timer.start();
  }
};

// Shows the Thumbnails view of `folder` and waits for every cell.
void Run(const char* label, const QString& folder, const QString& screenshot) {
  TfrmThumbnails w(nullptr, nullptr, [] { return QStringLiteral("*.jpg;*.png;"); });
  w.resize(900, 640);
  w.OpenOn(folder);
  while (w.SLV2->Folder() != folder) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  const int count = w.SLV2->Count();
  TStallWatch watch;
  QElapsedTimer clock;
  clock.start();
  w.SetView(TExplorerView::Thumbnails);
  while (w.Processing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const qint64 ms = clock.elapsed();
  std::printf("%s: %d files, all cells shown in %lld ms, longest GUI stall %lld ms\n", label, count,
              static_cast<long long>(ms), static_cast<long long>(watch.longest));
  if (!screenshot.isEmpty()) {
    QCoreApplication::processEvents();
    w.grab().save(screenshot);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: thumb_explorer_bench FOLDER [EXPLORER.png [SHEET.png]]\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  Run("cold (cache empty)", folder, {});
  Run("from the cache", folder, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
  if (argc > 3) {
    TfrmThumbEdit sheet(nullptr);
    QStringList files;
    for (const QString& name : QDir(folder).entryList({"*.jpg", "*.png"}, QDir::Files, QDir::Name).mid(0, 12))
      files << QDir(folder).filePath(name);
    sheet.AddFiles(files);
    sheet.resize(900, 640);
    sheet.show();
    QSignalSpy done(&sheet, &TfrmThumbEdit::SheetDone);
    sheet.Generate();
    done.wait(120000);
    QCoreApplication::processEvents();
    sheet.grab().save(QString::fromLocal8Bit(argv[3]));
    if (sheet.PGImage1->PeekPixelGraphic())
      sheet.PGImage1->SaveToFile(QString::fromLocal8Bit(argv[3]) + QStringLiteral(".sheet.png"));
  }
  return 0;
}
