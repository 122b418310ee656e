// The image editor's commands on a small picture: resulting size, colour
// resolution, a few pixels and the undo caption, then Undo hands back the
// picture as it was; the refusals and messages of the commands; the rules
// behind the zoom tool and the dialogs.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>
#include <functional>

#include "editor/acquire_window.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_rules.h"
#include "editor/file_save_options.h"
#include "engine/formats/avif/avif.h"
#include "engine/formats/webp/webp.h"
#include "engine/formats/jpeg/jpeg.h"
#include "engine/formats/tiff/tiff.h"
#include "files/list_drag.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "platform/status_panels.h"
#include "test_pictures.h"
#include "view/dialogs/filter_conv_dialogs.h"
#include "view/dialogs/filter_point_dialogs.h"
#include "view/pg_image.h"

using vt_gui::Gradient;

namespace {

// W and H differ, so a 90 or 270 turn must swap them, and the rows expect H by W there.
constexpr int W = 41, H = 31;  // odd sizes show any lost row or column of a turn

// Size and colour resolution are compared first, so the pixel loop never reads outside the smaller
// picture; the first differing pixel ends it with false.
bool SamePixels(const TPixelGraphic& a, const TPixelGraphic& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.ColorResolution() != b.ColorResolution()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Colors(x, y) != b.Colors(x, y)) return false;
  return true;
}

// One row of commandTable: a command run on a fresh editor holding the W by H gradient, the size,
// resolution and spot pixels it must produce, and the caption the Undo entry must then show.
struct TCommandCase {
  const char* name;
  std::function<void(TfrmAcquire&)> run;
  int width, height;
  TColorResolution resolution;
  // Pixel checks: result (x, y) against the source's (sx, sy), or against a colour when sx < 0.
  struct TPixel {
    int x, y, sx, sy;
    // With sx < 0, a colour of 0 together with sy == -1 stands for the source's background colour
    // rather than black, as the check in commandTable decides.
    TRGB colour;
  };
  // Left empty where exact pixels are not pinned; such rows still check size, resolution, that
  // something changed, and the Undo round trip.
  std::vector<TPixel> pixels;
  const char* undoCaption;
};

}  // namespace

