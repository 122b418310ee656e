// The screen capture's way round a desktop that gives back nothing: the
// decisions, the desktop portal's screenshot over a private session bus with
// a stand-in portal in this process (picture, refusal, silence, an error and
// an older portal's own request path), and the editor's message when no
// portal can be reached at all.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "editor/acquire_window.h"
#include "engine/pixel_graphic.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "platform/portal_screenshot.h"
#include "platform/screen_capture.h"
#include "view/pg_image.h"

namespace {

// The session bus the program would use is one that is not there; the
// round trip below runs on a bus of its own. Set before Qt can connect.
const bool kNoSessionBus = qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");

enum class TPortalMode { Picture, Refuse, Silent, Error, OwnPath };

// Answers Screenshot as the desktop's portal does: the Response signal on the
// request's path, sent before the call's reply.
class TFakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
 public:
  TPortalMode mode = TPortalMode::Picture;
  QString uri;
  QVariantMap lastOptions;

 public slots:
  // Records the options, then works out the request path from the caller's unique name and
  // handle_token, as PortalRequestPath does. In most modes the Response signal goes out before
  // this method returns, so the caller must already listen on the predicted path or the answer is
  // lost.
  QDBusObjectPath Screenshot(const QString& /*parentWindow*/, const QVariantMap& options) {
    lastOptions = options;
    if (mode == TPortalMode::Error) {
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not today"));
      return {};
    }
    // message().service() is the sender's unique name, so a caller ":1.42" with token "t" gets
    // /org/freedesktop/portal/desktop/request/1_42/t.
    QString path = PortalRequestPath(message().service(), options.value(QStringLiteral("handle_token")).toString());
    if (mode == TPortalMode::OwnPath) path = QStringLiteral("/org/freedesktop/portal/desktop/request/elsewhere/r1");
    // A delayed reply stops QtDBus from sending the return value itself, so the returned path
    // below is ignored in this mode. The hand-made reply goes out first and names a path the
    // caller could not predict.
    if (mode == TPortalMode::OwnPath) {
      setDelayedReply(true);
      connection().send(message().createReply(QVariant::fromValue(QDBusObjectPath(path))));
    }
    // Refuse sends response code 1 and an empty results map. Picture and OwnPath send code 0 with
    // the file's uri. Silent sends no signal at all, so the caller can only time out.
    if (mode != TPortalMode::Silent) {
      QVariantMap results;
      if (mode != TPortalMode::Refuse) results.insert(QStringLiteral("uri"), uri);
      QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
      response << uint(mode == TPortalMode::Refuse ? 1 : 0) << results;
      // A portal that chose its own path answers later, once the user could have been asked.
      if (mode == TPortalMode::OwnPath)
        QTimer::singleShot(200, this, [bus = connection(), response]() mutable { bus.send(response); });
      else
        connection().send(response);
    }
    return QDBusObjectPath(path);
  }
};

}  // namespace

// Runs a dbus-daemon of its own, started by the first PortalRoundTrip row and shared by the later
// rows. Each row gets its own portal and caller connections on that bus.
class TestScreenCapture : public QObject {
  Q_OBJECT

 private:
  QProcess fDaemon;
  // The private bus's address, empty until the daemon has printed it. PortalRoundTrip uses it to
  // decide whether the daemon still has to be started.
  QString fAddress;

 private slots:
  // The daemon runs only if a PortalRoundTrip row got far enough to start it, so it is killed only
  // then, with up to 5 s to exit.
  void cleanupTestCase() {
    if (fDaemon.state() != QProcess::NotRunning) {
      fDaemon.kill();
      fDaemon.waitForFinished(5000);
    }
  }

  // The leading colon is dropped and every dot becomes an underscore: ":12.3.4" turns into
  // "12_3_4". Underscores in the token are kept as they are.
  void RequestPaths() {
    const struct {
      const char* unique;
      const char* token;
      const char* path;
    } cases[] = {
        {":1.42", "t", "/org/freedesktop/portal/desktop/request/1_42/t"},
        {":1.2003", "vistamo_00ff", "/org/freedesktop/portal/desktop/request/1_2003/vistamo_00ff"},
        {":12.3.4", "a_b", "/org/freedesktop/portal/desktop/request/12_3_4/a_b"},
    };
    for (const auto& c : cases)
      QCOMPARE(PortalRequestPath(QString::fromLatin1(c.unique), QString::fromLatin1(c.token)), QString::fromLatin1(c.path));
  }

  void StepsAndMessages() {
    // In these four cases only the first argument changes the step; the second never does.
    QCOMPARE(CaptureStepAfterGrab(false, false), TCaptureStep::UseGrab);
    QCOMPARE(CaptureStepAfterGrab(false, true), TCaptureStep::UseGrab);
    QCOMPARE(CaptureStepAfterGrab(true, true), TCaptureStep::AskPortal);
    QCOMPARE(CaptureStepAfterGrab(true, false), TCaptureStep::AskPortal);
    // With the first flag set, the reason is put in parentheses after the fixed text. Without it
    // and without a reason, the plain text comes back.
    QCOMPARE(CaptureFailureText(true, QStringLiteral("no session bus")),
             QStringLiteral("The desktop did not allow a screen capture (no session bus)"));
    QCOMPARE(CaptureFailureText(false, QString()), QStringLiteral("The screen could not be captured"));
  }

