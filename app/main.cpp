// Vistamo's entry: splash, the windows of the program, the event loop.
#include <QPointer>
#include <QStringList>

#include "app/program_windows.h"
#include "browser/main_window.h"
#include "browser/splash_form.h"
#include "platform/paths.h"
#include "platform/vistamo_application.h"
#include "platform/warning_box.h"

int main(int argc, char** argv) {
  TVistamoApplication app(argc, argv);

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
  TProgramWindows windows(parameters);
  TForm1& mainWindow = windows.Browser();
  QObject::connect(&mainWindow, &TForm1::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  mainWindow.show();
  if (splash) splash->raise();
  const int result = app.exec();
  delete splash;
  return result;
}
