// VisConverter: target names (only the extension replaced, "!" after No),
// both modes, JPEG quality and GIF output with the transparency selector,
// deleting the converted file,
// drops from a file list.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

#include "converter/convert_rules.h"
#include "engine/formats/avif/avif.h"
#include "engine/formats/webp/webp.h"
#include "converter/converter_window.h"
#include "engine/formats/gif/pggif.h"
#include "engine/formats/jpeg/jpeg.h"
#include "engine/pg_stream.h"
#include "engine/pixel_graphic.h"
#include "files/list_drag.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "platform/status_panels.h"
#include "view/dialogs/dlg_gif_trans.h"
#include "view/pg_image.h"

namespace {

void WriteGradient(const QString& file, int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, QColor(x * 255 / w, y * 255 / h, 90));
  QVERIFY(image.save(file));
}

// What a written GIF says about transparency: on, the colour its index
// stands for, and the colour its picture has at `at`.
struct TGifTransparency {
  bool on = false;
  TRGB colour = 0;
  TRGB colourAt = 0;
};

TGifTransparency ReadTransparency(const QString& file, QPoint at = {}) {
  tGifFileFormatReader reader;
  TFileStream info(file.toStdString(), TFileMode::OpenRead);
  const TGifAnimationInfo animation = reader.ReadAnimationInfo(info);
  if (animation.Version != "89a" || animation.Frames.size() != 1) return {};
  const TGifFrameInfo& frame = animation.Frames[0];
  if (!frame.Transparent) return {};
  TFileStream pixels(file.toStdString(), TFileMode::OpenRead);
  TPixelGraphic picture;
  reader.Read(pixels, picture, 0);
  if (frame.TransparentIndex >= picture.PaletteCount()) return {true, 0xFFFFFFFFu};
  return {true, picture.Palette()[frame.TransparentIndex], picture.Colors(at.x(), at.y())};
}

