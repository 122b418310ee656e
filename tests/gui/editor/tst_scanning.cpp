// Scanning from SANE's test device through the editor: colour, gray, line
// art, a three-pass colour scan and 16-bit samples each give the picture
// `scanimage` writes for the same settings; a failing device ends in
// "Unable to aquire image" and leaves the picture; a scan leaves no file.
#include <QAction>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "editor/acquire_window.h"
#include "gui_test_main.h"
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

  void menuEntriesFollowSane() {
    TfrmAcquire editor;
    QVERIFY(editor.Select1->isEnabled());
    QVERIFY(editor.Acquire1->isEnabled());
  }
};

VISTAMO_GUI_TEST_MAIN(TestScanning)
#include "tst_scanning.moc"
