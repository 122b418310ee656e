// The editor's effect dialog (Spray Paint, noise, Mosaic), the red-eye
// reduction dialog and the radial adjustment dialog, driven directly as the
// editor will drive them.
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include "engine/effects/effects.h"
#include "gui_test_main.h"
#include "test_pictures.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "view/dialogs/dlg_barrel.h"
#include "view/dialogs/dlg_new_efx.h"
#include "view/dialogs/dlg_red_eye.h"
#include "tests/support/image_helpers.h"
#include "view/pg_image.h"

namespace {

using vt_gui::Flat;
using vt_gui::Gradient;
using vt_gui::TMessages;

using vt::SamePixels;

// Compares size and then every pixel through Colors for the editor's pictures. vt::SamePixels is
// used for the dialog's copies.
bool SamePictures(const TPixelGraphic& a, const TPixelGraphic& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Colors(x, y) != b.Colors(x, y)) return false;
  return true;
}

constexpr TRGB kRed = RGBOf(255, 0, 0), kWhite = RGBOf(255, 255, 255);

}  // namespace

class TestEffectDialogs : public QObject {
  Q_OBJECT
 private slots:
  // ------------------------------------------------------------ effect dialog

  void effectPreviewAndOK_data() {
    // Each row gives an effect, a slider position, the undo name OK must pass, and whether the
    // picture changes. A spray or colour-noise setting of 0 leaves it as it was.
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("undoName");
    QTest::addColumn<bool>("changes");
    QTest::newRow("spray 12") << int(TfrmNewEFX::efSprayPaint) << 12 << "Spray Paint" << true;
    QTest::newRow("spray 0") << int(TfrmNewEFX::efSprayPaint) << 0 << "Spray Paint" << false;
    QTest::newRow("mono noise 40") << int(TfrmNewEFX::efMonoNoise) << 40 << "Monochrome Noise" << true;
    QTest::newRow("colour noise 30") << int(TfrmNewEFX::efColorNoise) << 30 << "Color Noise" << true;
    QTest::newRow("colour noise 0") << int(TfrmNewEFX::efColorNoise) << 0 << "Color Noise" << false;
    QTest::newRow("mosaic 10") << int(TfrmNewEFX::efMosaic) << 10 << "Mosaic" << true;
  }
  // The preview shows the effect on the fitted copy at each slider move; OK
  // takes the snapshot first and then changes the whole picture.
  void effectPreviewAndOK() {
    QFETCH(int, effect);
    QFETCH(int, position);
    QFETCH(QString, undoName);
    QFETCH(bool, changes);
    TPGImage editor;
    editor.SetPixelGraphic(Gradient(480, 240));
    TfrmNewEFX dialog;
    dialog.SetEffectNumber(effect);
    dialog.SetEditorView(&editor);
    QStringList snapshots;
    TRGB atSnapshot = 0;
    // Records the undo name and the pixel at (7, 7) at the moment of the call. Comparing that
    // pixel with the original proves the snapshot comes before the picture changes.
    dialog.TakeUndoSnapshot = [&](const QString& name) {
      snapshots << name;
      atSnapshot = editor.PeekPixelGraphic()->Colors(7, 7);
    };
    dialog.show();
    // The 480 x 240 picture is fitted into the 240 preview box: halved to 240 x 120.
    QCOMPARE(dialog.ReferenceCopy().Width(), 240);
    QCOMPARE(dialog.ReferenceCopy().Height(), 120);
    QVERIFY(SamePixels(dialog.WorkingCopy(), dialog.ReferenceCopy()));  // slider at 0

    // The same seed before the slider move and before computing `expected` makes the random
    // effects draw the same numbers. The preview must then equal RunNewEffect on the reference
    // copy.
    EffectRandom().Seed(77);
    dialog.TrackBar1()->setValue(position);
    TFastBMP expected;
    EffectRandom().Seed(77);
    RunNewEffect(effect, dialog.ReferenceCopy(), expected, position);
    QVERIFY(SamePixels(dialog.WorkingCopy(), expected));
    QCOMPARE(!SamePixels(dialog.WorkingCopy(), dialog.ReferenceCopy()), changes);

    auto original = editor.CopyPixelGraphic();
    EffectRandom().Seed(5);
    // The generator is copied just after seeding, so the expected whole-picture result draws the
    // same sequence as OK's run without advancing the global generator.
    TEffectRandom same = EffectRandom();
    const auto wanted = MakeNewEffect(effect, *original, position, same);
    QSignalSpy changed(&editor, &TPGImage::OnPixelGraphicChange);
    QSignalSpy closed(&dialog, &QDialog::accepted);
    // OK's work does not finish inside accept(): Applying is true right after the call, and
    // `accepted` is emitted only when the work ends, within 10 s.
    dialog.accept();
    QVERIFY(dialog.Applying());
    QVERIFY(closed.wait(10000));
    QVERIFY(!dialog.Applying());
    QCOMPARE(snapshots, QStringList{undoName});
    QCOMPARE(atSnapshot, original->Colors(7, 7));
    QVERIFY(SamePictures(*editor.PeekPixelGraphic(), *wanted));
    QCOMPARE(!SamePictures(*editor.PeekPixelGraphic(), *original), changes);
    QVERIFY(changed.count() >= 1);
    // After OK the working copy is released, which shows as a width of 0.
    QCOMPARE(dialog.WorkingCopy().Width(), 0);  // the preview is released
  }

