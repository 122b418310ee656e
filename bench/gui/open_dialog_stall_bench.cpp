// The longest time the GUI thread of the open dialog is blocked while the
// user walks through a folder of pictures with the arrow keys.
// Usage: open_dialog_stall_bench [file count] [keys per phase] [plain] [rt]
// (offscreen by default; "plain" measures the bare file dialog for comparison;
// "rt" runs the GUI thread under the real-time scheduler, so that on a
// machine busy with other work the figures show the dialog's own blocking
// rather than the wait for a processor)
//
// A 1 ms probe timer measures the event loop: a stall is the time between two
// of its ticks beyond the millisecond it waits; of the longest, the GUI
// thread's CPU time and its wait for a processor are told apart. A first
// phase presses nothing (the stalls of a busy machine); three phases press the Down
// key at different paces: auto-repeat (30 ms, no preview ever starts), a
// pace just past the 150 ms pause (each new key meets a worker in the middle
// of its picture, which must be stopped and waited for) and a slow pace
// (previews finish).
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sched.h>

#include "view/dialogs/pg_open_dialog.h"

namespace {

std::unique_ptr<TPixelGraphic> Picture(int w, int h, int seed) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = g->ScanLine(y);
    for (int x = 0; x < 3 * w; ++x) row[x] = std::uint8_t((x * seed + y * 3 + (x ^ y)) & 0xFF);
  }
  return g;
}

// Time the calling thread has waited, ready to run, for a processor (ms);
// 0 where the kernel does not tell.
double ThreadRunQueueWaitMs() {
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (!f) return 0;
  unsigned long long run = 0, wait = 0;
  const int read = std::fscanf(f, "%llu %llu", &run, &wait);
  std::fclose(f);
  return read == 2 ? wait / 1e6 : 0;
}

// CPU time the calling thread has used, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times every event the application delivers; remembers the slowest.
class TTimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (++fDepth > 1) {  // nested delivery: counted in the outer one
      const bool result = QApplication::notify(receiver, event);
      --fDepth;
      return result;
    }
    QElapsedTimer t;
    t.start();
    const double cpu = ThreadCpuMs();
    QString what =
        QStringLiteral("event %1 to %2").arg(int(event->type())).arg(QLatin1String(receiver->metaObject()->className()));
    if (!receiver->objectName().isEmpty()) what += QStringLiteral(" \"%1\"").arg(receiver->objectName());
    if (const QObject* owner = receiver->parent())  // which dialog part a timer serves
      what += QStringLiteral(" of %1").arg(QLatin1String(owner->metaObject()->className()));
    const bool result = QApplication::notify(receiver, event);
    --fDepth;
    const double ms = t.nsecsElapsed() / 1e6, busy = ThreadCpuMs() - cpu;
    if (ms > SlowestMs) {
      SlowestMs = ms;
      SlowestWhat = what;
    }
    if (busy > BusiestMs) {
      BusiestMs = busy;
      BusiestWhat = what;
    }
    return result;
  }
  void Reset() {
    SlowestMs = BusiestMs = 0;
    SlowestWhat = BusiestWhat = QString();
  }
  double SlowestMs = 0, BusiestMs = 0;  // wall and GUI-thread CPU time of one delivery
  QString SlowestWhat, BusiestWhat;

 private:
  int fDepth = 0;
};

struct TPhaseResult {
  double longestStallMs = 0;
  double stallCpuMs = 0;   // GUI-thread CPU time within the longest stall
  double stallWaitMs = 0;  // time within it the GUI thread waited for a processor
  double longestKeyMs = 0;
  int previewsStarted = 0;
  int previewsShown = 0;
};

