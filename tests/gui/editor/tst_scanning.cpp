// Scanning from SANE's test device through the editor: colour, gray, line
// art, a three-pass colour scan and 16-bit samples each give the picture
// `scanimage` writes for the same settings (gray as an 8-bit gray picture);
// a failing device ends in "Unable to aquire image" and leaves the picture;
// a scan leaves no file; "Acquire..." asks the device's mode, resolution and
// area first and remembers them per device.
#include <QAction>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include "editor/acquire_window.h"
#include "editor/scan_settings.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "platform/settings_store.h"
#include "platform/sane_scanner.h"
#include "test_pictures.h"
#include "view/pg_image.h"

namespace {

// A binary PGM or PPM with 16-bit samples (big-endian, as scanimage writes
// them) as a 24-bit picture of the samples' high bytes; the engine's reader
// takes 8-bit files only.
std::unique_ptr<TPixelGraphic> Read16BitPnm(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray data = f.readAll();
  QList<QByteArray> fields;
  int pos = 0;
  while (fields.size() < 4 && pos < data.size()) {
    if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else if (QChar(data[pos]).isSpace()) {
      ++pos;
    } else {
      const int start = pos;
      while (pos < data.size() && !QChar(data[pos]).isSpace()) ++pos;
      fields << data.mid(start, pos - start);
    }
  }
  ++pos;  // the one blank after the maximum
  if (fields.size() != 4 || fields[3] != "65535") return nullptr;
  const int channels = fields[0] == "P6" ? 3 : 1;
  const int w = fields[1].toInt(), h = fields[2].toInt();
  if (w <= 0 || h <= 0 || data.size() - pos < qint64(w) * h * channels * 2) return nullptr;
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + pos;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* px = p + (qint64(y) * w + x) * channels * 2;
      g->SetColor(x, y, channels == 3 ? RGBOf(px[0], px[2], px[4]) : RGBOf(px[0], px[0], px[0]));
    }
  return g;
}

}  // namespace

class TestScanning : public QObject {
  Q_OBJECT
  QTemporaryDir fConfig;
  QString fScanImage;

  // What scanimage makes of the same request, read back by the engine.
  std::unique_ptr<TPixelGraphic> Reference(const TScanRequest& r) {
    QStringList args{QStringLiteral("-d"), r.device, QStringLiteral("--format=pnm")};
    if (!r.mode.isEmpty()) args << QStringLiteral("--mode=") + r.mode;
    for (const auto& [name, value] : r.options) args << QStringLiteral("--%1=%2").arg(name, value);
    QProcess p;
    p.start(fScanImage, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return nullptr;
    const QString file = fConfig.path() + QStringLiteral("/reference.pnm");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return nullptr;
    out.write(p.readAllStandardOutput());
    out.close();
    if (r.options.contains({QStringLiteral("depth"), QStringLiteral("16")})) return Read16BitPnm(file);
    auto g = std::make_unique<TPixelGraphic>();
    try {
      g->LoadFromFile(file.toStdString());
    } catch (const std::exception& e) {
      qWarning("scanimage's picture did not load: %s", e.what());
      return nullptr;
    }
    return g;
  }

 private slots:
  void initTestCase() {
    // Only the test device: a dll.conf naming it, read before SANE starts.
    QFile dll(fConfig.path() + QStringLiteral("/dll.conf"));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.write("test\n");
    dll.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(fConfig.path()));
    if (!ScannerAvailable()) QSKIP("SANE does not start (Debian package libsane1)");
    bool found = false;
    for (const TScanDevice& d : ListScanDevices()) found = found || d.name == QStringLiteral("test:0");
    if (!found) QSKIP("SANE's test device is missing (Debian package libsane1)");
    fScanImage = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
  }