  // Cancel while OK's work runs: the picture stays, no snapshot is taken.
  void effectCancelledWhileApplying() {
    TPGImage editor;
    // A 2400 x 1600 picture keeps OK's work running long enough for reject() to arrive while
    // Applying is still true.
    editor.SetPixelGraphic(Gradient(2400, 1600));
    auto original = editor.CopyPixelGraphic();
    TfrmNewEFX dialog;
    dialog.SetEffectNumber(TfrmNewEFX::efColorNoise);
    dialog.SetEditorView(&editor);
    int snapshots = 0;
    dialog.TakeUndoSnapshot = [&](const QString&) { ++snapshots; };
    dialog.show();
    dialog.TrackBar1()->setValue(50);
    dialog.accept();
    QVERIFY(dialog.Applying());
    // Reject during the work cancels it at once. Neither the snapshot callback nor the picture may
    // be touched afterwards.
    dialog.reject();
    QVERIFY(!dialog.Applying());
    QTest::qWait(50);  // a late delivery would land here
    QCOMPARE(snapshots, 0);
    QVERIFY(SamePictures(*editor.PeekPixelGraphic(), *original));
  }

  void effectPreviewPlace() {
    TPGImage editor;
    TfrmNewEFX dialog;
    dialog.SetEffectNumber(TfrmNewEFX::efMosaic);
    dialog.SetEditorView(&editor);
    // Worked cases: 480 x 240 fits as 240 x 120, vertically centred at 5 + (240 - 120) / 2 = 65.
    // 100 x 400 fits as 60 x 240 at x = 5 + (240 - 60) / 2 = 95.
    const struct {
      QSize picture;
      QSize preview;
      QPoint offset;  // inside the 240 box, after the 5-pixel margin
    } cases[] = {
        {QSize(480, 240), QSize(240, 120), QPoint(5, 65)},
        {QSize(100, 400), QSize(60, 240), QPoint(95, 5)},
        {QSize(30, 30), QSize(240, 240), QPoint(5, 5)},  // small pictures are enlarged
    };
    for (const auto& c : cases) {
      editor.SetPixelGraphic(Gradient(c.picture.width(), c.picture.height()));
      dialog.show();
      const QRect r = dialog.PreviewRect();
      QCOMPARE(r.size(), c.preview);
      QCOMPARE(r.topLeft() - dialog.PreviewBox()->pos(), c.offset);
      QVERIFY(QRect(QPoint(0, 0), dialog.size()).contains(r));
      // The working copy is what the dialog paints there.
      const QImage screen = dialog.grab().toImage();
      // Samples the top-left, the bottom-right and the middle of row 3 of the preview on the
      // grabbed dialog and compares them with the working copy's colours.
      for (const QPoint& p : {QPoint(0, 0), QPoint(r.width() - 1, r.height() - 1), QPoint(r.width() / 2, 3)}) {
        const TRGB want = dialog.WorkingCopy().Color(p.x(), p.y());
        const QRgb got = screen.pixel(r.topLeft() + p);
        QCOMPARE(RGBOf(qRed(got), qGreen(got), qBlue(got)), want);
      }
      // Rejecting between cases lets the next show() start again from the new picture.
      dialog.reject();
    }
    // Without a picture there is nothing to preview and OK changes nothing.
    editor.SetPixelGraphic(nullptr);
    int snapshots = 0;
    // With no picture, OK must not call the snapshot callback or give the editor a picture.
    dialog.TakeUndoSnapshot = [&](const QString&) { ++snapshots; };
    dialog.show();
    QCOMPARE(dialog.WorkingCopy().Width(), 0);
    dialog.TrackBar1()->setValue(30);
    dialog.accept();
    QCOMPARE(snapshots, 0);
    QVERIFY(editor.IsEmpty());
  }