class TestEditorCommands : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmAcquire> fEditor;
  // A separate copy of the loaded picture, so results and Undo can be compared with the original
  // after the editor has changed its own.
  std::unique_ptr<TPixelGraphic> fSource;

  // The copy into fSource has to come before the move, because after std::move the local pointer
  // no longer holds the picture.
  void Load(std::unique_ptr<TPixelGraphic> picture) {
    fSource = std::make_unique<TPixelGraphic>();
    fSource->Assign(picture.get());
    fEditor->PGImage1->SetPixelGraphic(std::move(picture));
  }
  // Read again after each command rather than kept, since a command may give the view a different
  // picture.
  const TPixelGraphic& Shown() const { return *fEditor->PGImage1->PeekPixelGraphic(); }

 private slots:
  // QtTest calls this before every slot; the table-driven slots also call it per row so each row
  // starts from a fresh editor and gradient.
  void init() {
    fEditor = std::make_unique<TfrmAcquire>();
    Load(Gradient(W, H));
  }
  // Also called at the end of each table row; a second reset by QtTest on the empty pointer does
  // nothing.
  void cleanup() { fEditor.reset(); }

  void commandTable() {
    const TRGB red = RGBOf(255, 0, 0);
    // Row order is name, command, expected width, height and resolution, pixel checks, Undo
    // caption; the 90 rows fix the turn as clockwise: result (x, y) comes from source (y, H-1-x),
    // so (5, 7) comes from (7, 25) and the bottom-left corner (0, 30) lands at (0, 0), while 270
    // maps (x, y) from (W-1-y, x), so (5, 7) comes from (33, 5).
    const std::vector<TCommandCase> cases = {
        {"rotate 90", [](TfrmAcquire& e) { e.RotateBy(90); }, H, W, cr24Bit,
         {{0, 0, 0, H - 1, 0}, {H - 1, W - 1, W - 1, 0, 0}, {5, 7, 7, H - 1 - 5, 0}}, "Undo Rotate"},
        {"rotate 180", [](TfrmAcquire& e) { e.RotateBy(180); }, W, H, cr24Bit,
         {{0, 0, W - 1, H - 1, 0}, {W - 1, H - 1, 0, 0, 0}}, "Undo Rotate"},
        {"rotate 270", [](TfrmAcquire& e) { e.RotateBy(270); }, H, W, cr24Bit,
         {{0, 0, W - 1, 0, 0}, {H - 1, W - 1, 0, H - 1, 0}, {5, 7, W - 1 - 7, 5, 0}}, "Undo Rotate"},
        {"rotate 360", [](TfrmAcquire& e) { e.RotateBy(360); }, W, H, cr24Bit,
         {{0, 0, 0, 0, 0}, {W - 1, H - 1, W - 1, H - 1, 0}}, "Undo Rotate"},
        {"flip horizontal", [](TfrmAcquire& e) { e.FlipHorizontal(); }, W, H, cr24Bit,
         {{0, 0, W - 1, 0, 0}, {3, 9, W - 4, 9, 0}}, "Undo Flip Horizontal"},
        {"flip vertical", [](TfrmAcquire& e) { e.FlipVertical(); }, W, H, cr24Bit,
         {{0, 0, 0, H - 1, 0}, {3, 9, 3, H - 10, 0}}, "Undo Flip Vertical"},
        {"crop reaching outside",
         [](TfrmAcquire& e) {
           // The selection starts 2 left of and 3 above the picture, so the 10 by 8 result keeps
           // its size, holds the background where it lies outside, and source (0, 0) lands at (2,
           // 3) while (9, 7) comes from (7, 4).
           e.PGImage1->SetSelectionBounds(-2, -3, 10, 8);
           // Bounds alone are not a selection; without this Crop takes the "You need to select an
           // area first" path tested in refusalsLeaveThePictureAndTheUndoState.
           e.PGImage1->SetSelection(true);
           e.Crop();
         },
         10, 8, cr24Bit, {{0, 0, -1, -1, 0}, {2, 3, 0, 0, 0}, {9, 7, 7, 4, 0}}, "Undo Crop"},
        {"rectangular border", [red](TfrmAcquire& e) { e.AddBorder(false, 5, red); }, W, H, cr24Bit,
         {{0, 0, -1, -1, red}, {W - 1, H - 1, -1, -1, red}, {W / 2, H / 2, W / 2, H / 2, 0}}, "Undo Border"},
        {"resize", [](TfrmAcquire& e) { e.ResizeTo(20, 15); }, 20, 15, cr24Bit, {}, "Undo Resize"},
        {"black and white",
         [](TfrmAcquire& e) {
           // Black and white palette without dithering; no pixels are pinned because the outcome
           // depends on the conversion's threshold.
           TColorRezChoice c;
           c.resolution = cr1Bit;
           c.palette = pBlackWhite;
           c.dither = false;
           e.ChangeColorResolution(c);
         },
         W, H, cr1Bit, {}, "Undo Color Resolution"},
        {"optimised 16 colours",
         [](TfrmAcquire& e) {
           // Only resolution and count are set; every other field keeps the value TColorRezChoice
           // starts with.
           TColorRezChoice c;
           c.resolution = cr4Bit;
           c.count = 16;
           e.ChangeColorResolution(c);
         },
         W, H, cr4Bit, {}, "Undo Color Resolution"},
        {"negative", [](TfrmAcquire& e) { e.PointFilter(*e.NegativeFilterDialog1->Filter(), QStringLiteral("Negative")); },
         W, H, cr24Bit, {}, "Undo Negative"},
        {"sharpen", [](TfrmAcquire& e) { e.ConvolutionFilter(*e.SharpenFilterDialog1->Filter(), QStringLiteral("Sharpen")); },
         W, H, cr24Bit, {}, "Undo Sharpen"},
        {"blur", [](TfrmAcquire& e) { e.ConvolutionFilter(*e.BlurFilterDialog1->Filter(), QStringLiteral("Blur")); }, W,
         H, cr24Bit, {}, "Undo Blur"},
        {"emboss", [](TfrmAcquire& e) { e.Distort(3); }, W, H, cr24Bit, {}, "Undo Emboss"},
        {"fisheye", [](TfrmAcquire& e) { e.Distort(1); }, W, H, cr24Bit, {}, "Undo Fisheye"},
        {"swirl", [](TfrmAcquire& e) { e.Distort(2); }, W, H, cr24Bit, {}, "Undo Swirl"},
        {"pencil drawing", [](TfrmAcquire& e) { e.PencilDrawing(); }, W, H, cr24Bit, {}, "Undo Pencil Draw"},
        {"posterize", [](TfrmAcquire& e) { e.Posterize(); }, W, H, cr4Bit, {}, "Undo Posterize"},
        {"3D bevel", [](TfrmAcquire& e) { e.Bevel3D(); }, W, H, cr24Bit, {}, "Undo 3D Bevel"},
    };
    for (const TCommandCase& c : cases) {
      init();
      // Collects the texts the editor reports while it lives; any text at all means the command
      // refused or failed, and the row fails naming it.
      vt_gui::TMessages messages;
      c.run(*fEditor);
      QVERIFY2(messages.texts.isEmpty(), qPrintable(QString::fromLatin1(c.name) + ": " + messages.texts.join('|')));
      const TPixelGraphic& shown = Shown();
      QVERIFY2(shown.Width() == c.width && shown.Height() == c.height, c.name);
      QVERIFY2(shown.ColorResolution() == c.resolution, c.name);
      for (const auto& p : c.pixels) {
        // Picks the expected colour: the source pixel when sx >= 0, otherwise the background for
        // sy == -1 with colour 0, otherwise the given colour such as the red border.
        const TRGB want = p.sx >= 0 ? fSource->Colors(p.sx, p.sy) : (p.sy == -1 && p.colour == 0 ? fSource->BackGroundColor() : p.colour);
        QVERIFY2(shown.Colors(p.x, p.y) == want, qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name).arg(p.x).arg(p.y)));
      }
      // A full turn is the one row allowed to leave every pixel as it was; any other command that
      // changes nothing fails here.
      if (std::string(c.name) != "rotate 360") QVERIFY2(!SamePixels(shown, *fSource), c.name);
      QCOMPARE(fEditor->Undo1->text(), QString::fromLatin1(c.undoCaption));
      QVERIFY(fEditor->Undo1->isEnabled());
      // Status panel 0 must already show the new size, e.g. 31 by 41 after a quarter turn.
      QCOMPARE(fEditor->SB1->PanelText(0), SizeText(c.width, c.height));
      // One Undo must give back the exact source, reset the caption to plain "Undo" and disable
      // the entry.
      fEditor->Undo();
      QVERIFY2(SamePixels(Shown(), *fSource), c.name);
      QCOMPARE(fEditor->Undo1->text(), QStringLiteral("Undo"));
      QVERIFY(!fEditor->Undo1->isEnabled());
      cleanup();
    }
  }

  void rotationByAnyAngleKeepsTheBoundingBox() {
    fEditor->RotateBy(45);
    // A 45 degree turn of 41 by 31 needs about 41·0.707 + 31·0.707 ≈ 51 pixels each way, so both
    // sides grow instead of the corners being cut.
    QVERIFY(Shown().Width() > W && Shown().Height() > H);
  }

  // Undo keeps a single level: it returns to the flipped picture, not the original, and then
  // nothing is left to undo.
  void undoRestoresTheStateBeforeTheLastCommandOnly() {
    fEditor->FlipHorizontal();
    auto afterFirst = fEditor->PGImage1->CopyPixelGraphic();
    fEditor->RotateBy(90);
    QCOMPARE(fEditor->Undo1->text(), QStringLiteral("Undo Rotate"));
    fEditor->Undo();
    QVERIFY(SamePixels(Shown(), *afterFirst));
    QVERIFY(!fEditor->HasUndo());
  }

  void refusalsLeaveThePictureAndTheUndoState() {
    struct {
      const char* name;
      std::function<void(TfrmAcquire&)> run;
      QString message;
    } const cases[] = {
        {"crop without selection", [](TfrmAcquire& e) { e.Crop(); }, QStringLiteral("You need to select an area first")},
        {"resize to zero width", [](TfrmAcquire& e) { e.ResizeTo(0, 10); }, ResizeRefusal(0, 10)},
        {"resize to zero height", [](TfrmAcquire& e) { e.ResizeTo(10, 0); }, ResizeRefusal(10, 0)},
        {"resize above the cap", [](TfrmAcquire& e) { e.ResizeTo(100000, 100000); }, ResizeRefusal(100000, 100000)},
    };
    for (const auto& c : cases) {
      init();
      vt_gui::TMessages messages;
      c.run(*fEditor);
      // Guards the table itself: an empty expected text would let the comparison pass on a blank
      // message.
      QVERIFY2(!c.message.isEmpty(), c.name);
      // Exactly one message per refusal, no more.
      QCOMPARE(messages.texts, QStringList{c.message});
      QVERIFY2(SamePixels(Shown(), *fSource), c.name);
      QVERIFY2(!fEditor->HasUndo(), c.name);
      cleanup();
    }
  }

  // A 1 by 1 picture may make Sharpen report a message or give a result; either is accepted, and
  // only an empty view afterwards fails.
  void filterOnOnePixelEndsInAMessageOrAResult() {
    Load(Gradient(1, 1));
    vt_gui::TMessages messages;
    fEditor->ConvolutionFilter(*fEditor->SharpenFilterDialog1->Filter(), QStringLiteral("Sharpen"));
    // 1e9 degrees is 2777777 whole turns plus 280, a very large angle that must still leave a
    // picture.
    fEditor->RotateBy(1e9);
    QVERIFY(!fEditor->PGImage1->IsEmpty());
  }

  void emptyViewDisablesImageAndFilters() {
    QVERIFY(fEditor->ImageMenu->isEnabled());
    fEditor->PGImage1->SetPixelGraphic(nullptr);
    QVERIFY(!fEditor->ImageMenu->isEnabled());
    QVERIFY(!fEditor->FiltersMenu->isEnabled());
    // Called directly rather than through the disabled menu, and still no undo copy appears.
    fEditor->RotateBy(90);
    QVERIFY(!fEditor->HasUndo());
  }

  void arbitraryRotationThroughTheDialog() {
    struct {
      QString angle;
      bool counterClockwise;
      int width, height;
      bool undo;
    } const cases[] = {
        {QStringLiteral("90"), true, H, W, true},   // 270 clockwise
        {QStringLiteral("0"), true, W, H, true},    // 360: the same size
        {QStringLiteral(""), false, W, H, false},   // does not convert: nothing happens
    };
    for (const auto& c : cases) {
      init();
      vt_gui::TMessages messages;
      // Registered before the menu entry is triggered, since the dialog opens modally inside
      // trigger() and the handler must already wait for it.
      vt_gui::WhenModal<TfRotate>([&](TfRotate& d) {
        d.eAngle->setText(c.angle);
        (c.counterClockwise ? d.rbCounterClockwise : d.rbClockwise)->setChecked(true);
        d.accept();
      });
      // Found by its caption; renaming the entry makes the loop trigger nothing.
      for (QAction* a : fEditor->ImageMenu->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Arbitrary...")) a->trigger();
      QCOMPARE(Shown().Width(), c.width);
      QCOMPARE(Shown().Height(), c.height);
      QCOMPARE(fEditor->HasUndo(), c.undo);
      QCOMPARE(messages.texts.size(), c.undo ? 0 : 1);
      // Counter-clockwise 90 is the 270 mapping, so result (0, 0) comes from source (W-1, 0).
      if (c.counterClockwise && c.angle == QStringLiteral("90")) QCOMPARE(Shown().Colors(0, 0), fSource->Colors(W - 1, 0));
      cleanup();
    }
  }

  void zoomSteps() {
    struct {
      Extended from;
      bool right;
      Extended to;
    } const cases[] = {{1.0L, false, 1.2L}, {1.0L, true, 0.8L}, {0.3L, true, 0.3L}, {0.31L, true, 0.11L},
                       {3.0L, false, 3.0L}, {2.9L, false, 3.1L}};
    // Steps are 0.2: up while below 3.0, down while above 0.3, so 2.9 goes to 3.1 and 0.31 to
    // 0.11; the tolerance absorbs inexact long double sums.
    for (const auto& c : cases) QVERIFY(qAbs(double(NextZoomFactor(c.from, c.right) - c.to)) < 1e-9);
  }

  void constrainedProportions() {
    struct {
      int newSide, sameOld, otherOld, want;
    } const cases[] = {{200, 400, 300, 150}, {2, 1, 3, 6}, {1, 2, 1, 0}, {3, 2, 1, 2}, {5, 2, 1, 2}, {7, 0, 5, 0}};
    for (const auto& c : cases) QCOMPARE(ConstrainedSide(c.newSide, c.sameOld, c.otherOld), c.want);
    TfrmResize dialog;
    dialog.SetOldSize(400, 300);
    dialog.eNewWidth->setText(QStringLiteral("200"));
    // With the ratio kept, leaving the width field at 200 of 400 sets the height to 300·200/400 =
    // 150.
    dialog.WidthLeft();
    QCOMPARE(dialog.eNewHeight->text(), QStringLiteral("150"));
    // With the ratio off, leaving the height field changes only the height; the width stays 200.
    dialog.cbMaintainRatio->setChecked(false);
    dialog.eNewHeight->setText(QStringLiteral("10"));
    dialog.HeightLeft();
    QCOMPARE(dialog.eNewWidth->text(), QStringLiteral("200"));
  }

  void colourResolutionDialogRules() {
    struct {
      QString count4, count8;
      bool ok;
    } const cases[] = {{"16", "252", true}, {"2", "2", true},   {" 16 ", "256", true}, {"16", "300", false},
                       {"1", "252", false}, {"", "252", false}, {"16", "", false},     {"8x", "252", false}};
    // Both counts must be whole numbers, blanks around them allowed; 2 and 256 pass, 1 and 300
    // fail, as do empty text and "8x".
    for (const auto& c : cases) QCOMPARE(ColorCountsValid(c.count4, c.count8), c.ok);
    TfrmColorRez dialog;
    // The OK button follows the counts' validity as they are typed.
    dialog.BC8ColorsEdit->setText(QStringLiteral("300"));
    QVERIFY(!dialog.OK->isEnabled());
    dialog.BC8ColorsEdit->setText(QStringLiteral("100"));
    QVERIFY(dialog.OK->isEnabled());
    // Typing a count picks that row's optimised palette.
    QTest::keyClick(dialog.BC4ColorsEdit, Qt::Key_Backspace);
    QVERIFY(dialog.BC4RB->isChecked() && dialog.BC4OptimizedRB->isChecked());
    // Choosing the 216 colour palette also selects the 8-bit row, so Choice reports cr8Bit with
    // pSpecial216.
    dialog.BC8Special216RB->click();
    QVERIFY(dialog.BC8RB->isChecked());
    const TColorRezChoice choice = dialog.Choice();
    QCOMPARE(choice.resolution, cr8Bit);
    QCOMPARE(choice.palette, pSpecial216);
    // An optimised 1-bit choice carries no fixed palette and a count of 2.
    dialog.BC1OptimizedRB->click();
    QCOMPARE(dialog.Choice().resolution, cr1Bit);
    QCOMPARE(dialog.Choice().palette, pNone);
    QCOMPARE(dialog.Choice().count, 2);
  }

  void saveOptionsRoundTripAndPartialStore() {
    TfrmFileSaveOptions& d = *fEditor->frmFileSaveOptions;
    // The shared format globals the dialog reads and writes, taken before the test so the round
    // trip can be checked.
    const auto before = std::make_tuple(int(JPEGWriteDCTMethod), int(JPEGReadDCTMethod), int(JPEGQuality),
                                        TIFFCompression, TIFFXResolutionNum, TIFFYResolutionNum, double(DisplayGamma));
    // Fill followed by Store with no edits must leave every global as it was.
    d.Fill();
    QVERIFY(d.Store());
    QCOMPARE(std::make_tuple(int(JPEGWriteDCTMethod), int(JPEGReadDCTMethod), int(JPEGQuality), TIFFCompression,
                             TIFFXResolutionNum, TIFFYResolutionNum, double(DisplayGamma)),
             before);
    QVERIFY(d.JPEGWFloatRB->isChecked() && d.JPEGRIntPreciseRB->isChecked() && d.TIFFResInchRB->isChecked());

    vt_gui::TMessages messages;
    d.Fill();
    d.JPEGWIntFastRB->setChecked(true);
    d.TIFFCompPackBitsRB->setChecked(true);
    d.TIFFResHorizNEdit->setText(QStringLiteral("abc"));
    d.TIFFResVertNEdit->setText(QStringLiteral("600"));
    d.ScreenGammaEdit->setText(QStringLiteral("2.2"));
    // Fields are stored in order and the first bad one stops the Store: the JPEG method and TIFF
    // compression before "abc" are already written, the vertical resolution and gamma after it are
    // not.
    QVERIFY(!d.Store());
    QCOMPARE(messages.texts, QStringList{NotAnIntegerMessage(QStringLiteral("abc"))});
    QCOMPARE(int(JPEGWriteDCTMethod), int(JDCT_IFAST));
    // 32773 is the TIFF compression code for PackBits.
    QCOMPARE(TIFFCompression, 32773);
    QCOMPARE(TIFFYResolutionNum, std::get<5>(before));
    QCOMPARE(double(DisplayGamma), std::get<6>(before));
    // The globals outlive this slot, so the two values it changed are put back for later tests.
    JPEGWriteDCTMethod = static_cast<J_DCT_METHOD>(std::get<0>(before));
    TIFFCompression = std::get<3>(before);
  }

  void saveOptionsCarryWebpAndAvif() {
    TfrmFileSaveOptions& d = *fEditor->frmFileSaveOptions;
    const auto before = std::make_tuple(int(WEBPQuality), WEBPLossless, int(AVIFQuality));
    WEBPQuality = 33;
    WEBPLossless = true;
    AVIFQuality = 71;
    d.Fill();
    QCOMPARE(d.WEBPQualityTB->value(), 33);
    QVERIFY(d.WEBPLosslessCB->isChecked());
    QCOMPARE(d.AVIFQualityTB->value(), 71);
    d.WEBPQualityTB->setValue(90);
    d.WEBPLosslessCB->setChecked(false);
    d.AVIFQualityTB->setValue(20);
    QVERIFY(d.Store());
    QCOMPARE(std::make_tuple(int(WEBPQuality), WEBPLossless, int(AVIFQuality)), std::make_tuple(90, false, 20));
    // Puts back the WebP and AVIF globals so later tests start from their earlier values.
    std::tie(WEBPQuality, WEBPLossless, AVIFQuality) =
        std::make_tuple(std::uint8_t(std::get<0>(before)), std::get<1>(before), std::uint8_t(std::get<2>(before)));
  }

  void showingResetsTheJpegQuality() {
    JPEGQuality = 35;
    fEditor->show();
    // Showing the editor sets JPEG quality to 80 whatever it was, both the global and the slider.
    QCOMPARE(int(JPEGQuality), 80);
    QCOMPARE(fEditor->frmFileSaveOptions->tbImageQuality->value(), 80);
  }

  void dropsTakeOnlyPictureTypes() {
    QTemporaryDir dir;
    // Drop names are resolved against the folder this source returns.
    SetBrowserListFolderSource([&] { return dir.path(); });
    std::unique_ptr<QMimeData> text(MakeListDragData(kBrowserListTag, {QStringLiteral("notes.txt")}));
    vt_gui::TMessages messages;
    fEditor->DropListItems(text.get());
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Can't edit ") + dir.path() + QStringLiteral("/notes.txt")});
    std::unique_ptr<QMimeData> two(MakeListDragData(kBrowserListTag, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}));
    fEditor->DropListItems(two.get());
    // A drop of two files adds no message and loads nothing new; only single pictures are taken.
    QCOMPARE(messages.texts.size(), 1);
    Gradient(7, 5)->SaveToFile((dir.path() + QStringLiteral("/small.bmp")).toStdString());
    std::unique_ptr<QMimeData> bmp(MakeListDragData(kBrowserListTag, {QStringLiteral("small.bmp")}));
    fEditor->DropListItems(bmp.get());
    QCOMPARE(Shown().Width(), 7);
    // Cleared so no later drop resolves into the temporary folder, which is deleted when this slot
    // ends.
    SetBrowserListFolderSource({});
  }

  void browserOpenForgetsTheUndoCopy() {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/p.bmp");
    Gradient(9, 4)->SaveToFile(path.toStdString());
    fEditor->FlipVertical();
    // Answers the "Save changes?" box that opening raises because of the unsaved flip.
    auto asked = vt_gui::AnswerBoxes({QMessageBox::No});  // not saving the flipped picture
    QCOMPARE(fEditor->OpenFromBrowser(path), TfrmAcquire::TOpenResult::Opened);
    QCOMPARE(vt_gui::TextsOf(*asked), QStringList{QStringLiteral("Save changes?")});
    // Opening a new file drops the undo copy of the flipped picture.
    QVERIFY(!fEditor->HasUndo());
    QCOMPARE(fEditor->Undo1->text(), QStringLiteral("Undo"));
    QCOMPARE(Shown().Width(), 9);
    // A missing file reports Unreadable rather than Opened.
    QCOMPARE(fEditor->OpenFromBrowser(dir.path() + QStringLiteral("/missing.bmp")),
             TfrmAcquire::TOpenResult::Unreadable);
  }
};

VISTAMO_GUI_TEST_MAIN(TestEditorCommands)
#include "tst_editor_commands.moc"
