// Vistamo's entry: splash, the windows of the program, the event loop.
#include <QPointer>
#include <QStringList>

#include "app/program_windows.h"
#include "browser/main_window.h"
#include "browser/splash_form.h"
#include "files/file_ops.h"
#include "platform/macro_text.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "platform/vistamo_application.h"
#include "platform/warning_box.h"

int main(int argc, char** argv) {
  // A file given while Vistamo runs goes to the running one, which shows it;
  // this start ends before it opens a window.
  const QString socket = InstanceSocketPath();
  if (argc == 2) {
    const QString file = AbsoluteFileName(DecodeFileName(QByteArray(argv[1])));
    if (HandToRunningInstance(socket, OpenCommandText(file))) return 0;
  }

  TVistamoApplication app(argc, argv);
  // Files handed over before the browser exists wait for it.
  TMacroChannel channel;
  channel.Listen(socket);

  QPointer<TfrmSplashForm> splash = new TfrmSplashForm;
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents();

  QCoreApplication::setApplicationName(QStringLiteral("Vistamo"));
  InstallWarningBox();

  // The browser is the first window; closing it ends the program, also while
  // the splash is still up.
  // The arguments' own bytes: a file name need not be valid UTF-8.
  QStringList parameters;
  for (int i = 1; i < argc; ++i) parameters << DecodeFileName(QByteArray(argv[i]));
  TProgramWindows windows(parameters, &channel);
  TForm1& mainWindow = windows.Browser();
  QObject::connect(&mainWindow, &TForm1::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  mainWindow.show();
  if (splash) splash->raise();
  const int result = app.exec();
  delete splash;
  return result;
}