  // ----------------------------------------------------------------- red eye

  void redEyePreview_data() {
    // Rows pair a region colour and slider with whether the disc turns black. The limits asserted
    // below give, for slider 1, 99/101/101; for -50, 150/50/50; and for 80, 20/180/180. Pale red,
    // with red 100, flips between 0 and 1 as the red limit passes 100.
    QTest::addColumn<TRGB>("colour");
    QTest::addColumn<int>("slider");
    QTest::addColumn<bool>("blackened");
    QTest::newRow("pure red at 0") << kRed << 0 << true;
    QTest::newRow("pale red at 0") << RGBOf(100, 50, 50) << 0 << false;
    QTest::newRow("pale red at 1") << RGBOf(100, 50, 50) << 1 << true;
    QTest::newRow("pale red at Min") << RGBOf(100, 50, 50) << -50 << false;
    QTest::newRow("pure red at Min") << kRed << -50 << true;
    QTest::newRow("pink at Max") << RGBOf(200, 150, 150) << 80 << true;
    QTest::newRow("white at Max") << kWhite << 80 << false;
  }
  // Only the disc inscribed in the region turns black; the corners keep
  // their colour.
  void redEyePreview() {
    QFETCH(TRGB, colour);
    QFETCH(int, slider);
    QFETCH(bool, blackened);
    TfrmRedEyeReduction dialog;
    // A 21 x 15 region has its centre at (10, 7). The disc's radius of 7 reaches column 10 - 7 =
    // 3.
    dialog.RegionImage().Assign(Flat(21, 15, colour).get());
    dialog.show();
    dialog.tbReductionAmount()->setValue(slider);
    QCOMPARE(dialog.RedLimit(), 100 - slider);
    QCOMPARE(dialog.GreenLimit(), 100 + slider);
    QCOMPARE(dialog.BlueLimit(), 100 + slider);
    const TPixelGraphic* shown = dialog.PGRedEye()->PeekPixelGraphic();
    QVERIFY(shown);
    QCOMPARE(shown->Colors(10, 7), blackened ? TRGB(0) : colour);  // centre
    QCOMPARE(shown->Colors(3, 7), blackened ? TRGB(0) : colour);   // radius 7 reaches column 3
    QCOMPARE(shown->Colors(2, 7), colour);                           // beyond it
    QCOMPARE(shown->Colors(0, 0), colour);                           // corner
    // The preview works on its own picture in PGRedEye, so the region handed to the dialog stays
    // unchanged.
    QCOMPARE(dialog.RegionImage().Colors(10, 7), colour);            // the region itself is kept
    dialog.reject();
  }

  void redEyeWriteBack() {
    for (bool ok : {true, false}) {
      TPGImage editor;
      editor.SetPixelGraphic(Flat(60, 40, kWhite));
      TfrmRedEyeReduction dialog;
      // The editor copies the selection (left 30, top 10, 21 x 15) of a red eye.
      dialog.RegionImage().Assign(Flat(21, 15, kRed).get());
      // After Cancel the picture still reads red at the region, so this call puts the red region
      // into the white picture at (30, 10).
      editor.GetPixelGraphic()->CopyRect(30, 10, dialog.RegionImage(), 0, 0, 21, 15);
      dialog.SetWriteBack(&editor, 30, 10);
      QSignalSpy changed(&editor, &TPGImage::OnPixelGraphicChange);
      dialog.show();
      if (ok)
        dialog.accept();
      else
        dialog.reject();
      const TPixelGraphic& picture = *editor.PeekPixelGraphic();
      // The region's centre (10, 7) lands at (30 + 10, 10 + 7) = (40, 17): black after OK, still
      // red after Cancel.
      QCOMPARE(picture.Colors(40, 17), ok ? TRGB(0) : kRed);  // the region's centre
      QCOMPARE(picture.Colors(30, 10), kRed);                  // its corner, outside the disc
      QCOMPARE(picture.Colors(29, 10), kWhite);                // outside the region
      // Only OK writes back and emits a change; Cancel leaves the editor without any change
      // signal.
      QCOMPARE(changed.count() > 0, ok);
    }
  }