// Presses Down `keys` times, one every paceMs; with press off only waits as
// long, so that the machine's own stalls show without the dialog's work.
TPhaseResult RunPhase(TPGOpenDialog* dialog, QListView* list, int keys, int paceMs, bool press) {
  TPhaseResult r;
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  double lastCpu = ThreadCpuMs(), lastWait = ThreadRunQueueWaitMs();
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const double cpu = ThreadCpuMs(), wait = ThreadRunQueueWaitMs();
    const double stall = (now - last) / 1e6 - 1.0;
    if (stall > r.longestStallMs) {
      r.longestStallMs = stall;
      r.stallCpuMs = cpu - lastCpu;
      r.stallWaitMs = wait - lastWait;
    }
    last = now;
    lastCpu = cpu;
    lastWait = wait;
  });
  const std::uint64_t firstRun = dialog ? dialog->PreviewRunId() : 0;
  const TPixelGraphic* shown = dialog ? dialog->PreviewImage() : nullptr;
  int pressed = 0;
  QTimer pacer;
  pacer.setInterval(paceMs);
  QEventLoop loop;
  QObject::connect(&pacer, &QTimer::timeout, [&] {
    if (dialog && dialog->PreviewImage() && dialog->PreviewImage() != shown) {
      ++r.previewsShown;
      shown = dialog->PreviewImage();
    }
    if (pressed == keys) {
      loop.quit();
      return;
    }
    ++pressed;
    if (!press) return;
    QElapsedTimer key;
    key.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    QApplication::sendEvent(list, &release);
    r.longestKeyMs = std::max(r.longestKeyMs, key.nsecsElapsed() / 1e6);
  });
  probe.start();
  pacer.start();
  loop.exec();
  r.previewsStarted = dialog ? int(dialog->PreviewRunId() - firstRun) : 0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TTimedApplication app(argc, argv);
  const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int keys = argc > 2 ? std::atoi(argv[2]) : 150;

  // A folder of camera-sized JPEGs with PNGs, BMPs and a few large JPEGs among them.
  QTemporaryDir dir;
  struct TSample {
    const char* ext;
    int w, h;
  };
  const TSample samples[] = {{"jpg", 1600, 1200}, {"png", 800, 600}, {"bmp", 640, 480}, {"jpg", 4000, 3000}};
  QStringList sources;
  for (int i = 0; i < 4; ++i) {
    const QString path = dir.filePath(QStringLiteral("sample%1.%2").arg(i).arg(QLatin1String(samples[i].ext)));
    Picture(samples[i].w, samples[i].h, i + 3)->SaveToFile(QFile::encodeName(path).toStdString());
    sources << path;
  }
  for (int i = 0; i < files; ++i) {
    const int kind = i % 50 == 49 ? 3 : i % 3;
    QFile::copy(sources[kind], dir.filePath(QStringLiteral("IMG_%1.%2").arg(i, 5, 10, QLatin1Char('0'))
                                                .arg(QLatin1String(samples[kind].ext))));
  }
  for (const QString& s : sources) QFile::remove(s);

  bool plain = false, realTime = false;
  for (int i = 3; i < argc; ++i) {
    plain = plain || QByteArray(argv[i]) == "plain";
    realTime = realTime || QByteArray(argv[i]) == "rt";
  }
  if (realTime) {
    sched_param param{};
    param.sched_priority = 1;
    const int failed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    std::printf("GUI thread %s the real-time scheduler\n", failed ? "could not get" : "runs under");
  }
  std::unique_ptr<QFileDialog> fileDialog;
  TPGOpenDialog* dialog = nullptr;
  if (plain) {
    fileDialog = std::make_unique<QFileDialog>();
    fileDialog->setOption(QFileDialog::DontUseNativeDialog);
  } else {
    fileDialog = std::make_unique<TPGOpenDialog>();
    dialog = static_cast<TPGOpenDialog*>(fileDialog.get());
  }
  fileDialog->setDirectory(dir.path());
  fileDialog->show();
  QListView* list = fileDialog->findChild<QListView*>(QStringLiteral("listView"));
  QElapsedTimer listed;
  listed.start();
  while (list->model()->rowCount(list->rootIndex()) < files && listed.elapsed() < 60000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  std::printf("folder of %d pictures listed in %lld ms\n", list->model()->rowCount(list->rootIndex()),
              static_cast<long long>(listed.elapsed()));
  list->setFocus();
  list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 20);

  const struct {
    const char* name;
    int pace;
    bool press;
  } phases[] = {{"no keys (the machine's own stalls), 400 ms", 400, false},
                {"auto-repeat, 30 ms", 30, true},
                {"just past the pause, 180 ms", 180, true},
                {"slow, 400 ms", 400, true}};
  double worst = 0, worstOwn = 0;
  for (const auto& p : phases) {
    app.Reset();
    const TPhaseResult r = RunPhase(dialog, list, keys, p.pace, p.press);
    std::printf("%s, %d keys:\n  longest stall %.2f ms (GUI thread busy %.2f ms, waiting for a processor %.2f ms of it),"
                " longest key %.2f ms\n"
                "  slowest event %.2f ms (%s), busiest event %.2f ms CPU (%s)\n  previews started %d, shown %d\n",
                p.name, keys, r.longestStallMs, r.stallCpuMs, r.stallWaitMs, r.longestKeyMs, app.SlowestMs,
                qPrintable(app.SlowestWhat), app.BusiestMs, qPrintable(app.BusiestWhat), r.previewsStarted,
                r.previewsShown);
    if (!p.press) continue;
    worst = std::max(worst, r.longestStallMs);
    worstOwn = std::max(worstOwn, app.SlowestMs);
  }
  std::printf("longest event-loop stall: %.2f ms; longest single event delivery: %.2f ms\n", worst, worstOwn);
  return 0;
}
