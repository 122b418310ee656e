// A machine where GStreamer has only its core elements (its plugin packages
// are not installed): the toolkit's GStreamer player would crash while being
// constructed. Selecting a clip must show the pane's message, or play the
// clip through the FFmpeg backend where that is installed, never crash.
// Run twice by ctest: with GStreamer asked for in QT_MEDIA_BACKEND and with
// the default choice.
#include <QFile>
#include <QSignalSpy>

#include "avi_fixture.h"
#include "platform/avi_player.h"
#include "browser/image_pane.h"
#include "gui_test_main.h"
#include "platform/media_backend.h"

class TestAviWithoutPlugins : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

 private slots:
  void clipShowsAMessageOrPlaysNeverCrashes() {
    QVERIFY(!GStreamerCanPlay());  // the set-up below took the plugins away
    TImagePane pane;
    pane.resize(300, 300);
    const QString path = fDir.filePath(QStringLiteral("clip.avi"));
    QVERIFY(vt_gui::WriteAviClip(path, 64, 48, 10));
    QSignalSpy finished(&pane, &TImagePane::LoadFinished);
    pane.LoadFile(path);
    QVERIFY(finished.wait(5000));
    QVERIFY(pane.AVIPlay1());
    const bool gstreamerAsked = qEnvironmentVariable("QT_MEDIA_BACKEND") == QLatin1String("gstreamer");
    if (gstreamerAsked || !FFmpegBackendInstalled()) {
      QVERIFY(pane.AVIPlay1()->HasFailed());
      QCOMPARE(pane.AVIPlay1()->MessageText(),
               QStringLiteral("This clip cannot be played: no video playback is available on this system."));
      QVERIFY(!pane.AVIPlay1()->isHidden());
    } else {
      QCOMPARE(qEnvironmentVariable("QT_MEDIA_BACKEND"), QStringLiteral("ffmpeg"));
      QTRY_VERIFY_WITH_TIMEOUT(pane.AVIPlay1()->FrameSize().isValid() || pane.AVIPlay1()->HasFailed(), 20000);
      QVERIFY2(!pane.AVIPlay1()->HasFailed(), qPrintable(pane.AVIPlay1()->MessageText()));
      QCOMPARE(pane.AVIPlay1()->FrameSize(), QSize(64, 48));
    }
  }
};

int main(int argc, char** argv) {
  vt_gui::TemporaryHome home;
  // GStreamer with its core elements only, and a registry of its own so the
  // machine's full one is not used.
  const QString plugins = home.Path() + QStringLiteral("/gst-core");
  QDir().mkpath(plugins);
  QFile::link(QStringLiteral(VISTAMO_GST_PLUGINS_DIR "/libgstcoreelements.so"), plugins + QStringLiteral("/libgstcoreelements.so"));
  qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", QFile::encodeName(plugins));
  qputenv("GST_PLUGIN_PATH_1_0", "");
  qputenv("GST_PLUGIN_PATH", "");
  qputenv("GST_REGISTRY_1_0", QFile::encodeName(home.Path() + QStringLiteral("/gst-registry.bin")));
  TVistamoApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Vistamo"));
  TestAviWithoutPlugins test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_avi_without_plugins.moc"
