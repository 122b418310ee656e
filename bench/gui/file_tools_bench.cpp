// Timings of the file tools (QElapsedTimer, not Google Benchmark).
//
//   file_tools_bench search DIR PATTERN
//     the search window over DIR: time from "Find" to the final count; then
//     a second search with the longest stall of the GUI thread while the
//     results stream in (a 1 ms timer notes every gap between its ticks).
//   file_tools_bench walk DIR PATTERN
//     the walk alone, without a window.
//   file_tools_bench rename DIR COUNT
//     makes COUNT files in DIR and renames them with the incremental rename
//     window (question answered Yes), then undoes the batch.
//   file_tools_bench copy SOURCE TARGET
//     selects every file of SOURCE in the file mover and copies them into
//     TARGET (the browser's folder).
// Settings and data folders are temporary ones.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include "files/browser_link.h"
#include "filetools/file_mover.h"
#include "filetools/file_search.h"
#include "filetools/incremental_rename.h"
#include "filetools/search_walk.h"
#include "platform/question_box.h"

namespace {

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

class TBenchBrowser : public TBrowserLink {
 public:
  QString folder;
  QString CurrentFolder() const override { return folder; }
  QStringList SelectedItems() const override { return {}; }
  void RefreshList() override {}
  void ShowFile(const QString&) override {}
  QWidget* ListDragSource() const override { return nullptr; }
  QString ImageMask() const override { return QStringLiteral("*.jpg;*.gif;*.bmp;*.png;*.bin;"); }
  void ShowInList(const QString&) override {}
};

// One search; with `probe`, a 1 ms timer notes the longest gap between its
// ticks (the probe's own wake-ups cost time, so the time to the count is
// taken from a run without it).
void RunSearch(TfSearch& window, bool probe, qint64* ms, qint64* longest) {
  QElapsedTimer tick;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] { *longest = std::max(*longest, tick.restart()); });
  QSignalSpy finished(&window, &TfSearch::SearchFinished);
  QElapsedTimer clock;
  clock.start();
  tick.start();
  if (probe) timer.start();
  window.btnFindClick();
  // The final sorted list is put in place in the same step as the count.
  while (finished.isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  *ms = clock.elapsed();
  timer.stop();
}

int Search(const QString& dir, const QString& pattern) {
  TfSearch window(nullptr);
  window.SetDrives({dir});
  window.SearchFor->setText(pattern);
  window.show();
  // The first search of a run also pays for the list's first layout.
  qint64 firstMs = 0, ms = 0, probedMs = 0, longest = 0;
  RunSearch(window, false, &firstMs, &longest);
  RunSearch(window, false, &ms, &longest);
  longest = 0;
  RunSearch(window, true, &probedMs, &longest);
  Out() << "search: " << window.Results().size() << " files found in " << firstMs << " ms (first), " << ms
        << " ms (again); with the stall probe " << probedMs << " ms, longest GUI stall " << longest << " ms\n";
  return 0;
}

int Walk(const QString& dir, const QString& pattern) {
  std::atomic<bool> stop{false};
  TSearchRequest request;
  request.roots = {dir};
  request.pattern = pattern;
  QElapsedTimer clock;
  clock.start();
  const TSearchOutcome outcome = SearchFiles(request, stop, {});
  Out() << "walk: " << outcome.found.size() << " files found in " << clock.elapsed() << " ms\n";
  return 0;
}

int Rename(const QString& dir, int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    const QString path = dir + QStringLiteral("/pic%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 1;
    ::close(fd);
    lines << path;
  }
  SetQuestionSink([](TQuestionKind, const QString&) { return true; });
  TfrmIncRename window(nullptr);
  window.SetLines(lines);
  window.show();
  QElapsedTimer clock;
  clock.start();
  window.btnRenameClick();
  const qint64 renameMs = clock.restart();
  const QStringList renamed = window.Lines();
  window.btnUndoClick();
  const qint64 undoMs = clock.elapsed();
  const bool renamedAll = !renamed.join(QLatin1Char('\n')).contains(QStringLiteral("ERROR * "));
  Out() << "rename: " << count << " files in " << renameMs << " ms (" << (renamedAll ? "all renamed" : "ERRORS")
        << "); undo " << undoMs << " ms\n";
  return renamedAll && window.Lines() == lines ? 0 : 1;
}

int Copy(const QString& source, const QString& target) {
  TBenchBrowser browser;
  browser.folder = target;
  TfSelectFiles mover(&browser, nullptr);
  mover.show();
  if (!mover.SetSourceFolder(source)) return 1;
  mover.SelectAllClick();
  const int count = mover.FileListBox1->selectedItems().size();
  QElapsedTimer clock;
  clock.start();
  mover.MoveClick(true);
  Out() << "copy: " << count << " files in " << clock.elapsed() << " ms; " << QDir(target).count() - 2
        << " in the target\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args[1] == QLatin1String("search")) return Search(args[2], args[3]);
  if (args.size() >= 4 && args[1] == QLatin1String("walk")) return Walk(args[2], args[3]);
  if (args.size() >= 4 && args[1] == QLatin1String("rename")) return Rename(args[2], args[3].toInt());
  if (args.size() >= 4 && args[1] == QLatin1String("copy")) return Copy(args[2], args[3]);
  Out() << "usage: file_tools_bench search|walk DIR PATTERN | rename DIR COUNT | copy SOURCE TARGET\n";
  return 2;
}