// While the converter's modal selector runs: move the mouse over picture
// pixel `at` (unless null) and close it, with a click or with Esc.
void DriveSelector(QPoint at, bool click, bool* seen) {
  QTimer::singleShot(20, [=] {
    auto* dialog = qobject_cast<TfrmGIFTrans*>(QApplication::activeModalWidget());
    if (!dialog) return DriveSelector(at, click, seen);
    *seen = true;
    if (!QTest::qWaitForWindowExposed(dialog)) return dialog->reject();
    QWidget* box = dialog->PGImage1()->PicBox();
    const QPoint point(dialog->PGImage1()->PixelGraphicToPicBoxX(at.x()) + 1,
                       dialog->PGImage1()->PixelGraphicToPicBoxY(at.y()) + 1);
    if (!at.isNull()) {
      // Straight to the picture: a synthetic cursor move would land on the
      // converter, which stays on top of the screen's other windows.
      QMouseEvent move(QEvent::MouseMove, point, box->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(box, &move);
    }
    if (click)
      QTest::mouseClick(box, Qt::LeftButton, {}, point);
    else
      QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

}  // namespace

class TestConverter : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString Path(const QString& name) const { return fDir.filePath(name); }

  void Choose(TfrmConvert& w, const char* ext) {
    for (int i = 0; i < w.cbFileType->count(); ++i)
      if (ConvertExtensionOf(w.cbFileType->itemText(i)) == QLatin1String(ext)) w.cbFileType->setCurrentIndex(i);
  }

 private slots:
  void rules() {
    const struct {
      const char* source;
      const char* ext;
      const char* target;
    } names[] = {{"/pics/sun.bmp", "jpg", "/pics/sun.jpg"},
                 {"/my.pics/sun.jpg", "bmp", "/my.pics/sun.bmp"},
                 {"/pics/a.b.jpg", "png", "/pics/a.b.png"},
                 {"/my.pics/noext", "gif", "/my.pics/noext.gif"}};
    for (const auto& c : names) QCOMPARE(ConvertTargetName(c.source, c.ext), QString(c.target));
    QCOMPARE(BangName("/pics/sun.jpg"), QStringLiteral("/pics/!sun.jpg"));
    QCOMPARE(BangName("/pics/!sun.jpg"), QStringLiteral("/pics/!!sun.jpg"));
    QCOMPARE(KilobyteText(0), QStringLiteral("1K"));
    QCOMPARE(KilobyteText(1023), QStringLiteral("1K"));
    QCOMPARE(KilobyteText(1024), QStringLiteral("2K"));
    QCOMPARE(ConvertFormatCaptions().size(), 8);
    QCOMPARE(ConvertExtensionOf(ConvertFormatCaptions()[5]), QStringLiteral("gif"));
    QCOMPARE(ConvertExtensionOf(ConvertFormatCaptions()[6]), QStringLiteral("webp"));
    QCOMPARE(ConvertExtensionOf(ConvertFormatCaptions()[7]), QStringLiteral("avif"));
  }

  void convertsInBothModes() {
    const QString source = Path("sun.png");
    WriteGradient(source, 300, 200);
    TfrmConvert w(nullptr, nullptr, {});
    w.resize(700, 500);
    w.OpenOn(source);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.SB1->PanelText(0), source + " " + KilobyteText(QFileInfo(source).size()));
    QVERIFY(!w.tbJpeg->isVisible());

    // The source itself: asked, No gives "!sun.png", the source stays.
    Choose(w, "png");
    {
      vt_gui::TQuestions no([](const QString&) { return false; });
      QVERIFY(w.ConvertNow());
      QCOMPARE(no.texts, QStringList{source + " exists. Overwrite?"});
    }
    QCOMPARE(w.TargetFileName, Path("!sun.png"));
    QCOMPARE(QImage(Path("!sun.png")).size(), QSize(300, 200));
    QVERIFY(!w.pgRight->IsEmpty());
    QVERIFY(w.SB1->PanelText(1).startsWith(Path("!sun.png") + " "));

    // JPG at quality 30: the engine-wide quality follows the bar.
    Choose(w, "jpg");
    QVERIFY(w.tbJpeg->isVisible());
    w.TrackBar1->setValue(30);
    QVERIFY(w.ConvertNow());
    QCOMPARE(int(JPEGQuality), 30);
    QCOMPARE(QImage(Path("sun.jpg")).size(), QSize(300, 200));

    // ReSize Mode writes the left view's size; Size To Fit off, its own.
    w.SetOriginalSize(false);
    QCOMPARE(w.windowTitle(), QStringLiteral("VisConverter - ReSize Mode"));
    QVERIFY(w.SizeToFit1->isChecked());
    Choose(w, "bmp");
    QVERIFY(w.ConvertNow());
    const QStringList box = w.CurrentDisplaySize().split('X');
    QCOMPARE(QImage(Path("sun.bmp")).size(), QSize(box[0].toInt(), box[1].toInt()));
    QVERIFY(QImage(Path("sun.bmp")).size() != QSize(300, 200));
    w.SetSizeToFit(false);
    QTest::qWait(50);
    vt_gui::TQuestions yes;
    QVERIFY(w.ConvertNow());
    QCOMPARE(QImage(Path("sun.bmp")).size(), QSize(300, 200));

    // GIF with both boxes off.
    w.SetOriginalSize(true);
    Choose(w, "gif");
    QVERIFY(w.tbGif->isVisible());
    QVERIFY(w.ConvertNow());
    QFile gif(Path("sun.gif"));
    QVERIFY(gif.open(QIODevice::ReadOnly));
    QCOMPARE(gif.read(6), QByteArray("GIF89a"));
    QCOMPARE(QImage(Path("sun.gif")).size(), QSize(300, 200));

    // WebP, lossless at effort 50, and AVIF at quality 40: the bars set the
    // engine-wide options and the file read back on the right is the picture.
    Choose(w, "webp");
    QVERIFY(w.tbWebp->isVisible());
    QVERIFY(!w.tbJpeg->isVisible());
    w.WebpQualityBar->setValue(50);
    w.cbWebpLossless->setChecked(true);
    QVERIFY(w.ConvertNow());
    QCOMPARE(w.TargetFileName, Path("sun.webp"));
    QCOMPARE(int(WEBPQuality), 50);
    QVERIFY(WEBPLossless);
    {
      TPixelGraphic written, original;
      written.LoadFromFile(Path("sun.webp").toStdString());
      original.LoadFromFile(source.toStdString());
      QCOMPARE(written.Width(), original.Width());
      for (int y = 0; y < original.Height(); y += 7)
        for (int x = 0; x < original.Width(); x += 5) QCOMPARE(written.Colors(x, y), original.Colors(x, y));
    }
    QCOMPARE(w.pgRight->GetPixelGraphic()->Width(), 300);
    Choose(w, "avif");
    QVERIFY(w.tbAvif->isVisible());
    w.AvifQualityBar->setValue(40);
    QVERIFY(w.ConvertNow());
    QCOMPARE(int(AVIFQuality), 40);
    QFile avif(Path("sun.avif"));
    QVERIFY(avif.open(QIODevice::ReadOnly));
    QCOMPARE(avif.read(12).mid(4), QByteArray("ftypavif"));
    QCOMPARE(w.pgRight->GetPixelGraphic()->Height(), 200);
  }

  void gifTransparencyThroughTheSelector() {
    // Two flat colours: the reduced picture holds both exactly.
    const QString source = Path("flag.png");
    QImage image(40, 30, QImage::Format_RGB888);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) image.setPixelColor(x, y, x < 20 ? QColor(200, 100, 50) : QColor(20, 60, 180));
    QVERIFY(image.save(source));
    TfrmConvert w(nullptr, nullptr, {});
    w.resize(700, 500);
    w.OpenOn(source);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Choose(w, "gif");
    QVERIFY(w.cbTransparent->isEnabled());
    const QString gif = Path("flag.gif");
    vt_gui::TQuestions yes([](const QString&) { return true; });

    // Unchecked: no selector, no transparency.
    QVERIFY(w.ConvertNow());
    QCOMPARE(w.TargetFileName, gif);
    QVERIFY(!ReadTransparency(gif).on);

    // Checked: the colour clicked in the selector (as the reduced picture
    // holds it) is the transparent one.
    w.cbTransparent->setChecked(true);
    const struct {
      QPoint at;
      bool click;
      QPoint half;  // a pixel of the half that must be transparent
      TRGB colour;  // that half's colour in the source
    } picks[] = {{{30, 10}, true, {30, 10}, RGBOf(20, 60, 180)},
                 {{5, 20}, true, {5, 20}, RGBOf(200, 100, 50)},
                 // Esc without moving over the picture: still written, with
                 // the colour picked last time.
                 {{}, false, {5, 20}, RGBOf(200, 100, 50)}};
    for (const auto& c : picks) {
      bool seen = false;
      DriveSelector(c.at, c.click, &seen);
      QVERIFY(w.ConvertNow());
      QVERIFY(seen);
      const TGifTransparency back = ReadTransparency(gif, c.half);
      QVERIFY(back.on);
      QCOMPARE(back.colour, back.colourAt);
      // The reduction may move a channel by a step, never to the other half.
      for (const auto channel : {RedOf, GreenOf, BlueOf})
        QVERIFY(std::abs(int(channel(back.colour)) - int(channel(c.colour))) <= 4);
    }
    QCOMPARE(yes.texts.size(), 3);  // each rewrite asked to overwrite
  }

  void deletesTheConvertedFileAsThePreferencesSay() {
    const QString source = Path("del.png");
    WriteGradient(source, 40, 30);
    TfrmConvert w(nullptr, nullptr, [] { return TDeletePreferences{1, true}; });
    w.OpenOn(source);
    Choose(w, "bmp");
    QVERIFY(w.ConvertNow());
    {
      vt_gui::TQuestions no([](const QString&) { return false; });
      w.DeleteConvertedFile();
      QCOMPARE(no.texts, QStringList{"Delete file " + Path("del.bmp") + "?"});
    }
    QVERIFY(QFile::exists(Path("del.bmp")));
    vt_gui::TQuestions yes;
    w.DeleteConvertedFile();
    QVERIFY(!QFile::exists(Path("del.bmp")));
    QVERIFY(w.pgRight->IsEmpty());
    QVERIFY(w.TargetFileName.isEmpty());
    QVERIFY(QFile::exists(source));
  }

  void dropsFromAFileList() {
    WriteGradient(Path("drop.png"), 20, 20);
    TfrmConvert w(nullptr, nullptr, {});
    SetBrowserListFolderSource([this] { return fDir.path(); });
    vt_gui::TMessages messages;
    const auto dropOn = [&](const QStringList& captions) {
      std::unique_ptr<QMimeData> drag(MakeListDragData(kBrowserListTag, captions));
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w.pgLeft, &enter);
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w.pgLeft, &drop);
    };
    dropOn({"notes.txt"});
    QCOMPARE(messages.texts, QStringList{"Can't convert " + Path("notes.txt")});
    dropOn({"drop.png", "other.png"});  // not exactly one: nothing
    QVERIFY(w.SourceFileName.isEmpty());
    dropOn({"drop.png"});
    QCOMPARE(w.SourceFileName, Path("drop.png"));
    QVERIFY(!w.pgLeft->IsEmpty());
    SetBrowserListFolderSource({});
  }
};

VISTAMO_GUI_TEST_MAIN(TestConverter)
#include "tst_converter.moc"
