// What the screenshot programs share: their failure report and the grab of
// the whole screen once the virtual server has drawn everything.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

namespace vt_gui {

inline int Fail(const char* what) {
  std::fprintf(stderr, "FAIL: %s\n", what);
  return 1;
}

inline QImage GrabScreen() {
  QApplication::processEvents();
  QTest::qWait(300);  // let the compositor-less server settle
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace vt_gui
