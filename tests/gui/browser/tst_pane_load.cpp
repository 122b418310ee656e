// The browser's image pane: queued loads, the picture controls by type, the
// natural-size-or-fitted rule, panel texts, the LED, and the copy command.
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <sys/stat.h>

#include "platform/avi_player.h"
#include "platform/gif_view.h"
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include "engine/pixel_graphic.h"
#include "browser/image_pane.h"
#include "platform/picture_view.h"
#include "avi_fixture.h"
#include "gui_test_main.h"
#include "platform/clipboard_glue.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "view/pg_image.h"

namespace {

const unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e,
    0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x02, 0x00, 0x00, 0x08, 0x07, 0x00, 0x01, 0x08, 0x1c, 0x28, 0x30, 0x20, 0x00, 0x21, 0xf9, 0x04, 0x00,
    0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x07, 0x00, 0x01, 0x08, 0x1c, 0x28, 0x30, 0x20, 0x00, 0x3b};
const int kOneFrameGifSize = 73;  // the first frame and the trailer make a one-frame file

}  // namespace

// Each slot builds its own TImagePane, so no pane state carries over between tests. Files are
// written under fDir, which lives as long as the test object and is shared by all tests, so each
// test uses names of its own. Messages from the program arrive in fMessages.
class TestPaneLoad : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  // Filled by the sink installed in initTestCase and emptied by init before every test and data
  // row. Tests compare the whole list, so they check both that a report came and that exactly one
  // came.
  QList<QString> fMessages;

  // Every file a test makes goes under the temporary folder through this helper, so nothing lands
  // in the working folder unless a test changes folder on purpose.
  QString Path(const QString& name) const { return fDir.filePath(name); }

  // A BMP of the given size: left half red, right half blue.
  QString MakeBmp(const QString& name, int w, int h) {
    // BMP keeps three bytes per pixel with a 54-byte header. For 40 x 30 that is 40*3*30 + 54 =
    // 3654 bytes, which the size-text tests rely on.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The blue half starts at w / 2. For w = 16, columns 0..7 are red and 8..15 are blue, so (0,
    // 0) reads red and (15, 7) reads blue in the copy test. For an odd width the blue half is one
    // column wider.
    for (int y = 0; y < h; ++y)
      for (int x = w / 2; x < w; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    image.save(Path(name), "BMP");
    return Path(name);
  }

  // The spy is attached before LoadFile because QSignalSpy::wait only succeeds on an emission made
  // while it waits. The helper therefore depends on the pane finishing its load later, from the
  // event loop, and it allows up to five seconds.
  void Load(TImagePane& pane, const QString& path) {
    QSignalSpy finished(&pane, &TImagePane::LoadFinished);
    pane.LoadFile(path);
    QVERIFY(finished.wait(5000));
  }

 private slots:
  // Installed once for the whole run. The lambda ignores the message kind and keeps only the text,
  // so tests can check exactly what would have been reported.
  void initTestCase() {
    SetMessageSink([this](TMessageKind, const QString& text) { fMessages.append(text); });
  }

  // Runs before every test function and every data row, so each test sees only its own messages.
  void init() { fMessages.clear(); }

  // A 600 x 500 pane leaves 592 x 492 for the picture at (4, 4), four pixels in from each edge.
  // For the tall row, 1000 x 2000 scaled to a height of 492 gives a width of 1000*492/2000 = 246.
  // With Auto Zoom, 300 x 200 widened to 592 gives a height of 200*592/300 = 394.67, shown as 395.
  // The last two rows pin the edge cases. One pixel too wide (593) is scaled to 592 x 491. One
  // pixel too high (493) keeps its natural size.
  void naturalSizeOrFitted_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("autoZoom");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("small stays 1:1") << 300 << 200 << false << QSize(300, 200);
    QTest::newRow("small with Auto Zoom") << 300 << 200 << true << QSize(592, 395);
    QTest::newRow("tall fits the height") << 1000 << 2000 << false << QSize(246, 492);
    QTest::newRow("exactly the room") << 592 << 492 << false << QSize(592, 492);
    QTest::newRow("one pixel wider") << 593 << 492 << false << QSize(592, 491);
    QTest::newRow("one pixel higher") << 592 << 493 << false << QSize(592, 493);
  }
  // NaturalSize always reports the file's own size, whatever size the control is shown at. A BMP
  // is expected in the PGImage1 control.
  void naturalSizeOrFitted() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, autoZoom);
    QFETCH(QSize, shown);
    TImagePane pane;
    pane.resize(600, 500);
    pane.SetAutoZoom(autoZoom);
    Load(pane, MakeBmp(QStringLiteral("fit.bmp"), w, h));
    QCOMPARE(pane.ShownControl(), static_cast<QWidget*>(pane.PGImage1()));
    QVERIFY(!pane.PGImage1()->isHidden());
    QCOMPARE(pane.PGImage1()->geometry(), QRect(QPoint(4, 4), shown));
    QCOMPARE(pane.NaturalSize(), QSize(w, h));
  }

  // ZoomIn fits 300 x 200 into the 592 x 492 room. The control becomes 592 x 395, while its inner
  // PicBox keeps the picture's proportions at 592*200/300 = 394.67, cut to 394. Reload reads the
  // file again, and with Auto Zoom off it goes back to 1:1.
  void zoomInFitsAndReloadReturnsToNaturalSize() {
    TImagePane pane;
    pane.resize(600, 500);
    Load(pane, MakeBmp(QStringLiteral("zoom.bmp"), 300, 200));
    pane.ZoomIn();
    QCOMPARE(pane.PGImage1()->size(), QSize(592, 395));
    QCOMPARE(pane.PGImage1()->PicBox()->size(), QSize(592, 394));  // the picture keeps its proportions inside
    QSignalSpy finished(&pane, &TImagePane::LoadFinished);
    pane.Reload();
    QVERIFY(finished.wait(5000));
    QCOMPARE(pane.PGImage1()->size(), QSize(300, 200));
  }

  // A file that does not decode leaves the picture control hidden and the natural size 0 x 0.
  // FitToPane and ZoomIn must then leave the geometry as it was. After that, a 30 x 20 picture is
  // loaded and the pane is shrunk. At 8 x 500 the room is 0 pixels wide, at 600 x 8 it is 0 high,
  // and at 0 x 0 it is negative. In each case fitting gives up and the picture stays at its
  // natural size.
  void fitToPaneWithoutPictureOrRoomDoesNothing() {
    TImagePane pane;
    pane.resize(600, 500);
    QFile bad(Path(QStringLiteral("bad.jpg")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    Load(pane, bad.fileName());
    QVERIFY(pane.PGImage1()->isHidden());
    QCOMPARE(pane.NaturalSize(), QSize(0, 0));
    const QRect before = pane.PGImage1()->geometry();
    pane.FitToPane();
    pane.ZoomIn();
    QCOMPARE(pane.PGImage1()->geometry(), before);

    Load(pane, MakeBmp(QStringLiteral("tiny.bmp"), 30, 20));
    // The same pane is resized between iterations, so each FitToPane sees the new room. The
    // expected rectangle is the natural 30 x 20 at (4, 4) every time.
    for (QSize room : {QSize(8, 500), QSize(600, 8), QSize(0, 0)}) {
      pane.resize(room);
      pane.FitToPane();
      QCOMPARE(pane.PGImage1()->geometry(), QRect(4, 4, 30, 20));
    }
  }

  // The LED is expected to change exactly twice for one load: on while the file is read, then off.
  // The file is 40*3*30 + 54 = 3654 bytes, which gives "4K" under the rule checked in
  // sizeTextAndFileType. The picture text is a leading space, the file name, two spaces, then the
  // size in brackets.
  void panelTextsAndLed() {
    TImagePane pane;
    pane.resize(600, 500);
    QSignalSpy led(&pane, &TImagePane::LedChanged);
    QSignalSpy size(&pane, &TImagePane::FileSizeTextChanged);
    QSignalSpy picture(&pane, &TImagePane::PictureTextChanged);
    QSignalSpy enabled(&pane, &TImagePane::EditCommandsEnabledChanged);
    const QString path = MakeBmp(QStringLiteral("My Picture.bmp"), 40, 30);  // 40*30*3 + 54 bytes
    Load(pane, path);
    QCOMPARE(led.size(), 2);
    QCOMPARE(led.at(0).at(0).toBool(), true);
    QCOMPARE(led.at(1).at(0).toBool(), false);
    QCOMPARE(size.last().at(0).toString(), QStringLiteral("4K"));
    QCOMPARE(picture.last().at(0).toString(), QStringLiteral(" My Picture.bmp  (40 x 30)"));
    QCOMPARE(enabled.last().at(0).toBool(), true);
    QCOMPARE(pane.ShownFileType(), QStringLiteral("BMP"));
  }

  // The size rows show whole kilobytes plus one. 0 and 1023 bytes give 1K, 1024 gives 2K, and a
  // missing file also gives 1K. The type is the extension cut to three letters and upper-cased, so
  // "jpeg" gives JPE and "Png" gives PNG. A name without an extension gives an empty type.
  void sizeTextAndFileType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QString>("type");
    QTest::newRow("empty file") << "a.jpeg" << 0 << "1K" << "JPE";
    QTest::newRow("1023 bytes") << "b.Png" << 1023 << "1K" << "PNG";
    QTest::newRow("1024 bytes") << "c.tif" << 1024 << "2K" << "TIF";
    QTest::newRow("missing") << "gone.gif" << -1 << "1K" << "GIF";
    QTest::newRow("no extension") << "README" << 5 << "1K" << "";
  }
  // A bytes value of -1 means no file is written, which covers the missing-file row. The QFile
  // goes out of scope at the end of the if block and is closed there, so its bytes are on disk
  // before FileSizeText reads the size.
  void sizeTextAndFileType() {
    QFETCH(QString, name);
    QFETCH(int, bytes);
    QFETCH(QString, sizeText);
    QFETCH(QString, type);
    if (bytes >= 0) {
      QFile f(Path(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(bytes, 'x'));
    }
    QCOMPARE(TImagePane::FileSizeText(Path(name)), sizeText);
    QCOMPARE(FileTypeOf(Path(name)), type);
  }

  // Two requests are made in one turn: a full path, then the folder-and-name form. Only the later
  // one may be read, and only once. The picture must still be empty right after the calls, because
  // reading happens later from the event loop. The extra 50 ms wait gives a second LoadFinished
  // time to arrive if one were queued.
  void queuedLoadsReadTheLatestPathOnce() {
    TImagePane pane;
    pane.resize(600, 500);
    const QString first = MakeBmp(QStringLiteral("first.bmp"), 10, 10);
    const QString second = MakeBmp(QStringLiteral("second.bmp"), 20, 10);
    QSignalSpy finished(&pane, &TImagePane::LoadFinished);
    pane.LoadFile(first);
    pane.LoadFile(fDir.path(), QStringLiteral("second.bmp"));
    QVERIFY(pane.PGImage1()->IsEmpty());  // nothing is read inside the caller's handler
    QVERIFY(finished.wait(5000));
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(pane.PGImage1()->FileName(), second);
  }

  // A relative name is refused even though the current folder holds that file. Each FIFO is a file
  // of the same kind as a picture, yet the load must finish without opening it, or the spy in Load
  // would time out. Across the three FIFOs only the icon produces a message. Finally, loading the
  // cleared FileToLoad must leave the picture control hidden.
  void onlyFullPathsToRegularFilesAreRead() {
    TImagePane pane;
    pane.resize(600, 500);
    MakeBmp(QStringLiteral("relative.bmp"), 10, 10);
    QDir::setCurrent(fDir.path());
    Load(pane, QStringLiteral("relative.bmp"));
    QVERIFY(pane.PGImage1()->IsEmpty());

    // A FIFO has no writer: opening it for reading would wait for ever.
    for (const char* name : {"pipe.bmp", "pipe.gif", "pipe.ico"}) {
      const QString fifo = Path(QString::fromLatin1(name));
      QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
      Load(pane, fifo);
      QVERIFY(pane.ShownControl()->isHidden());
    }
    QCOMPARE(fMessages, QList<QString>{QStringLiteral("Error reading image file")});  // only the ICO reports

    pane.ClearFileToLoad();
    Load(pane, pane.FileToLoad());
    QVERIFY(pane.PGImage1()->isHidden());
  }

  // Seven bytes of text under an .ico name give exactly one error message. The icon control stays
  // hidden, and the last LED change is off.
  void unreadableIconReportsAnError() {
    TImagePane pane;
    pane.resize(600, 500);
    QSignalSpy led(&pane, &TImagePane::LedChanged);
    QFile bad(Path(QStringLiteral("broken.ico")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("nothing");
    bad.close();
    Load(pane, bad.fileName());
    QCOMPARE(fMessages, QList<QString>{QStringLiteral("Error reading image file")});
    QVERIFY(pane.Image1()->isHidden());
    QCOMPARE(led.last().at(0).toBool(), false);
  }

  // The same pane loads the two-frame file, then the one-frame file. The second load checks that
  // Animate goes back to false when the pane is reused. Both pictures are 4 x 2 and are shown at
  // natural size at (4, 4). Each time, the BMP control must be hidden.
  void gifAnimatesOnlyWithSeveralFrames() {
    TImagePane pane;
    pane.resize(600, 500);
    for (int frames : {2, 1}) {
      QFile f(Path(QStringLiteral("anim%1.gif").arg(frames)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The one-frame file is the first kOneFrameGifSize - 1 bytes of the table, with the single
      // trailer byte written after them.
      f.write(reinterpret_cast<const char*>(kTwoFrameGif), frames == 2 ? int(sizeof kTwoFrameGif) : kOneFrameGifSize - 1);
      if (frames == 1) f.write("\x3b", 1);
      f.close();
      Load(pane, f.fileName());
      QCOMPARE(pane.ShownControl(), static_cast<QWidget*>(pane.GIFImage1()));
      QVERIFY(!pane.GIFImage1()->isHidden());
      QCOMPARE(pane.GIFImage1()->geometry(), QRect(4, 4, 4, 2));
      QCOMPARE(pane.GIFImage1()->Animate(), frames > 1);
      QVERIFY(pane.PGImage1()->isHidden());
    }
  }

  // WebP and JPEG XL animations play in the GIF control, frame after frame;
  // their still pictures and AVIF photos (never "AVI" clips) are pictures.
  void composedAnimationsPlayAndStillPicturesShow() {
    // The animation is made by an external encoder, so without it the test is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("img2webp")).isEmpty()) QSKIP("img2webp is not installed");
    QStringList frames;
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
      QImage frame(30, 20, QImage::Format_RGB888);
      frame.fill(c);
      // frames.size() is read before the new path is appended, so the files are named f0.png,
      // f1.png and f2.png.
      frames << Path(QStringLiteral("f%1.png").arg(frames.size()));
      QVERIFY(frame.save(frames.back()));
    }
    QProcess encoder;
    // Lossless encoding keeps the exact red, green and blue, so the sampled pixels can be compared
    // exactly. Each frame lasts 40 ms.
    encoder.start(QStringLiteral("img2webp"), {QStringLiteral("-lossless"), QStringLiteral("-d"), QStringLiteral("40"),
                                               frames[0], frames[1], frames[2], QStringLiteral("-o"), Path("anim.webp")});
    QVERIFY(encoder.waitForFinished(10000) && encoder.exitCode() == 0);
    // The first PNG frame is saved under two more names, giving still pictures of a known 30 x 20
    // size for the final loop.
    TPixelGraphic still;
    still.LoadFromFile(frames[0].toStdString());
    still.SaveToFile(Path("still.webp").toStdString());
    still.SaveToFile(Path("photo.avif").toStdString());

    TImagePane pane;
    pane.resize(600, 500);
    Load(pane, Path("anim.webp"));
    QCOMPARE(pane.ShownControl(), static_cast<QWidget*>(pane.GIFImage1()));
    QVERIFY(pane.PGImage1()->isHidden());
    QCOMPARE(pane.GIFImage1()->geometry(), QRect(4, 4, 30, 20));
    QVERIFY(pane.GIFImage1()->Animate());
    QSet<QRgb> seen;
    // Up to 40 samples are taken 25 ms apart, about a second in all, stopping early once three
    // colours have been seen. The 0xFFFFFF mask drops the alpha byte so only the colour is
    // compared.
    for (int i = 0; i < 40 && seen.size() < 3; ++i) {
      seen.insert(pane.GIFImage1()->CurrentImage().pixel(5, 5) & 0xFFFFFF);
      QTest::qWait(25);
    }
    QCOMPARE(seen, (QSet<QRgb>{0xFF0000, 0x00FF00, 0x0000FF}));

    // Both still files must go to the picture control, with the GIF control hidden, even right
    // after an animation played in the same pane.
    for (const char* name : {"still.webp", "photo.avif"}) {
      Load(pane, Path(name));
      QCOMPARE(pane.ShownControl(), static_cast<QWidget*>(pane.PGImage1()));
      QVERIFY(pane.GIFImage1()->isHidden());
      QCOMPARE(pane.NaturalSize(), QSize(30, 20));
    }
  }

  // The longer side is scaled to 145 and the other side follows the ratio. For 320 x 240 that is
  // 240*145/320 = 108.75, expected as 109. A square 50 x 50 is enlarged to 145 x 145. A zero frame
  // size gives an invalid QSize.
  void aviBoxSize_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("box");
    QTest::newRow("landscape") << QSize(320, 240) << QSize(145, 109);
    QTest::newRow("portrait") << QSize(240, 320) << QSize(109, 145);
    QTest::newRow("square") << QSize(50, 50) << QSize(145, 145);
    QTest::newRow("no frame") << QSize(0, 0) << QSize();
  }
  void aviBoxSize() {
    QFETCH(QSize, frame);
    QFETCH(QSize, box);
    QCOMPARE(TImagePane::AviBoxSize(frame), box);
  }

  // An AVI that cannot be played still gets the player control, and the edit commands turn off.
  // Once the player gives up, it stays visible with its message, filling the 300 x 300 pane less a
  // 4-pixel margin on each side: 292 x 292. Loading a BMP afterwards hides the player and turns
  // the commands back on.
  void unplayableClipShowsAMessageInThePane() {
    TImagePane pane;
    pane.resize(300, 300);
    QSignalSpy enabled(&pane, &TImagePane::EditCommandsEnabledChanged);
    QFile clip(Path(QStringLiteral("broken.avi")));
    QVERIFY(clip.open(QIODevice::WriteOnly));
    clip.write("RIFF\x10\0\0\0AVI LIST but nothing playable follows");
    clip.close();
    Load(pane, clip.fileName());
    QCOMPARE(enabled.last().at(0).toBool(), false);
    QCOMPARE(pane.ShownFileType(), QStringLiteral("AVI"));
    QVERIFY(pane.AVIPlay1());
    // Giving up can take a while, so the check polls for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(pane.AVIPlay1()->HasFailed(), 20000);
    QVERIFY(!pane.AVIPlay1()->isHidden());
    // Logs the player's message so a failed prefix check below can be diagnosed from the test
    // output.
    qInfo() << pane.AVIPlay1()->MessageText();
    QVERIFY(pane.AVIPlay1()->MessageText().startsWith(QStringLiteral("This clip cannot be played")));
    QCOMPARE(pane.AVIPlay1()->geometry(), QRect(4, 4, 292, 292));
    pane.FitToPane();  // no frame size: nothing to fit
    QCOMPARE(pane.AVIPlay1()->geometry(), QRect(4, 4, 292, 292));

    Load(pane, MakeBmp(QStringLiteral("after.bmp"), 10, 10));
    QVERIFY(pane.AVIPlay1()->isHidden());
    QCOMPARE(enabled.last().at(0).toBool(), true);
  }

  // An ordinary clip plays: its frame size arrives, the player shows it at
  // that size and panel 3 carries it.
  void clipPlaysAtItsFrameSize() {
    // The clip's frame size arrives only after playback starts, so the test polls until it arrives
    // or the player fails. The QVERIFY2 prints the player's message if it failed. At 64 x 48 the
    // clip fits the 292 x 292 room, so it is shown at that size.
    TImagePane pane;
    pane.resize(300, 300);
    QSignalSpy picture(&pane, &TImagePane::PictureTextChanged);
    const QString path = Path(QStringLiteral("clip.avi"));
    QVERIFY(vt_gui::WriteAviClip(path, 64, 48, 10));
    Load(pane, path);
    QVERIFY(pane.AVIPlay1());
    QTRY_VERIFY_WITH_TIMEOUT(pane.AVIPlay1()->FrameSize().isValid() || pane.AVIPlay1()->HasFailed(), 20000);
    QVERIFY2(!pane.AVIPlay1()->HasFailed(), qPrintable(pane.AVIPlay1()->MessageText()));
    QCOMPARE(pane.AVIPlay1()->FrameSize(), QSize(64, 48));
    QCOMPARE(pane.AVIPlay1()->geometry(), QRect(4, 4, 64, 48));
    QCOMPARE(picture.last().at(0).toString(), QStringLiteral(" clip.avi  (64 x 48)"));
    QVERIFY(!pane.AVIPlay1()->isHidden());
    Load(pane, MakeBmp(QStringLiteral("after-clip.bmp"), 10, 10));
    QVERIFY(pane.AVIPlay1()->isHidden());
    QVERIFY(pane.AVIPlay1()->FileName().isEmpty());  // the clip is let go
  }

  // A control that hands the pane to another lets go of its picture.
  void hiddenControlsReleaseTheirPictures() {
    // Each switch of control type is checked. After a GIF, the BMP control is empty. After an
    // icon, the GIF control has no current image. After a BMP, the icon control has no picture.
    TImagePane pane;
    pane.resize(600, 500);
    Load(pane, MakeBmp(QStringLiteral("big.bmp"), 400, 300));
    QVERIFY(!pane.PGImage1()->IsEmpty());
    QFile f(Path(QStringLiteral("after.gif")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif);
    f.close();
    Load(pane, f.fileName());
    QVERIFY(pane.PGImage1()->IsEmpty());
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 128, 255, 255));
    QVERIFY(icon.save(Path(QStringLiteral("after.ico")), "ICO"));
    Load(pane, Path(QStringLiteral("after.ico")));
    QVERIFY(pane.GIFImage1()->CurrentImage().isNull());
    Load(pane, MakeBmp(QStringLiteral("after-icon.bmp"), 10, 10));
    QVERIFY(pane.Image1()->Picture().isNull());
  }

  // Icons with 32-bit pixels and PNG-compressed icons are shown, the largest
  // picture of the file.
  void modernIconsAreShown() {
    // Qt's ICO writer is used to make the icon, so no hand-written icon bytes are needed. No
    // message may be reported. The icon is shown at its natural 48 x 32, and the pixel check
    // confirms the colour came through.
    TImagePane pane;
    pane.resize(600, 500);
    QImage icon(48, 32, QImage::Format_ARGB32);
    icon.fill(qRgba(200, 30, 40, 255));
    QVERIFY(icon.save(Path(QStringLiteral("modern.ico")), "ICO"));
    Load(pane, Path(QStringLiteral("modern.ico")));
    QVERIFY(fMessages.isEmpty());
    QCOMPARE(pane.ShownControl(), static_cast<QWidget*>(pane.Image1()));
    QCOMPARE(pane.NaturalSize(), QSize(48, 32));
    QCOMPARE(pane.Image1()->geometry(), QRect(4, 4, 48, 32));
    QCOMPARE(QColor(pane.Image1()->Picture().pixel(10, 10)), QColor(200, 30, 40));
  }

  // Metafiles are drawn by the engine's own player into the picture control.
  void metafileIsShown() {
    // The data folder comes from a compile-time macro joined to the literal. If the sample is not
    // there, the test is skipped.
    const QString sample = QStringLiteral(VISTAMO_TEST_DATA_DIR "/libwmf/2doorvan.wmf");
    if (!QFile::exists(sample)) QSKIP("the public test images are not beside the source tree");
    TImagePane pane;
    pane.resize(600, 500);
    QSignalSpy picture(&pane, &TImagePane::PictureTextChanged);
    Load(pane, sample);
    QVERIFY(fMessages.isEmpty());
    QCOMPARE(pane.ShownControl(), static_cast<QWidget*>(pane.Image1()));
    QVERIFY(!pane.Image1()->isHidden());
    const QSize size = pane.NaturalSize();
    QVERIFY(size.width() > 8 && size.height() > 8);
    QVERIFY(picture.last().at(0).toString().startsWith(QStringLiteral(" 2doorvan.wmf  (")));
    // Not a blank picture: more than one colour was drawn.
    const QImage shown = pane.Image1()->Picture();
    // Sampling every fourth pixel in both directions is enough to tell a drawing from a single
    // flat fill.
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 4)
      for (int x = 0; x < shown.width(); x += 4) colours.insert(shown.pixel(x, y));
    QVERIFY(colours.size() > 1);
  }

  // A file whose name is not UTF-8 opens under its own bytes.
  void nameThatIsNotUtf8Opens() {
    // The BMP is renamed at the byte level to a name containing 0xE9, which is not valid UTF-8.
    // DecodeFileName turns those bytes into the path the pane is given, and the file must still
    // open. The size is 12*3*6 + 54 = 270 bytes, so the text is 1K. The panel shows the byte it
    // cannot decode as U+FFFD.
    TImagePane pane;
    pane.resize(600, 500);
    const QString made = MakeBmp(QStringLiteral("latin.bmp"), 12, 6);
    const QByteArray bytes = QFile::encodeName(fDir.path()) + "/caf\xe9.bmp";
    QCOMPARE(::rename(QFile::encodeName(made).constData(), bytes.constData()), 0);
    QSignalSpy size(&pane, &TImagePane::FileSizeTextChanged);
    QSignalSpy picture(&pane, &TImagePane::PictureTextChanged);
    Load(pane, DecodeFileName(bytes));
    QCOMPARE(pane.NaturalSize(), QSize(12, 6));
    QCOMPARE(size.last().at(0).toString(), QStringLiteral("1K"));
    QCOMPARE(picture.last().at(0).toString(), QStringLiteral(" caf\uFFFD.bmp  (12 x 6)"));
  }

  void copyPutsTheShownPictureOnTheClipboard() {
    TImagePane pane;
    pane.resize(600, 500);
    Load(pane, MakeBmp(QStringLiteral("copy.bmp"), 16, 8));
    // The clipboard is emptied first, so a successful paste can only come from CopyToClipboard.
    QApplication::clipboard()->clear();
    pane.CopyToClipboard();
    TPixelGraphic pasted;
    QVERIFY(PasteGraphicFromClipboard(pasted));
    QCOMPARE(pasted.Width(), 16);
    QCOMPARE(pasted.Height(), 8);
    QCOMPARE(pasted.Colors(0, 0), RGBOf(255, 0, 0));
    QCOMPARE(pasted.Colors(15, 7), RGBOf(0, 0, 255));

    // A second copy from the GIF control checks that the shown control's picture is what gets
    // copied, whatever the control type: 4 x 2 here.
    QFile f(Path(QStringLiteral("copy.gif")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif);
    f.close();
    Load(pane, f.fileName());
    pane.CopyToClipboard();
    QVERIFY(PasteGraphicFromClipboard(pasted));
    QCOMPARE(QSize(pasted.Width(), pasted.Height()), QSize(4, 2));
  }

  // In a 200 x 150 pane, the 40 x 30 picture covers x 4..43 and y 4..33. (150, 100) lies outside
  // it and must show the pane colour. (5, 5) is in the red half, and (42, 32) is in the blue half,
  // which starts at x 24. show and the exposure wait are needed before grab reflects the painted
  // widget.
  void paneColourReachesTheView() {
    TImagePane pane;
    pane.resize(200, 150);
    pane.SetPaneColor(QColor(10, 200, 30));
    Load(pane, MakeBmp(QStringLiteral("colour.bmp"), 40, 30));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const QImage shot = pane.grab().toImage();
    QCOMPARE(QColor(shot.pixel(150, 100)), QColor(10, 200, 30));  // pane beside the picture
    QCOMPARE(QColor(shot.pixel(5, 5)), QColor(Qt::red));             // the picture at (4, 4)
    QCOMPARE(QColor(shot.pixel(42, 32)), QColor(Qt::blue));
    QCOMPARE(pane.PGImage1()->PicBoxColor(), QColor(10, 200, 30));
  }
};

VISTAMO_GUI_TEST_MAIN(TestPaneLoad)
#include "tst_pane_load.moc"