  // The test device keeps its options from one scan to the next, so every
  // row names its depth (and, in colour, its pass mode).
  void scansMatchScanimage_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("resolution");
    const QStringList pattern{QStringLiteral("resolution=50"), QStringLiteral("test-picture=Color pattern")};
    auto with = [&](const char* depth, const char* threePass = nullptr) {
      QStringList options = QStringList(pattern) << QStringLiteral("depth=") + QLatin1String(depth);
      if (threePass) options << QStringLiteral("three-pass=") + QLatin1String(threePass);
      return options;
    };
    QTest::newRow("colour") << "Color" << with("8", "no") << int(cr24Bit);
    QTest::newRow("gray") << "Gray" << with("8") << int(cr8Bit);
    QTest::newRow("line art") << "Gray" << with("1") << int(cr1Bit);
    QTest::newRow("three passes") << "Color" << with("8", "yes") << int(cr24Bit);
    QTest::newRow("16 bit colour") << "Color" << with("16", "no") << int(cr24Bit);
    QTest::newRow("16 bit gray") << "Gray" << with("16") << int(cr8Bit);
    QTest::newRow("grid") << "Gray"
                          << QStringList{QStringLiteral("resolution=30"), QStringLiteral("test-picture=Grid"),
                                         QStringLiteral("depth=8")}
                          << int(cr8Bit);
  }
  void scansMatchScanimage() {
    QFETCH(QString, mode);
    QFETCH(QStringList, options);
    QFETCH(int, resolution);
    TScanRequest request{QStringLiteral("test:0"), mode, {}};
    for (const QString& o : options) request.options.append({o.section('=', 0, 0), o.section('=', 1)});
    TfrmAcquire editor;
    vt_gui::TMessages messages;
    editor.AcquireFrom(request);
    if (!messages.texts.isEmpty()) {
      // The scan's own reason, for the failure report.
      QString reason;
      const std::atomic<bool> noCancel{false};
      ScanPage(request, {}, noCancel, &reason);
      QFAIL(qPrintable(messages.texts.join('|') + QStringLiteral(": ") + reason));
    }
    const TPixelGraphic* g = editor.PGImage1->PeekPixelGraphic();
    QVERIFY(g && !g->Empty());
    QCOMPARE(int(g->ColorResolution()), resolution);
    QCOMPARE(editor.HasUndo(), false);
    if (options.contains(QStringLiteral("resolution=50"))) {
      // 80 x 100 mm at 50 dpi
      QCOMPARE(g->Width(), 157);
      QCOMPARE(g->Height(), 196);
    }
    if (fScanImage.isEmpty()) QSKIP("scanimage is not installed (Debian package sane-utils)");
    auto want = Reference(request);
    QVERIFY(want);
    QCOMPARE(g->Width(), want->Width());
    QCOMPARE(g->Height(), want->Height());
    int distinct = 0;
    TRGB first = g->Colors(0, 0);
    for (int y = 0; y < g->Height(); ++y)
      for (int x = 0; x < g->Width(); ++x) {
        const TRGB a = g->Colors(x, y), b = want->Colors(x, y);
        if (a != first) ++distinct;
        QVERIFY2(a == b, qPrintable(QStringLiteral("%1,%2: %3 against %4").arg(x).arg(y).arg(a, 6, 16).arg(b, 6, 16)));
      }
    QVERIFY2(distinct > 0, "the test pattern is not flat");
  }

  void failingDeviceSaysUnableToAcquire() {
    TfrmAcquire editor;
    editor.PGImage1->SetPixelGraphic(vt_gui::Gradient(5, 4));
    vt_gui::TMessages messages;
    editor.AcquireFrom({QStringLiteral("test:0"), QStringLiteral("Gray"),
                        // small enough for the device's whole picture to wait in its pipe, so
                        // cancelling the failed scan does not wait for a reader
                        {{QStringLiteral("resolution"), QStringLiteral("10")},
                         {QStringLiteral("depth"), QStringLiteral("8")},
                         {QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_IO_ERROR")}}});
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Unable to aquire image")});
    QCOMPARE(editor.PGImage1->PeekPixelGraphic()->Width(), 5);
    editor.AcquireFrom({QStringLiteral("nosuchdevice:9"), QString(), {}});
    QCOMPARE(messages.texts.size(), 2);
  }

  void settingChoices_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<double>("right");
    QTest::newRow("nothing remembered: the device's own") << "" << "Gray" << 50.0 << 80.0;
    QTest::newRow("remembered") << "mode=Color;resolution=300;br-x=120" << "Color" << 300.0 << 120.0;
    QTest::newRow("put on the device's steps") << "resolution=300.4;br-x=120.6" << "Gray" << 300.0 << 121.0;
    QTest::newRow("beyond the range: its end") << "resolution=5000;br-x=-3" << "Gray" << 1200.0 << 0.0;
    QTest::newRow("a mode it no longer has") << "mode=Lineart;resolution=abc" << "Gray" << 50.0 << 80.0;
  }
  void settingChoices() {
    QFETCH(QString, remembered);
    QFETCH(QString, mode);
    QFETCH(double, resolution);
    QFETCH(double, right);
    TScanOffer offer;
    offer.modes = QStringList{QStringLiteral("Gray"), QStringLiteral("Color")};
    offer.mode = QStringLiteral("Gray");
    offer.resolution = {true, false, 50, 1, 1200, 1, {}, QStringLiteral("dpi")};
    for (TScanNumber& edge : offer.area) edge = {true, false, 0, 0, 200, 1, {}, QStringLiteral("mm")};
    offer.area[2].value = 80;
    offer.area[3].value = 100;
    const TScanChoice choice = StartingChoice(offer, remembered);
    QCOMPARE(choice.mode, mode);
    QCOMPARE(choice.resolution, resolution);
    QCOMPARE(choice.area[2], right);
    // What is stored reads back as the same choice.
    const TScanChoice again = StartingChoice(offer, RememberedText(offer, choice));
    QCOMPARE(again.mode, choice.mode);
    QCOMPARE(again.resolution, choice.resolution);
    for (int k = 0; k < 4; ++k) QCOMPARE(again.area[k], choice.area[k]);
    QCOMPARE(ScanAreaUsable(offer, choice), right > 0);
    // A device that holds a setting outside its own bounds.
    offer.resolution.value = 0.0007;
    offer.area[3].value = 900;
    QCOMPARE(StartingChoice(offer, QString()).resolution, 150.0);
    QCOMPARE(StartingChoice(offer, QString()).area[3], 200.0);
  }

  void listedResolutionsTakeTheNearest() {
    TScanNumber listed;
    listed.offered = listed.whole = true;
    listed.choices = {75, 150, 300, 600};
    QCOMPARE(NearestAllowed(listed, 200), 150.0);
    QCOMPARE(NearestAllowed(listed, 10000), 600.0);
    TScanOffer offer;
    offer.resolution = listed;
    TScanChoice choice;
    choice.resolution = 300;
    const TScanRequest r = ScanRequestOf(QStringLiteral("x:1"), offer, choice);
    QCOMPARE(r.mode, QString());  // no mode offered, none asked for
    QCOMPARE(r.options.size(), 1);
    QCOMPARE(r.options.front(), (QPair<QString, QString>{QStringLiteral("resolution"), QStringLiteral("300")}));
  }

  // The dialog before the scan: the test device's modes, resolution and
  // area, the choice kept for that device and offered again next time,
  // another device starting from its own settings.
  void settingsAreAskedAndRememberedPerDevice() {
    // test:1, which the rows above leave at its own settings (the device
    // keeps what the last scan set).
    WriteSetting(SettingsKey, QStringLiteral("ScanDevice"), QStringLiteral("test:1"));
    TfrmAcquire editor;
    editor.show();
    bool found = false;
    vt_gui::WhenModal<TScanSettingsDialog>(
        [](TScanSettingsDialog& d) {
          QVERIFY(d.cbMode);
          QCOMPARE(d.cbMode->findText(QStringLiteral("Color")) >= 0, true);
          d.cbMode->setCurrentText(QStringLiteral("Gray"));
          QVERIFY(d.sbResolution);
          QCOMPARE(d.sbResolution->maximum(), 1200.0);
          d.sbResolution->setValue(100);
          const double area[4] = {10, 10, 50, 60};
          for (int k = 0; k < 4; ++k) {
            QVERIFY(d.sbArea[k]);
            QCOMPARE(d.sbArea[k]->suffix(), QStringLiteral(" mm"));
            d.sbArea[k]->setValue(area[k]);
          }
          d.btnScan->click();
        },
        &found);
    editor.Acquire1->trigger();
    QVERIFY(found);
    const TPixelGraphic* g = editor.PGImage1->PeekPixelGraphic();
    QVERIFY(g && !g->Empty());
    QCOMPARE(int(g->ColorResolution()), int(cr8Bit));
    // 40 x 50 mm at 100 dpi
    QVERIFY2(std::abs(g->Width() - 157.5) < 1 && std::abs(g->Height() - 196.9) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(g->Width()).arg(g->Height())));

    // Again: the same choice is offered; Cancel scans nothing (after "No"
    // to saving the scan).
    auto asked = vt_gui::AnswerBoxes({QMessageBox::No});
    vt_gui::WhenModal<TScanSettingsDialog>(
        [](TScanSettingsDialog& d) {
          QCOMPARE(d.cbMode->currentText(), QStringLiteral("Gray"));
          QCOMPARE(d.sbResolution->value(), 100.0);
          QCOMPARE(d.sbArea[0]->value(), 10.0);
          QCOMPARE(d.sbArea[3]->value(), 60.0);
          d.reject();
        },
        &found);
    editor.Acquire1->trigger();
    QVERIFY(found);
    QCOMPARE(vt_gui::TextsOf(*asked), QStringList{QStringLiteral("Save changes?")});
    QCOMPARE(editor.PGImage1->PeekPixelGraphic(), g);

    // The other test device has a choice of its own.
    TScanOffer other;
    QVERIFY(ReadScanOffer(QStringLiteral("test:0"), &other, nullptr));
    WriteSetting(SettingsKey, QStringLiteral("ScanDevice"), QStringLiteral("test:0"));
    asked = vt_gui::AnswerBoxes({QMessageBox::No});
    double shown = -1;
    vt_gui::WhenModal<TScanSettingsDialog>(
        [&shown](TScanSettingsDialog& d) {
          shown = d.sbResolution->value();
          d.reject();
        },
        &found);
    editor.Acquire1->trigger();
    QVERIFY(found);
    QCOMPARE(shown, StartingChoice(other, QString()).resolution);
    QVERIFY(shown != 100);
  }

  void menuEntriesFollowSane() {
    TfrmAcquire editor;
    QVERIFY(editor.Select1->isEnabled());
    QVERIFY(editor.Acquire1->isEnabled());
  }
};

VISTAMO_GUI_TEST_MAIN(TestScanning)
#include "tst_scanning.moc"