  // ---------------------------------------------------------- radial dialog

  void coefficientTexts() {
    const struct {
      const char* outer;
      bool valid;
    } cases[] = {{"-0.02", true}, {" 0.5 ", true}, {"1e-3", true}, {"x", false}, {"", false},
                 {"0,5", false},  {"inf", false},  {"nan", false}, {"1e400", false}};
    for (const auto& c : cases) {
      TRadialCoefficients k;
      // Only the outer coefficient varies; the other three are fixed at 0, 0 and 1.
      QCOMPARE(ParseRadialCoefficients(QString::fromLatin1(c.outer), "0", "0", "1", &k), c.valid);
      // A valid text must give the same value as Qt's own parse of the trimmed text.
      if (c.valid) QCOMPARE(k.outer, QString::fromLatin1(c.outer).trimmed().toDouble());
    }
  }

  void radialSettingsKept() {
    {
      TfrmBarrel dialog;
      // The defaults are -0.02, 0, 0, 1 and "Shrink to fit".
      QCOMPARE(dialog.eA()->text(), QStringLiteral("-0.02"));
      QCOMPARE(dialog.eB()->text(), QStringLiteral("0"));
      QCOMPARE(dialog.eC()->text(), QStringLiteral("0"));
      QCOMPARE(dialog.eD()->text(), QStringLiteral("1"));
      QCOMPARE(dialog.ComboBox1()->currentText(), QStringLiteral("Shrink to fit"));
      dialog.eA()->setText(QStringLiteral("0.05"));
      dialog.eD()->setText(QStringLiteral("0.9"));
    }
    // The dialog of the block above is gone, and its edits must be found in the settings under
    // RAOuter and RAScaling. A new dialog then starts from them.
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("RAOuter"), QString()), QStringLiteral("0.05"));
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("RAScaling"), QString()), QStringLiteral("0.9"));
    TfrmBarrel again;
    QCOMPARE(again.eA()->text(), QStringLiteral("0.05"));
    QCOMPARE(again.eB()->text(), QStringLiteral("0"));
    QCOMPARE(again.eD()->text(), QStringLiteral("0.9"));
  }

  void radialApply() {
    // TMessages collects the texts of message boxes so they can be checked instead of shown.
    TMessages messages;
    TfrmBarrel dialog;
    auto source = Gradient(61, 41);
    dialog.PGImage1()->AssignPixelGraphic(source.get());
    QSignalSpy applied(&dialog, &TfrmBarrel::Applied);

    // The identity polynomial reproduces the picture exactly.
    dialog.eA()->setText(QStringLiteral("0"));
    dialog.eD()->setText(QStringLiteral("1"));
    dialog.Apply();
    QVERIFY(applied.wait(5000));
    QVERIFY(SamePictures(*dialog.PGImage2()->PeekPixelGraphic(), *source));

    // The default barrel correction: what the engine computes, centre kept.
    dialog.eA()->setText(QStringLiteral("-0.02"));
    dialog.Apply();
    QVERIFY(applied.wait(5000));
    TPixelGraphic wanted;
    ApplyRadialAdjustment(*source, wanted, -0.02, 0, 0, 1);
    const TPixelGraphic& result = *dialog.PGImage2()->PeekPixelGraphic();
    QVERIFY(SamePictures(result, wanted));
    QVERIFY(!SamePictures(result, *source));
    // (30, 20) is the centre of the 61 x 41 picture and keeps its colour under the correction.
    QCOMPARE(result.Colors(30, 20), source->Colors(30, 20));
    QVERIFY(messages.texts.isEmpty());

    // Not a number: the message, and the right view stays as it was.
    dialog.eA()->setText(QStringLiteral("x"));
    // An invalid coefficient shows the message and starts no run. The right view keeps the
    // previous result and the Applied count stays at 2.
    dialog.Apply();
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Invalid values entered!")});
    QVERIFY(!dialog.Running());
    QVERIFY(SamePictures(*dialog.PGImage2()->PeekPixelGraphic(), wanted));
    QCOMPARE(applied.count(), 2);
  }

  // A new Apply stops the run under way, and closing the dialog stops it too;
  // a stopped run never reaches the right view.
  void radialRunStopped() {
    TfrmBarrel dialog;
    // A 2400 x 1600 picture keeps the first run busy when the second Apply comes.
    auto big = Gradient(2400, 1600);
    dialog.PGImage1()->AssignPixelGraphic(big.get());
    QSignalSpy applied(&dialog, &TfrmBarrel::Applied);
    dialog.eA()->setText(QStringLiteral("0.1"));
    dialog.Apply();
    QVERIFY(dialog.Running());
    dialog.eA()->setText(QStringLiteral("0"));
    dialog.Apply();  // supersedes the first
    // Only the second run reports Applied. Its identity coefficients make the result equal the
    // source.
    QVERIFY(applied.wait(20000));
    QTest::qWait(50);
    QCOMPARE(applied.count(), 1);
    QVERIFY(SamePictures(*dialog.PGImage2()->PeekPixelGraphic(), *big));

    // Clearing the right view makes any late delivery from the stopped run visible as a non-empty
    // view.
    dialog.PGImage2()->SetPixelGraphic(nullptr);
    dialog.eA()->setText(QStringLiteral("0.1"));
    dialog.Apply();
    dialog.reject();
    QVERIFY(!dialog.Running());
    QTest::qWait(50);
    QVERIFY(dialog.PGImage2()->IsEmpty());
    QCOMPARE(applied.count(), 1);
  }

  void radialViewAndHelp() {
    TfrmBarrel dialog;
    QCOMPARE(dialog.PGImage1()->Stretch(), sAlwaysKAR);
    // Index 0 sets sNeverKAR on both views and index 1 sets sAlwaysKAR, which is also the starting
    // value.
    dialog.ComboBox1()->setCurrentIndex(0);
    QCOMPARE(dialog.PGImage1()->Stretch(), sNeverKAR);
    QCOMPARE(dialog.PGImage2()->Stretch(), sNeverKAR);
    dialog.ComboBox1()->setCurrentIndex(1);
    QCOMPARE(dialog.PGImage2()->Stretch(), sAlwaysKAR);
    QSignalSpy help(&dialog, &TfrmBarrel::HelpRequested);
    // The Help button is found by its text and clicked. HelpRequested must carry the context
    // number 590.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Help")) b->click();
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.first().first().toInt(), 590);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Radial Adjustment (Barrel Distortion)"));
  }

  void radialDrop() {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("eye.png"));
    // SaveToFile takes the name as encoded bytes in a std::string.
    Gradient(20, 10)->SaveToFile(QFile::encodeName(picture).toStdString());
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
      QFile f(text);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
      QFile f(broken);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("not a picture");
    }

    TMessages messages;
    TfrmBarrel dialog;
    TfrmBarrel::TListDrop next;
    // The hooks replace the list-drop reader and the file filter. A result whose first field is
    // false is refused at drag enter, and files ending in .txt are refused by AcceptsFile.
    dialog.ReadListDrop = [&](const QMimeData*) { return next; };
    dialog.AcceptsFile = [](const QString& path) { return !path.endsWith(QStringLiteral(".txt")); };
    QMimeData mime;
    QWidget* target = dialog.PGImage1()->viewport();

    // A drag from elsewhere is refused.
    next = {false, {picture}};
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(!enter.isAccepted());

    next = {true, {picture}};
    QDragEnterEvent listEnter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &listEnter);
    QVERIFY(listEnter.isAccepted());
    // A drop of one readable picture loads it into the left view: its width of 20 shows there,
    // with no message.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(dialog.PGImage1()->PixelGraphicWidth(), 20);
    QVERIFY(messages.texts.isEmpty());

    next = {true, {text}};
    // The text file is refused by the filter and the broken PNG fails to load. Each gives a "Can't
    // edit" message, in the order dropped.
    dialog.DropFile(&mime);
    next = {true, {broken}};
    dialog.DropFile(&mime);
    QCOMPARE(messages.texts, (QStringList{"Can't edit " + text, "Can't edit " + broken}));

    // Two selected items: nothing happens.
    dialog.PGImage1()->SetPixelGraphic(nullptr);
    // With two paths nothing is loaded and no third message appears.
    next = {true, {picture, picture}};
    dialog.DropFile(&mime);
    QVERIFY(dialog.PGImage1()->IsEmpty());
    QCOMPARE(messages.texts.size(), 2);
  }
};

VISTAMO_GUI_TEST_MAIN(TestEffectDialogs)
#include "tst_effect_dialogs.moc"
