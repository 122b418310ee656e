// Time to a listed and sorted file list for a folder of 10 000 pictures.
// Usage: list_folder_bench [file count] [rounds]   (runs offscreen by default)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "files/file_list_view.h"
#include "files/image_types.h"
#include "files/list_folder.h"
#include "platform/status_panels.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // std::atoi turns a non-numeric argument into 0.
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;

  QTemporaryDir dir;
  const char* extensions[] = {"jpg", "JPG", "png", "gif", "bmp", "tif", "jpeg"};
  for (int i = 0; i < files; ++i) {
    // With 10000 files, 7919 shares no factor with 10000, so each i gives a different five-digit
    // number and the names cover 00000 to 09999 once, out of creation order: i = 1 gives 07919, i
    // = 2 gives 05838.
    QFile f(dir.filePath(QStringLiteral("IMG_%1.%2").arg((i * 7919) % files, 5, 10, QLatin1Char('0'))
                             .arg(QLatin1String(extensions[i % 7]))));
    f.open(QIODevice::WriteOnly);
    // Every third file (i divisible by 3) stays empty; the others get i % 5000 bytes, so the size
    // sort has varied sizes to order.
    if (i % 3) f.write(QByteArray(i % 5000, 'x'));
  }
  // A few non-pictures that the mask must pass over.
  for (int i = 0; i < files / 10; ++i) {
    // The text files are left empty; there is one for every ten pictures.
    QFile f(dir.filePath(QStringLiteral("notes_%1.txt").arg(i)));
    f.open(QIODevice::WriteOnly);
  }

  TFileListView list;
  TStatusPanels bar;
  for (int i = 0; i < 5; ++i) bar.AddTextPanel(60);
  const QString mask = ImageMaskFromFileTypes(kDefaultFileTypes);

  std::vector<double> listMs, sortMs, totalMs, sizeSortMs, dateSortMs;
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer t;
    t.start();
    // Each round lists the folder again into the same view; the name sort is timed from the same
    // clock, so its share is the total minus the listing time.
    ListFolder(&list, dir.path(), &bar, mask, false);
    const double listed = t.nsecsElapsed() / 1e6;
    list.AlphaSort(0, true);
    const double total = t.nsecsElapsed() / 1e6;
    listMs.push_back(listed);
    sortMs.push_back(total - listed);
    totalMs.push_back(total);
    // The size and date sorts are timed on a restarted clock, outside the total; each size sort
    // follows a fresh listing, so by the printed note it includes reading every file's size and
    // time.
    t.restart();
    list.AlphaSort(1, false);
    sizeSortMs.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    list.AlphaSort(3, true);
    dateSortMs.push_back(t.nsecsElapsed() / 1e6);
  }
  // The same with the list on screen, until it has painted.
  std::vector<double> shownMs;
  list.resize(400, 600);
  list.show();
  // Processing events once after show lets the first round skip the window's initial events.
  QCoreApplication::processEvents();
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer t;
    t.start();
    ListFolder(&list, dir.path(), &bar, mask, false);
    list.AlphaSort(0, true);
    // repaint paints at once rather than scheduling a paint, so the time covers the painting too.
    list.repaint();
    shownMs.push_back(t.nsecsElapsed() / 1e6);
  }
  // The median sorts a copy and takes v[size / 2], the upper middle value for an even count: index
  // 10 of 20 rounds.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  // The count is that of the last listing, from the shown rounds.
  std::printf("%d files listed (%s), %d rounds\n", list.Count(), qPrintable(bar.PanelText(2)), rounds);
  std::printf("ListFolder            median %7.2f ms  best %7.2f ms\n", median(listMs), best(listMs));
  std::printf("sort by name          median %7.2f ms  best %7.2f ms\n", median(sortMs), best(sortMs));
  std::printf("list + sort by name   median %7.2f ms  best %7.2f ms\n", median(totalMs), best(totalMs));
  std::printf("... shown and painted   median %7.2f ms  best %7.2f ms\n", median(shownMs), best(shownMs));
  std::printf("sort by size (desc)*  median %7.2f ms  best %7.2f ms\n", median(sizeSortMs), best(sizeSortMs));
  std::printf("sort by modified      median %7.2f ms  best %7.2f ms\n", median(dateSortMs), best(dateSortMs));
  std::printf("* the first sort on size or date of a listing reads the sizes and times of all files\n");
  return 0;
}
