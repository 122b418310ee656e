// The GIF transparency selector (the colour under the mouse, the palette
// colour for palette pictures, kept between uses; a click closes it) and the
// GIF export (24-bit pictures reduced to 252 + 16 colours, others as they
// are; a failure reports the writer's code).
#include <QtTest>

#include "engine/formats/gif/gif_writer.h"
#include "gui_test_main.h"
#include "platform/status_panels.h"
#include "test_pictures.h"
#include "view/dialogs/dlg_gif_trans.h"
#include "view/dialogs/gif_export.h"
#include "view/pg_image.h"

class TestGifDialogs : public QObject {
  Q_OBJECT
 private slots:
  // Builds a 4 x 2 palette picture with three entries, shows it in the selector and picks colours
  // by hovering and by PickAt.
  void pickerReportsThePaletteColour() {
    TPixelGraphic picture;
    picture.SetSize(4, 2, cr8Bit);
    picture.SetPaletteCount(3);
    picture.SetPaletteEntry(0, RGBOf(1, 2, 3));
    picture.SetPaletteEntry(1, RGBOf(200, 100, 50));
    picture.SetPaletteEntry(2, RGBOf(9, 9, 9));
    // Columns 0 and 1 take entry 1 (200, 100, 50) and columns 2 and 3 take entry 2 (9, 9, 9).
    // Entry 0 is left unused.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, x < 2 ? 1 : 2);
    TfrmGIFTrans dialog;
    dialog.resize(200, 150);
    dialog.PGImage1()->AssignPixelGraphic(&picture);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Nothing has been picked before the mouse moves, so the colour reads 0.
    QCOMPARE(dialog.PickedColor(), TRGB(0));
    QWidget* box = dialog.PGImage1()->PicBox();
    // One box pixel past the mapped origin of picture pixel (0, 0), so the hover lands on entry 1.
    // The hovered colour also shows in status panels 0 to 2 as R=, G= and B=.
    QTest::mouseMove(box, QPoint(dialog.PGImage1()->PixelGraphicToPicBoxX(0) + 1, dialog.PGImage1()->PixelGraphicToPicBoxY(0) + 1));
    QTRY_COMPARE(dialog.PickedColor(), RGBOf(200, 100, 50));
    QCOMPARE(dialog.StatusBar1()->PanelText(0), QStringLiteral("R=200"));
    QCOMPARE(dialog.StatusBar1()->PanelText(1), QStringLiteral("G=100"));
    QCOMPARE(dialog.StatusBar1()->PanelText(2), QStringLiteral("B=50"));
    // PickAt takes box coordinates directly. Picture pixel (3, 1) is in the right half, which is
    // entry 2.
    dialog.PickAt(dialog.PGImage1()->PixelGraphicToPicBoxX(3), dialog.PGImage1()->PixelGraphicToPicBoxY(1));
    QCOMPARE(dialog.PickedColor(), RGBOf(9, 9, 9));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(!dialog.isVisible());
    // A left click on the picture closes the selector as accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.PickedColor(), RGBOf(9, 9, 9));  // kept for the next use
  }

  void exportReducesTrueColourOnly() {
    QTemporaryDir dir;
    auto colourful = vt_gui::Gradient(64, 48);
    QVERIFY(GifNeedsReduction(*colourful));
    const auto ready = GifReady(*colourful);
    QCOMPARE(ready->ColorResolution(), cr8Bit);
    // A reduced picture holds at most 252 optimised plus 16 system colours, which is 268 entries.
    QVERIFY(ready->PaletteCount() <= 268);
    QString error;
    const QString file = dir.filePath(QStringLiteral("g.gif"));
    QVERIFY2(ExportAsGif(*colourful, file, &error), qPrintable(error));
    TPixelGraphic back;
    // Reading the written file back shows that the export kept the 64 x 48 size.
    back.LoadFromFile(QFile::encodeName(file).toStdString());
    QCOMPARE(back.Width(), 64);
    QCOMPARE(back.Height(), 48);

    auto flat = vt_gui::Flat(5, 5, RGBOf(10, 20, 30));
    // Reducing an already reduced result again still gives 8 bits and a picture that needs no more
    // reduction.
    const auto indexed = GifReady(*GifReady(*flat));
    QCOMPARE(indexed->ColorResolution(), cr8Bit);
    QVERIFY(!GifNeedsReduction(*indexed));
  }

  void exportFailureNamesTheCode() {
    TPixelGraphic tooWide;
    // 70000 columns exceed the 16-bit width a GIF header holds, so writing fails and the writer's
    // status code ends up in the message.
    tooWide.SetSize(70000, 1, cr8Bit);
    QTemporaryDir dir;
    QString error;
    QVERIFY(!ExportAsGif(tooWide, dir.filePath(QStringLiteral("w.gif")), &error));
    QCOMPARE(error, QStringLiteral("Error exporting GIF  (code %1)").arg(kGifStatusWriting));
  }
};

VISTAMO_GUI_TEST_MAIN(TestGifDialogs)
#include "tst_gif_dialogs.moc"
