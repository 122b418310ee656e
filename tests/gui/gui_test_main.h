// main() for the QtTest programs of the desktop program. Before Qt starts it
// points HOME and the XDG folders at a fresh temporary folder, so settings,
// data and caches of a test never touch the user's own; it is removed at the
// end. The tests run offscreen unless a platform was chosen.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "platform/vistamo_application.h"

namespace vt_gui {

class TemporaryHome {
 public:
  TemporaryHome() : fDir(QDir::tempPath() + QStringLiteral("/vistamo-gui-XXXXXX")) {
    const QString root = fDir.path();
    for (const char* sub : {"home", "config", "data", "cache", "runtime"}) QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QString Path() const { return fDir.path(); }

 private:
  QTemporaryDir fDir;
};

}  // namespace vt_gui

#define VISTAMO_GUI_TEST_MAIN(TestClass)             \
  int main(int argc, char** argv) {                  \
    vt_gui::TemporaryHome home;                      \
    TVistamoApplication app(argc, argv);             \
    app.setApplicationName(QStringLiteral("Vistamo")); \
    TestClass test;                                  \
    return QTest::qExec(&test, argc, argv);          \
  }