  // No bus to ask: the editor says the screen could not be captured, at once,
  // and keeps its picture.
  void EditorSaysSoWithoutAPortal() {
    QVERIFY(kNoSessionBus);
    // A grabber that returns an empty pixmap sends the editor on to the portal. It is put back
    // before any check, because a failing QCOMPARE returns from the function at once.
    const TScreenGrabber previous = SetScreenGrabber([] { return QPixmap(); });
    TfrmAcquire editor;
    auto picture = std::make_unique<TPixelGraphic>();
    picture->SetSize(3, 2, cr24Bit);
    // A raw pointer to the picture, so the last check can prove the editor still holds the very
    // same object after the failure.
    const TPixelGraphic* held = picture.get();
    editor.PGImage1->SetPixelGraphic(std::move(picture));
    vt_gui::TMessages messages;
    QElapsedTimer clock;
    clock.start();
    editor.ScreenCapture();
    const qint64 took = clock.elapsed();
    SetScreenGrabber(previous);
    // With the bus address pointing at /nonexistent there is nothing to wait for, so the message
    // must come well inside 5 s.
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(QLatin1String("could not be captured")) ||
                 messages.texts[0].contains(QLatin1String("did not allow a screen capture")),
             qPrintable(messages.texts[0]));
    QVERIFY2(messages.texts[0].contains(QLatin1String("no session bus")), qPrintable(messages.texts[0]));
    QCOMPARE(editor.PGImage1->PeekPixelGraphic(), held);
  }

  void PortalRoundTrip_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason");
    QTest::newRow("picture") << int(TPortalMode::Picture) << QString();
    QTest::newRow("older portal's own path") << int(TPortalMode::OwnPath) << QString();
    QTest::newRow("refused") << int(TPortalMode::Refuse) << QStringLiteral("refused");
    QTest::newRow("silent") << int(TPortalMode::Silent) << QStringLiteral("did not answer");
    QTest::newRow("error reply") << int(TPortalMode::Error) << QStringLiteral("not today");
  }

  void PortalRoundTrip() {
    QFETCH(int, mode);
    QFETCH(QString, reason);
    // Only the first row starts the daemon. --nofork keeps it a child that kill() can reach, and
    // --print-address=1 writes its address on stdout, read here as the first line.
    if (fAddress.isEmpty()) {
      const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
      if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed (package dbus)");
      fDaemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
      QVERIFY(fDaemon.waitForStarted(5000));
      QVERIFY(fDaemon.waitForReadyRead(5000));
      fAddress = QString::fromUtf8(fDaemon.readLine()).trimmed();
      QVERIFY(!fAddress.isEmpty());
    }

    QTemporaryDir dir;
    // A 5×4 picture whose every pixel differs. For example (2,1) is rgb(80, 60, 179), and each one
    // is compared after the round trip.
    QImage png(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) png.setPixel(x, y, qRgb(40 * x, 60 * y, 200 - 10 * x - y));
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    QVERIFY(png.save(file, "PNG"));

    // Connection names carry the data tag, so no row reuses an earlier row's connection. The guard
    // disconnects both when the function ends, even after a failed check.
    const QString portalName = QStringLiteral("fake-portal-%1").arg(QTest::currentDataTag());
    const QString callerName = QStringLiteral("caller-%1").arg(QTest::currentDataTag());
    const auto disconnect = qScopeGuard([&] {
      QDBusConnection::disconnectFromBus(portalName);
      QDBusConnection::disconnectFromBus(callerName);
    });
    {
      QDBusConnection portalBus = QDBusConnection::connectToBus(fAddress, portalName);
      // Two connections give the caller a unique name of its own, apart from the portal's, as
      // between two processes.
      QDBusConnection caller = QDBusConnection::connectToBus(fAddress, callerName);
      QVERIFY(portalBus.isConnected());
      QVERIFY(caller.isConnected());
      TFakePortal portal;
      portal.mode = TPortalMode(mode);
      portal.uri = QUrl::fromLocalFile(file).toString();
      QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots));
      QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

      QString why;
      // 1500 ms is the wait for the Response. The silent row runs into it and must report "did not
      // answer".
      const auto shot = PortalScreenshot(caller, &why, 1500);
      if (mode != int(TPortalMode::Error)) {
        QVERIFY(portal.lastOptions.value(QStringLiteral("interactive")) == QVariant(false));
        QVERIFY(!portal.lastOptions.value(QStringLiteral("handle_token")).toString().isEmpty());
      }
      // An empty reason marks the rows where a picture must arrive; every other row must give no
      // picture and a message containing its reason.
      if (reason.isEmpty()) {
        QVERIFY2(shot, qPrintable(why));
        QCOMPARE(shot->Width(), 5);
        QCOMPARE(shot->Height(), 4);
        QCOMPARE(shot->ColorResolution(), cr24Bit);
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 5; ++x) QCOMPARE(shot->Colors(x, y), RGBOf(40 * x, 60 * y, 200 - 10 * x - y));
      } else {
        QVERIFY(!shot);
        QVERIFY2(why.contains(reason), qPrintable(why));
      }
      // The portal's file is the desktop's: it stays where it was.
      QVERIFY(QFile::exists(file));
    }
  }
};

VISTAMO_GUI_TEST_MAIN(TestScreenCapture)
#include "tst_screen_capture.moc"
