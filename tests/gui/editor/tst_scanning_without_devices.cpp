// Scanning on a system where SANE starts but finds no scanner: "Select..."
// and "Acquire..." say so in a box instead of doing nothing.
#include <QAction>
#include <QtTest>

#include "editor/acquire_window.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "platform/sane_scanner.h"

class TestScanningWithoutDevices : public QObject {
  Q_OBJECT
  QTemporaryDir fConfig;

 private slots:
  void initTestCase() {
    // No backend at all: an empty dll.conf, read before SANE starts.
    QFile dll(fConfig.path() + QStringLiteral("/dll.conf"));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(fConfig.path()));
    if (!ScannerAvailable()) QSKIP("SANE does not start (Debian package libsane1)");
    QVERIFY(ListScanDevices().isEmpty());
  }

  void noScannerIsSaid() {
    TfrmAcquire editor;
    editor.show();
    for (QAction* entry : {editor.Select1, editor.Acquire1}) {
      auto boxes = vt_gui::AnswerBoxes({QMessageBox::Ok});
      entry->trigger();
      QCOMPARE(vt_gui::TextsOf(*boxes), QStringList{QStringLiteral("No scanner was found.")});
      QCOMPARE(boxes->at(0).parentWindow.data(), &editor);
    }
  }
};

VISTAMO_GUI_TEST_MAIN(TestScanningWithoutDevices)
#include "tst_scanning_without_devices.moc"
