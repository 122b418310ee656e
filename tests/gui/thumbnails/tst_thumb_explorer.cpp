// The thumbnail explorer: the three views over one listing, cells placed
// at the top centre with the question mark for unreadable files, one
// generation per folder however often the view is switched, Esc, sorting,
// the commands on a picture picked in the Thumbnails view, the view
// window's size, the list's colours from the palette, and thumbnail files
// (sizes, names, never over their picture).
#include <QLabel>
#include <cmath>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>

#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "filetools/file_prop_form.h"
#include "filetools/small_file_dialogs.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "platform/status_panels.h"
#include "thumbcore/thumb_picture.h"
#include "thumbnails/explorer_rules.h"
#include "thumbnails/save_thumbnail_dialog.h"
#include "thumbnails/thumb_explorer.h"
#include "thumbnails/thumb_view_window.h"
#include "thumbnails/thumbnailer.h"
#include "view/pg_image.h"

namespace {

void WriteSolid(const QString& file, int w, int h, QColor colour) {
  // One colour per picture means PictureBox finds exactly the area the scaled picture covers.
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  QVERIFY(image.save(file));
}

// Thumbnail files keep the explorer's light yellow, as vistamo-cli thumbs does.
QColor FileBg() {
  // The colour is rebuilt from the red, green and blue parts of kThumbListBackground.
  return QColor(RedOf(kThumbListBackground), GreenOf(kThumbListBackground), BlueOf(kThumbListBackground));
}
// Cells on screen stand on the list's own colour.
QColor ListBg(const TfrmThumbnails& w) { return w.fIcons->palette().color(QPalette::Base); }

// The box spanned by the pixels of `image` other than `bg`.
QRect PictureBox(const QImage& image, QColor bg) {
  // The result is the union of the 1 x 1 rectangles of pixels that differ from bg. It is an empty
  // QRect when every pixel equals bg.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != bg) box |= QRect(x, y, 1, 1);
  return box;
}

QString Caption(const TfrmThumbnails& w, int row) { return w.SLV2->Caption(row); }

// Returns the first row with that caption, or -1 when no row has it.
int RowOf(const TfrmThumbnails& w, const QString& caption) {
  for (int row = 0; row < w.SLV2->Count(); ++row)
    if (w.SLV2->Caption(row) == caption) return row;
  return -1;
}

// findChildren searches the whole object tree under owner, not only direct children.
QList<TfrmThumbVis*> ViewWindows(const QWidget& owner) { return owner.findChildren<TfrmThumbVis*>(); }

// WCAG contrast ratio of two colours.
double Contrast(QColor a, QColor b) {
  // Each channel is linearised and weighted into a relative luminance. The ratio then runs from 1
  // for equal colours to 21 for black against white: (1 + 0.05) / (0 + 0.05).
  const auto lum = [](QColor c) {
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class TestThumbExplorer : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString Path(const QString& name) const { return fDir.filePath(name); }

  // An explorer on the test folder, without the desktop cache.
  std::unique_ptr<TfrmThumbnails> Open(const QString& folder, TFileDialogs* dialogs = nullptr) {
    // The filter text lists the masks the explorer accepts. The cache is turned off so that every
    // generation decodes the pictures itself.
    auto w = std::make_unique<TfrmThumbnails>(nullptr, dialogs, [] { return QStringLiteral("*.png;*.jpg;*.bmp;"); });
    w->Thumbnailer()->SetUseCache(false);
    w->OpenOn(folder);
    // QTRY_COMPARE exits its enclosing function with a bare return on failure. Wrapping it in a
    // void lambda lets it compile inside this value-returning helper. The wait ends once the
    // listing shows the folder.
    [&] { QTRY_COMPARE(w->SLV2->Folder(), folder); }();
    return w;
  }

  // Waits at most 20 seconds for the current generation to end.
  void WaitIdle(TfrmThumbnails& w) { QTRY_VERIFY_WITH_TIMEOUT(!w.Processing(), 20000); }

 private slots:
  void rules() {
    // The size is the number before " X ", and the extension is the text before " - " in lower
    // case.
    QCOMPARE(ThumbnailSizeOf("64 X 64"), 64);
    QCOMPARE(ThumbnailSizeOf("128 X 128"), 128);
    QCOMPARE(ThumbnailExtensionOf("JPG - jpeg (jfif compliant)"), QStringLiteral("jpg"));
    QCOMPARE(ThumbnailExtensionOf("TIF - Tagged Image File Format"), QStringLiteral("tif"));
    // Thumbnails are needed only in the Thumbnails view, and only when the two folders differ.
    QVERIFY(NeedsThumbnails(TExplorerView::Thumbnails, "/a", "/b"));
    QVERIFY(!NeedsThumbnails(TExplorerView::Thumbnails, "/a", "/a"));
    QVERIFY(!NeedsThumbnails(TExplorerView::Details, "/a", "/b"));
    // The view window: the picture + 4 when that fits the room, else the
    // picture fitted into the room, keeping its shape, + 4.
    const struct {
      QSize picture, room, expected;
    } windows[] = {
        {{640, 480}, {1000, 800}, {644, 484}},
        {{996, 796}, {1000, 800}, {1000, 800}},    // just fits
        {{4000, 1000}, {1000, 800}, {1000, 253}},  // 996 x 249
        {{1000, 4000}, {1000, 800}, {203, 800}},   // 199 x 796
        {{6000, 4000}, {1920, 1040}, {1558, 1040}},
        {{1, 100000}, {1000, 800}, {5, 800}},      // never thinner than a pixel
        {{0, 0}, {1000, 800}, {4, 4}},
    };
    for (const auto& c : windows) QCOMPARE(ViewWindowClientSize(c.picture, c.room), c.expected);
  }

  void cellsAreMadeOncePerFolderAndPlacedAtTheTop() {
    const QString folder = Path("cells");
    QVERIFY(QDir().mkpath(folder));
    WriteSolid(folder + "/a_small.png", 40, 30, Qt::red);
    WriteSolid(folder + "/b_wide.png", 640, 480, Qt::blue);
    WriteSolid(folder + "/c_tall.png", 480, 640, Qt::green);
    {
      QFile broken(folder + "/d_broken.jpg");
      QVERIFY(broken.open(QIODevice::WriteOnly));
      broken.write("not a picture");
    }
    auto w = Open(folder);
    // The broken file is listed like the others, since its .jpg matches the filter.
    QCOMPARE(w->SLV2->Count(), 4);
    QCOMPARE(w->View(), TExplorerView::Details);
    // The window opens in Details view, which makes no thumbnails.
    QCOMPARE(w->GenerationRuns(), 0);

    w->tbIcon->trigger();
    QCOMPARE(w->View(), TExplorerView::Thumbnails);
    // Switching to Thumbnails starts a run, and the progress shows while it lasts.
    QVERIFY(w->ProgressShown());
    QCOMPARE(w->fIcons->viewMode(), QListView::IconMode);
    WaitIdle(*w);
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Thumbnails loaded"));
    QVERIFY(!w->ProgressShown());
    QCOMPARE(w->GenerationRuns(), 1);
    const struct {
      const char* name;
      QRect box;
    } cases[] = {{"a_small.png", {12, 0, 40, 30}}, {"b_wide.png", {0, 0, 64, 48}}, {"c_tall.png", {8, 0, 48, 64}}};
    for (const auto& c : cases) {
      const QImage cell = w->Cell(c.name).toImage();
      QCOMPARE(cell.size(), QSize(64, 64));
      QCOMPARE(PictureBox(cell, ListBg(*w)), c.box);
    }
    const QColor bg = ListBg(*w);
    // The unreadable file's cell must equal a question-mark cell drawn on the list's colour. Both
    // sides are converted to RGB888 so that only pixels are compared.
    QCOMPARE(w->Cell("d_broken.jpg").toImage().convertToFormat(QImage::Format_RGB888),
             TThumbnailer::QuestionMarkCell(64, RGBOf(bg.red(), bg.green(), bg.blue()))
                 .convertToFormat(QImage::Format_RGB888));

    // Back and forth in the same folder: nothing is decoded again.
    w->tbReport->trigger();
    // List view uses the same model with fIcons in list mode.
    w->tbList->trigger();
    QCOMPARE(w->fIcons->viewMode(), QListView::ListMode);
    w->tbIcon->trigger();
    QCOMPARE(w->GenerationRuns(), 1);
    QVERIFY(!w->Cell("b_wide.png").isNull());
    // Refresh makes them again.
    w->Refresh1->trigger();
    QCOMPARE(w->GenerationRuns(), 2);
    WaitIdle(*w);
  }

  void escapeStopsTheRunAndKeepsTheCellsMadeSoFar() {
    const QString folder = Path("many");
    QVERIFY(QDir().mkpath(folder));
    // Sixty pictures of 1500 x 1000 keep the run busy long enough for Esc to arrive mid-run.
    for (int i = 0; i < 60; ++i) WriteSolid(folder + QStringLiteral("/p%1.png").arg(i, 2, 10, QLatin1Char('0')), 1500, 1000, Qt::blue);
    auto w = Open(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->SetView(TExplorerView::Thumbnails);
    QVERIFY(w->Processing());
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Press ESC to cancel..."));
    QTest::keyClick(w->fIcons, Qt::Key_Escape);
    // Esc stops the run at once: Processing is already false when keyClick returns.
    QVERIFY(!w->Processing());
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Stopped by user!"));
    w->Thumbnailer()->WaitForWorkers();
    QTest::qWait(50);
    // After the workers finish and events run, the stop text is still shown, so late results don't
    // replace it.
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Stopped by user!"));
    int made = 0;
    for (int row = 0; row < w->SLV2->Count(); ++row) made += !w->Cell(Caption(*w, row)).isNull();
    // On failure, the number of cells made is printed.
    QVERIFY2(made < 60, qPrintable(QString::number(made)));
  }

  void sortingFlipsOnTheSameColumn() {
    const QString folder = Path("sort");
    QVERIFY(QDir().mkpath(folder));
    WriteSolid(folder + "/b.png", 10, 10, Qt::red);
    WriteSolid(folder + "/A.png", 10, 10, Qt::red);
    WriteSolid(folder + "/c.png", 10, 10, Qt::red);
    auto w = Open(folder);
    // The first listing is sorted by name, ignoring case: "A.png" comes before "b.png".
    QCOMPARE(QStringList({Caption(*w, 0), Caption(*w, 1), Caption(*w, 2)}), QStringList({"A.png", "b.png", "c.png"}));
    w->SortBy(0);
    // Sorting again on the current column reverses the order.
    QCOMPARE(QStringList({Caption(*w, 0), Caption(*w, 1), Caption(*w, 2)}), QStringList({"c.png", "b.png", "A.png"}));
    w->SortBy(1);
    // Choosing a different column starts it ascending.
    QVERIFY(w->SortAscending);
    QCOMPARE(w->SortColumn, 1);
  }

  // A picture picked by a click in the Thumbnails view is the one View
  // Image, Image Properties, Save As Thumbnail and a double-click act on.
  void thumbnailsViewActsOnThePickedPicture() {
    const QString folder = Path("pick");
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"a.png", "b.png", "c.png"}) WriteSolid(folder + "/" + name, 60, 40, Qt::blue);
    QWidget host;
    // The dialogs need a living parent widget for the whole test.
    TSmallFileDialogs dialogs(&host);
    auto w = Open(folder, &dialogs);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->tbIcon->trigger();
    WaitIdle(*w);
    // A row found in SLV2 indexes the fIcons model directly, so both views share one row order.
    const QModelIndex b = w->fIcons->model()->index(RowOf(*w, "b.png"), 0);
    const QPoint at = w->fIcons->visualRect(b).center();
    QTest::mouseClick(w->fIcons->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w->SLV2->SelectedCount(), 1);
    QCOMPARE(Caption(*w, w->SLV2->FirstSelectedRow()), QStringLiteral("b.png"));

    // Emitting the signal opens PopupMenu1 just as a right-click would. The menu is closed once
    // its items are checked.
    emit w->fIcons->customContextMenuRequested(at);
    QVERIFY(w->ViewImage1->isEnabled());
    QVERIFY(w->ImageProperties1->isEnabled());
    QVERIFY(w->SaveAsThumbnail1->isEnabled());
    w->PopupMenu1->close();

    bool found = false;
    QString shownFile;
    // The handler gets the properties dialog while it runs modally, records its FileName and
    // rejects it. found tells whether that happened.
    vt_gui::WhenModal<TfrmFileProp>([&](TfrmFileProp& d) {
      shownFile = d.Value("FileName");
      d.reject();
    }, &found);
    w->ImageProperties1->trigger();
    QVERIFY(found);
    QVERIFY2(shownFile.endsWith("b.png"), qPrintable(shownFile));

    vt_gui::TMessages messages;
    QString count;
    vt_gui::WhenModal<TfrmSaveThumbnail>([&](TfrmSaveThumbnail& d) {
      count = d.LNumSelected->text();
      d.reject();
    }, &found);
    // With one picture picked, the save dialog counts 1 and no "Select files" message appears.
    w->tbVisToDisk->trigger();
    QVERIFY(found);
    QCOMPARE(count, QStringLiteral("Files to save: 1"));
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('|')));

