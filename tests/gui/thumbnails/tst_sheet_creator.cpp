// The ThumbVis Creator: the "Size" rule, the empty list, drops from a file
// list, the list commands, and a sheet equal pixel for pixel to the one
// vistamo-cli sheet draws with the same options.
#include <QCheckBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "engine/pixel_graphic.h"
#include "files/list_drag.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "platform/graphic_qimage.h"
#include "platform/status_panels.h"
#include "thumbnails/colour_button.h"
#include "thumbnails/sheet_creator.h"
#include "thumbnails/sheet_options_window.h"
#include "view/pg_image.h"

namespace {

void WriteGradient(const QString& file, int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, QColor(x * 255 / w, y * 255 / h, (x + y) % 256));
  QVERIFY(image.save(file));
}

}  // namespace

class TestSheetCreator : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString Path(const QString& name) const { return fDir.filePath(name); }

 private slots:
  void sizeFieldRule() {
    const struct {
      const char* text;
      bool valid;
    } cases[] = {{"30", true}, {"900", true}, {"96", true}, {"29", false}, {"901", false}, {"", false}, {"9x", false}};
    for (const auto& c : cases) QCOMPARE(ValidSheetCellSize(c.text), c.valid);
    TfrmThumbVisOptions options;
    vt_gui::TMessages messages;
    options.eSize->setText("20");
    QVERIFY(!options.CheckSize());
    QCOMPARE(messages.texts, QStringList{"Invalid value. Enter a value between 30 and 900"});
    QCOMPARE(options.eSize->text(), QStringLiteral("96"));
    options.eSize->setText("120");
    QVERIFY(options.CheckSize());
    QCOMPARE(options.Options().grid.size, 120);
    // The sharpening bar follows its box.
    options.cbAutoSharpen->setChecked(false);
    QVERIFY(!options.tbSharpeningFactor->isEnabled());
  }

  void dropsAndListCommands() {
    TfrmThumbEdit w(nullptr);
    vt_gui::TMessages messages;
    w.Generate();
    QCOMPARE(messages.texts, QStringList{"You must drag some images into the listbox first!"});
    QVERIFY(!w.Generating());

    SetBrowserListFolderSource([] { return QStringLiteral("/pics"); });
    std::unique_ptr<QMimeData> drag(MakeListDragData(kBrowserListTag, {"a.jpg", "notes.txt", "b.PNG", "a.jpg"}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    QCOMPARE(w.Files(), QStringList({"/pics/a.jpg", "/pics/b.PNG", "/pics/a.jpg"}));
    w.ListBox1->setCurrentRow(1);
    w.DeleteSelectedItem1->trigger();
    QCOMPARE(w.Files(), QStringList({"/pics/a.jpg", "/pics/a.jpg"}));
    w.ClearAllItems1->trigger();
    QVERIFY(w.Files().isEmpty());
    SetBrowserListFolderSource({});
  }

  void sheetEqualsTheCommandLinesSheet() {
    const QStringList pictures = {Path("wide.png"), Path("tall.png"), Path("small.png"), Path("missing.png")};
    WriteGradient(pictures[0], 200, 100);
    WriteGradient(pictures[1], 100, 200);
    WriteGradient(pictures[2], 20, 30);
    TfrmThumbEdit w(nullptr);
    w.AddFiles(pictures);
    TfrmThumbVisOptions* o = w.Options();
    o->eSize->setText("80");
    o->udCols->setValue(3);
    o->udHSpace->setValue(25);
    o->udVSpace->setValue(40);
    o->cbtnBGColor->SetColour(RGBOf(200, 220, 240));
    o->cbtnFontColor->SetColour(RGBOf(0, 0, 160));
    o->tbSharpeningFactor->setValue(70);
    o->cbtnBorderColor->SetColour(RGBOf(0, 128, 0));
    o->cbBevel->setChecked(true);
    o->cbTitle->setChecked(true);
    o->fcbTitle->setCurrentFont(QFont("DejaVu Sans"));
    o->udTitleSize->setValue(18);
    o->eTitle->setText("Proof sheet");
    o->cbFooter->setChecked(true);
    o->eFooter->setText("the footer line");
    const QString family = o->fcbTitle->currentText();

    vt_gui::TMessages messages;
    QSignalSpy done(&w, &TfrmThumbEdit::SheetDone);
    w.Generate();
    QVERIFY(done.wait(30000));
    QCOMPARE(done[0][0].toBool(), true);
    QCOMPARE(messages.texts, QStringList{"Error loading file " + pictures[3]});
    const TPixelGraphic* sheet = w.PGImage1->PeekPixelGraphic();
    QVERIFY(sheet);
    QCOMPARE(w.StatusBar1->PanelText(0),
             QStringLiteral("ThumbVis size : %1 X %2").arg(sheet->Width()).arg(sheet->Height()));
    QCOMPARE(sheet->Width(), 40 + 3 * 80 + 2 * 25);

    const QString out = Path("cli_sheet.bmp");
    QProcess cli;
    cli.start(VISTAMO_BINARY_DIR "/cli/vistamo-cli",
              QStringList{"sheet"} + pictures +
                  QStringList{"-o", out, "--size", "80", "--cols", "3", "--hspace", "25", "--vspace", "40", "--bg",
                              "#c8dcf0", "--text-color", "#0000a0", "--sharpen", "70", "--border", "#008000",
                              "--shadow", "--bevel", "--title", "Proof sheet", "--title-font", family, "--title-size",
                              "18", "--footer", "the footer line", "--footer-font", o->fcbFooter->currentText()});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 1);  // the missing picture
    TPixelGraphic fromCli;
    fromCli.LoadFromFile(out.toStdString());
    const QImage a = ToQImage(*sheet).convertToFormat(QImage::Format_RGB888);
    const QImage b = ToQImage(fromCli).convertToFormat(QImage::Format_RGB888);
    QCOMPARE(b.size(), a.size());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    QCOMPARE(differing, 0);
    // Not a blank page: the title's red and the border's green are there.
    bool red = false, green = false;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        red = red || a.pixelColor(x, y) == QColor(255, 0, 0);
        green = green || a.pixelColor(x, y) == QColor(0, 128, 0);
      }
    QVERIFY(red && green);
  }
};

VISTAMO_GUI_TEST_MAIN(TestSheetCreator)
#include "tst_sheet_creator.moc"
