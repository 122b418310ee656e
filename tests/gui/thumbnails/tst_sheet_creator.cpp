// The ThumbVis Creator: the "Size" rule, the empty list, drops from a file
// list, the list commands, the list's colours from the palette, and sheets
// equal pixel for pixel to the ones vistamo-cli sheet draws with the same
// options, the defaults included.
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
#include "thumbcore/sheet_render.h"
#include "thumbnails/colour_button.h"
#include "thumbnails/sheet_creator.h"
#include "thumbnails/sheet_options_window.h"
#include "view/pg_image.h"

namespace {

// Pixels where two pictures differ (-1 when their sizes differ).
int Differing(const QImage& a, const QImage& b) {
  // A result of 0 means equal size and every pixel equal. Any size difference gives -1 without
  // comparing pixels.
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

// Both the window's sheet and the loaded CLI file go through this, so they are compared in one
// pixel format.
QImage Rgb(const TPixelGraphic& g) { return ToQImage(g).convertToFormat(QImage::Format_RGB888); }

// The sheet vistamo-cli draws of `pictures` with `options` into `out`.
QImage CliSheet(const QStringList& pictures, const QString& out, const QStringList& options, int* status) {
  QProcess cli;
  // The arguments are "sheet", then the picture paths, then "-o out", then the options. The result
  // is read back from the output file rather than from the process.
  cli.start(VISTAMO_BINARY_DIR "/cli/vistamo-cli", QStringList{"sheet"} + pictures + QStringList{"-o", out} + options);
  // The wait is at most 60 seconds. The exit code is read even if the wait timed out.
  cli.waitForFinished(60000);
  *status = cli.exitCode();
  TPixelGraphic sheet;
  try {
    sheet.LoadFromFile(out.toStdString());
  } catch (const std::exception&) {
    // An unreadable output gives a 0 x 0 image, so Differing against the window's sheet returns -1
    // and the comparison fails.
    return {};
  }
  return Rgb(sheet);
}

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

  // Files live in a temporary folder that is removed together with the test object.
  QString Path(const QString& name) const { return fDir.filePath(name); }

 private slots:
  void sizeFieldRule() {
    const struct {
      const char* text;
      bool valid;
    } cases[] = {{"30", true}, {"900", true}, {"96", true}, {"29", false}, {"901", false}, {"", false}, {"9x", false}};
    // The valid range is 30 to 900, both ends included, and digits only. So 29, 901, the empty
    // text and "9x" are rejected.
    for (const auto& c : cases) QCOMPARE(ValidSheetCellSize(c.text), c.valid);
    TfrmThumbVisOptions options;
    vt_gui::TMessages messages;
    // 20 is below 30. CheckSize then reports the range message and puts 96 back into the field.
    options.eSize->setText("20");
    QVERIFY(!options.CheckSize());
    QCOMPARE(messages.texts, QStringList{"Invalid value. Enter a value between 30 and 900"});
    QCOMPARE(options.eSize->text(), QStringLiteral("96"));
    options.eSize->setText("120");
    QVERIFY(options.CheckSize());
    // After an accepted check, the options carry the typed size.
    QCOMPARE(options.Options().grid.size, 120);
    // The sharpening bar follows its box.
    options.cbAutoSharpen->setChecked(false);
    QVERIFY(!options.tbSharpeningFactor->isEnabled());
  }

  void dropsAndListCommands() {
    TfrmThumbEdit w(nullptr);
    vt_gui::TMessages messages;
    // With an empty list, Generate reports the message and no generation starts.
    w.Generate();
    QCOMPARE(messages.texts, QStringList{"You must drag some images into the listbox first!"});
    QVERIFY(!w.Generating());

    // The folder source gives the dropped bare names their folder, here "/pics". It is cleared at
    // the end of this test so that later tests don't inherit it.
    SetBrowserListFolderSource([] { return QStringLiteral("/pics"); });
    // The drag lists four names: one non-picture and one duplicate.
    std::unique_ptr<QMimeData> drag(MakeListDragData(kBrowserListTag, {"a.jpg", "notes.txt", "b.PNG", "a.jpg"}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    // The enter event must be accepted, or the drop would not be delivered.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    // notes.txt is left out. The duplicate a.jpg is kept, the drag's order is kept, and "b.PNG" is
    // taken despite its upper-case extension.
    QCOMPARE(w.Files(), QStringList({"/pics/a.jpg", "/pics/b.PNG", "/pics/a.jpg"}));
    // Row 1 is /pics/b.PNG, so deleting it leaves the two a.jpg entries.
    w.ListBox1->setCurrentRow(1);
    w.DeleteSelectedItem1->trigger();
    QCOMPARE(w.Files(), QStringList({"/pics/a.jpg", "/pics/a.jpg"}));
    w.ClearAllItems1->trigger();
    QVERIFY(w.Files().isEmpty());
    SetBrowserListFolderSource({});
  }

  void sheetEqualsTheCommandLinesSheet() {
    // missing.png is never written, so both the window and the CLI hit one unreadable picture.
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
    // These colours match the CLI's hex values: 200,220,240 is #c8dcf0, 0,0,160 is #0000a0 and
    // 0,128,0 is #008000.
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
    // The CLI is given the family name the combo shows after setCurrentFont, so both draw with the
    // same family.
    const QString family = o->fcbTitle->currentText();

    vt_gui::TMessages messages;
    QSignalSpy done(&w, &TfrmThumbEdit::SheetDone);
    w.Generate();
    QVERIFY(done.wait(30000));
    // The first argument of SheetDone is true even though one picture failed to load.
    QCOMPARE(done[0][0].toBool(), true);
    QCOMPARE(messages.texts, QStringList{"Error loading file " + pictures[3]});
    const TPixelGraphic* sheet = w.PGImage1->PeekPixelGraphic();
    QVERIFY(sheet);
    QCOMPARE(w.StatusBar1->PanelText(0),
             QStringLiteral("ThumbVis size : %1 X %2").arg(sheet->Width()).arg(sheet->Height()));
    // 330 = 3 columns of 80, plus 2 gaps of 25, plus 40 more.
    QCOMPARE(sheet->Width(), 40 + 3 * 80 + 2 * 25);

    int status = 0;
    // --shadow is passed although the window's shadow setting is left as it is. Equal pixels
    // therefore mean the window draws that shadow too.
    const QImage b = CliSheet(
        pictures, Path("cli_sheet.bmp"),
        {"--size", "80", "--cols", "3", "--hspace", "25", "--vspace", "40", "--bg", "#c8dcf0", "--text-color",
         "#0000a0", "--sharpen", "70", "--border", "#008000", "--shadow", "--bevel", "--title", "Proof sheet",
         "--title-font", family, "--title-size", "18", "--footer", "the footer line", "--footer-font",
         o->fcbFooter->currentText()},
        &status);
    // The CLI exits with 1 over the missing picture but still writes the sheet that is loaded
    // here.
    QCOMPARE(status, 1);  // the missing picture
    const QImage a = Rgb(*sheet);
    // Zero also proves equal sizes, since a size mismatch gives -1.
    QCOMPARE(Differing(a, b), 0);
    // Not a blank page: the title's red and the border's green are there.
    bool red = false, green = false;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        red = red || a.pixelColor(x, y) == QColor(255, 0, 0);
        green = green || a.pixelColor(x, y) == QColor(0, 128, 0);
      }
    QVERIFY(red && green);
  }

  // The window's sheet with its options untouched (title and footer only
  // switched on) and vistamo-cli sheet with no options draw the same:
  // the same fonts, border, shadow and sharpening.
  void defaultSheetEqualsTheCommandLinesDefault() {
    const QStringList pictures = {Path("d_wide.png"), Path("d_tall.png")};
    WriteGradient(pictures[0], 300, 120);
    WriteGradient(pictures[1], 90, 200);
    TfrmThumbEdit w(nullptr);
    w.AddFiles(pictures);
    w.Options()->cbTitle->setChecked(true);
    w.Options()->cbFooter->setChecked(true);
    QSignalSpy done(&w, &TfrmThumbEdit::SheetDone);
    w.Generate();
    QVERIFY(done.wait(30000));
    const TPixelGraphic* sheet = w.PGImage1->PeekPixelGraphic();
    QVERIFY(sheet);
    int status = 0;
    // With title and footer switched on and untouched, the window uses kSheetDefaultTitle and
    // kSheetDefaultFooter. So the CLI gets just those two texts and otherwise its own defaults.
    const QImage cli = CliSheet(pictures, Path("cli_default.png"),
                                {"--title", QString::fromStdString(kSheetDefaultTitle), "--footer",
                                 QString::fromStdString(kSheetDefaultFooter)},
                                &status);
    // Both pictures exist, so the CLI exits with 0.
    QCOMPARE(status, 0);
    QCOMPARE(Differing(Rgb(*sheet), cli), 0);
    // Both carry the default effects: the red border ring around the first
    // picture (96 x 38 at the bottom of its cell) and the shadow below it.
    TSheetTextDrawer text;
    // The layout is measured from the window's options for 2 pictures. 300 x 120 fitted to 96 wide
    // gives 96 x 38.4, so 96 x 38, and PicturePlace gives that picture's top-left corner in cell
    // 0.
    const TSheetLayout layout = MeasureSheet(w.Options()->Options(), 2, text);
    const TSheetPoint at = layout.PicturePlace(0, 96, 38);
    const QImage a = Rgb(*sheet);
    QCOMPARE(a.pixelColor(at.x, at.y), QColor(255, 0, 0));
    // (at.x + 95, at.y + 37) is the opposite corner of the 96 x 38 box, so both ends of the ring
    // are checked.
    QCOMPARE(a.pixelColor(at.x + 95, at.y + 37), QColor(255, 0, 0));
    // at.y + 38 is the first row below the picture, where the shadow lies.
    QCOMPARE(a.pixelColor(at.x + 10, at.y + 38), QColor(127, 127, 127));  // white halved
  }

  void listColoursComeFromThePalette() {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(32, 32, 36));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    // The palette is set before the window is built. The window is destroyed at the closing brace,
    // before the old palette comes back, so later tests see the old colours.
    QApplication::setPalette(dark);
    {
      TfrmThumbEdit w(nullptr);
      QCOMPARE(w.ListBox1->palette().color(QPalette::Base), QColor(32, 32, 36));
      QCOMPARE(w.ListBox1->palette().color(QPalette::Text), QColor(235, 235, 235));
    }
    QApplication::setPalette(before);
  }
};

VISTAMO_GUI_TEST_MAIN(TestSheetCreator)
#include "tst_sheet_creator.moc"