    QTest::mouseDClick(w->fIcons->viewport(), Qt::LeftButton, {}, at);
    // QTRY waits because the view window shows up only after events are processed. The same holds
    // for its removal after close.
    QTRY_COMPARE(ViewWindows(*w).size(), 1);
    QCOMPARE(ViewWindows(*w)[0]->windowTitle(), QStringLiteral("b.png"));
    QVERIFY(ViewWindows(*w)[0]->isVisible());
    ViewWindows(*w)[0]->close();
    QTRY_COMPARE(ViewWindows(*w).size(), 0);

    // Ctrl+A and Shift+click pick whole items too.
    w->fIcons->setFocus();
    // Ctrl+A picks all three. A click on row 0 and a Shift+click on row 1 then leave the two-row
    // range.
    QTest::keyClick(w->fIcons, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w->SLV2->SelectedCount(), 3);
    QTest::mouseClick(w->fIcons->viewport(), Qt::LeftButton, {},
                      w->fIcons->visualRect(w->fIcons->model()->index(0, 0)).center());
    QTest::mouseClick(w->fIcons->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      w->fIcons->visualRect(w->fIcons->model()->index(1, 0)).center());
    QCOMPARE(w->SLV2->SelectedCount(), 2);
  }

  // View Image sizes its window to the picture, a picture larger than the
  // screen fitted into the screen's free area with its shape kept.
  void viewWindowFitsThePictureOnTheScreen() {
    const QString folder = Path("view");
    QVERIFY(QDir().mkpath(folder));
    WriteSolid(folder + "/huge.png", 4000, 2000, Qt::red);
    WriteSolid(folder + "/small.png", 200, 100, Qt::red);
    auto w = Open(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect free = w->screen()->availableGeometry();
    for (const char* name : {"small.png", "huge.png"}) {
      w->SLV2->SelectNone();
      w->SLV2->SetSelected(RowOf(*w, name), true);
      w->ViewImage();
      QTRY_COMPARE(ViewWindows(*w).size(), 1);
      TfrmThumbVis* view = ViewWindows(*w)[0];
      QVERIFY(QTest::qWaitForWindowExposed(view));
      if (QByteArray(name) == "small.png") {
        // 200 x 100 fits, so the window is the picture plus 4 on each side: 204 x 104.
        QCOMPARE(view->size(), QSize(204, 104));
      } else {
        // Subtracting the 4 gives the area the picture is shown in.
        const QSize shown = view->size() - QSize(4, 4);
        QVERIFY2(view->frameGeometry().width() <= free.width() && view->frameGeometry().height() <= free.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(view->width()).arg(view->height())));
        // One side fills the free area, the other keeps the 2:1 shape.
        QVERIFY(view->frameGeometry().width() >= free.width() - 1 || view->frameGeometry().height() >= free.height() - 1);
        // The 4000 x 2000 shape means the width is twice the height, within 2 pixels for rounding.
        QVERIFY2(std::abs(shown.width() - 2 * shown.height()) <= 2,
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        QVERIFY(free.contains(view->frameGeometry()));
        // Only the window is fitted; the view still holds the full 4000-wide picture.
        QCOMPARE(view->PGImage1->PixelGraphicWidth(), 4000);
      }
      view->close();
      QTRY_COMPARE(ViewWindows(*w).size(), 0);
    }
  }

  // Under a dark desktop theme the list keeps the palette's colours (light
  // text on a dark ground) and the cells stand on that ground; a change of
  // theme while the window is open makes the cells again.
  void listColoursComeFromThePalette() {
    const QString folder = Path("dark");
    QVERIFY(QDir().mkpath(folder));
    WriteSolid(folder + "/wide.png", 640, 320, Qt::blue);
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(32, 32, 36));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Window, QColor(48, 48, 52));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    {
      auto w = Open(folder);
      // Both the details list and the icon list must take the palette's Base colour. Their text
      // must reach a contrast above 7 against it.
      for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(w->SLV2), static_cast<QAbstractItemView*>(w->fIcons)}) {
        QCOMPARE(v->palette().color(QPalette::Base), QColor(32, 32, 36));
        QVERIFY(Contrast(v->palette().color(QPalette::Text), v->palette().color(QPalette::Base)) > 7);
      }
      w->SetView(TExplorerView::Thumbnails);
      WaitIdle(*w);
      // 640 x 320 fits the cell as 64 x 32 at the top, so (32, 60) lies on the ground below it.
      QCOMPARE(w->Cell("wide.png").toImage().pixelColor(32, 60), QColor(32, 32, 36));  // below the 64 x 32 picture

      QPalette other = dark;
      other.setColor(QPalette::Base, QColor(10, 60, 10));
      QApplication::setPalette(other);
      // The palette change starts a second run without any command. QTRY waits for it to be
      // counted.
      QTRY_COMPARE(w->GenerationRuns(), 2);
      WaitIdle(*w);
      QCOMPARE(w->Cell("wide.png").toImage().pixelColor(32, 60), QColor(10, 60, 10));
    }
    // The old palette comes back after the window is gone, so later tests see the old colours.
    QApplication::setPalette(before);
  }

  void thumbnailFilesNeverReplaceTheirPicture() {
    const QString folder = Path("save");
    const QString out = Path("save_out");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(out));
    WriteSolid(folder + "/photo.png", 100, 50, Qt::red);
    WriteSolid(folder + "/other.bmp", 30, 60, Qt::green);
    auto w = Open(folder);
    vt_gui::TMessages messages;
    w->SaveThumbnails();
    // With nothing selected, no file is written; only the message appears.
    QCOMPARE(messages.texts, QStringList{"Select files to convert by clicking on them"});

    for (int row = 0; row < w->SLV2->Count(); ++row) w->SLV2->SetSelected(row, true);
    // Arguments: size 80, format "png", output folder, prefix "thm_". The target is out + "/thm_"
    // + base name + ".png".
    w->WriteThumbnails(80, "png", out + "/", "thm_");
    WaitIdle(*w);
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Done processing"));
    const QImage thumb(out + "/thm_photo.png");
    QCOMPARE(thumb.size(), QSize(80, 80));
    // 100 x 50 fitted to 80 gives 80 x 40 at the top of the 80 x 80 file, on the explorer's light
    // yellow.
    QCOMPARE(PictureBox(thumb, FileBg()), QRect(0, 0, 80, 40));
    QVERIFY(QFile::exists(out + "/thm_other.png"));

    // No prefix, the pictures' own folder and format: photo.png is its own
    // target and stays; other.bmp's target other.png is a different file.
    const QByteArray before = [&] {
      QFile f(folder + "/photo.png");
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    messages.texts.clear();
    // Every overwrite question is answered no, and the question texts are recorded.
    vt_gui::TQuestions no([](const QString&) { return false; });
    // other.png already exists at 5 x 5. The selection skips it in case it appears in the listing,
    // leaving photo.png and other.bmp.
    WriteSolid(folder + "/other.png", 5, 5, Qt::yellow);
    w->SLV2->SelectNone();
    for (int row = 0; row < w->SLV2->Count(); ++row)
      if (Caption(*w, row) != "other.png") w->SLV2->SetSelected(row, true);
    // In the pictures' own folder with no prefix, photo.png is its own target and is reported by
    // name. other.bmp's target other.png exists, so the question is asked and declined.
    w->WriteThumbnails(64, "png", folder + "/", "");
    WaitIdle(*w);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains("photo.png"));
    QCOMPARE(no.texts, QStringList{folder + "/other.png exists. Overwrite?"});
    QFile again(folder + "/photo.png");
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), before);
    // Declining keeps the old 5 x 5 other.png.
    QCOMPARE(QImage(folder + "/other.png").size(), QSize(5, 5));
  }
};

VISTAMO_GUI_TEST_MAIN(TestThumbExplorer)
#include "tst_thumb_explorer.moc"
