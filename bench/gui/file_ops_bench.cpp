// Timings of the browser's file work (QElapsedTimer, not Google Benchmark).
//
//   file_ops_bench trash [COUNT]
//     deletes COUNT (1000) files to the trash through the browser's Delete
//     command, the list read again included; the trash is a temporary one.
//   file_ops_bench move SOURCE TARGET
//     moves SOURCE to TARGET (meant across file systems) with the shared
//     move and prints the time.
//   file_ops_bench handover VISTAMO PICTURE [ROUNDS]
//     runs a browser listening for handed-over files, then starts
//     `VISTAMO PICTURE` ROUNDS (5) times and times each from the start of the
//     process to the end of the pane's load.
// Every outside folder (trash, settings, the socket) is a temporary one.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "browser/image_pane.h"
#include "browser/main_window.h"
#include "files/file_list_view.h"
#include "files/file_ops.h"
#include "files/folder_tree.h"
#include "platform/single_instance.h"

namespace {

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

int Trash(int count) {
  QTemporaryDir dir;
  for (int i = 0; i < count; ++i) {
    QFile f(dir.filePath(QStringLiteral("pic%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(QByteArray(4096, 'x'));
  }
  TForm1 w;
  w.DeleteMode = 0;
  w.ConfirmDeletions = false;
  w.show();
  if (!w.STV1->SelectFolder(dir.path())) return 1;
  w.SLV1->selectAll();
  const int listed = w.SLV1->Count();
  QElapsedTimer clock;
  clock.start();
  w.DeleteFile1->trigger();
  const qint64 ms = clock.elapsed();
  Out() << "trash: " << listed << " files listed, " << ms << " ms to delete and list again; " << w.SLV1->Count()
        << " left in the list, " << QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files")).count() - 2
        << " in the trash\n";
  return w.SLV1->Count() == 0 ? 0 : 1;
}

int Move(const QString& source, const QString& target) {
  const qint64 size = FileSizeOf(source);
  QElapsedTimer clock;
  clock.start();
  try {
    MoveFileTo(source, target);
  } catch (const EFileOperation& e) {
    Out() << "move failed: " << e.Text() << "\n";
    return 1;
  }
  Out() << "MoveFileTo " << size / (1024 * 1024) << " MiB: " << clock.elapsed() << " ms\n";
  return 0;
}

int Handover(const QString& program, const QString& picture, int rounds) {
  const QString socket = InstanceSocketPath();
  TMacroChannel channel;
  if (!channel.Listen(socket)) {
    Out() << "cannot listen at " << socket << "\n";
    return 1;
  }
  TForm1 w;
  w.show();
  channel.SetMacroHandler([&w](const QStringList& commands) { w.RunMacros(commands); });
  bool loaded = false;
  QObject::connect(w.RightMain, &TImagePane::LoadFinished, [&] { loaded = true; });
  QList<qint64> times;
  for (int round = 0; round < rounds; ++round) {
    loaded = false;
    QProcess sender;
    QElapsedTimer clock;
    clock.start();
    sender.start(program, {picture});
    while (!loaded && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    times << (loaded ? clock.elapsed() : -1);
    sender.waitForFinished(5000);
    if (sender.exitCode() != 0) Out() << "the second start did not end well: " << sender.exitCode() << "\n";
    // The pane loads the file again each time it is handed over.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  Out() << "handover to the running browser until loaded (ms):";
  for (qint64 t : times) Out() << " " << t;
  std::sort(times.begin(), times.end());
  Out() << "; median " << times[times.size() / 2] << "\n";
  return times.contains(-1) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's: settings, trash and socket in a temporary home.
  QTemporaryDir home;
  for (const char* sub : {"config", "data", "runtime"}) QDir(home.path()).mkpath(QString::fromLatin1(sub));
  QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString mode = args.value(1);
  if (mode == QLatin1String("trash")) return Trash(args.size() > 2 ? args[2].toInt() : 1000);
  if (mode == QLatin1String("move") && args.size() == 4) return Move(args[2], args[3]);
  if (mode == QLatin1String("handover") && args.size() >= 4)
    return Handover(args[2], args[3], args.size() > 4 ? args[4].toInt() : 5);
  std::fprintf(stderr,
               "usage: %s trash [COUNT] | move SOURCE TARGET | handover VISTAMO PICTURE [ROUNDS]\n", argv[0]);
  return 2;
}
