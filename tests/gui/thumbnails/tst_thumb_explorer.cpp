// The thumbnail explorer: the three views over one listing, cells placed
// at the top centre with the question mark for unreadable files, one
// generation per folder however often the view is switched, Esc, sorting,
// and thumbnail files (sizes, names, never over their picture).
#include <QListView>
#include <QSignalSpy>

#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "platform/status_panels.h"
#include "thumbcore/thumb_picture.h"
#include "thumbnails/explorer_rules.h"
#include "thumbnails/thumb_explorer.h"
#include "thumbnails/thumbnailer.h"

namespace {

void WriteSolid(const QString& file, int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  QVERIFY(image.save(file));
}

QColor Bg() { return QColor(RedOf(kThumbListBackground), GreenOf(kThumbListBackground), BlueOf(kThumbListBackground)); }

// The box spanned by the non-background pixels of `image`.
QRect PictureBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != Bg()) box |= QRect(x, y, 1, 1);
  return box;
}

QString Caption(const TfrmThumbnails& w, int row) { return w.SLV2->Caption(row); }

}  // namespace

class TestThumbExplorer : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString Path(const QString& name) const { return fDir.filePath(name); }

  // An explorer on the test folder, without the desktop cache.
  std::unique_ptr<TfrmThumbnails> Open(const QString& folder) {
    auto w = std::make_unique<TfrmThumbnails>(nullptr, nullptr, [] { return QStringLiteral("*.png;*.jpg;*.bmp;"); });
    w->Thumbnailer()->SetUseCache(false);
    w->OpenOn(folder);
    [&] { QTRY_COMPARE(w->SLV2->Folder(), folder); }();
    return w;
  }

  void WaitIdle(TfrmThumbnails& w) { QTRY_VERIFY_WITH_TIMEOUT(!w.Processing(), 20000); }

 private slots:
  void rules() {
    QCOMPARE(ThumbnailSizeOf("64 X 64"), 64);
    QCOMPARE(ThumbnailSizeOf("128 X 128"), 128);
    QCOMPARE(ThumbnailExtensionOf("JPG - jpeg (jfif compliant)"), QStringLiteral("jpg"));
    QCOMPARE(ThumbnailExtensionOf("TIF - Tagged Image File Format"), QStringLiteral("tif"));
    QVERIFY(NeedsThumbnails(TExplorerView::Thumbnails, "/a", "/b"));
    QVERIFY(!NeedsThumbnails(TExplorerView::Thumbnails, "/a", "/a"));
    QVERIFY(!NeedsThumbnails(TExplorerView::Details, "/a", "/b"));
    const QSize screen(1000, 800), box(300, 200);
    QCOMPARE(ViewWindowClientSize({640, 480}, screen, box), QSize(644, 484));
    QCOMPARE(ViewWindowClientSize({1000, 480}, screen, box), QSize(304, 204));
    QCOMPARE(ViewWindowClientSize({640, 800}, screen, box), QSize(304, 204));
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
    QCOMPARE(w->SLV2->Count(), 4);
    QCOMPARE(w->View(), TExplorerView::Details);
    QCOMPARE(w->GenerationRuns(), 0);

    w->tbIcon->trigger();
    QCOMPARE(w->View(), TExplorerView::Thumbnails);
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
      QCOMPARE(PictureBox(cell), c.box);
    }
    QCOMPARE(w->Cell("d_broken.jpg").toImage().convertToFormat(QImage::Format_RGB888),
             TThumbnailer::QuestionMarkCell(64, kThumbListBackground).convertToFormat(QImage::Format_RGB888));

    // Back and forth in the same folder: nothing is decoded again.
    w->tbReport->trigger();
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
    for (int i = 0; i < 60; ++i) WriteSolid(folder + QStringLiteral("/p%1.png").arg(i, 2, 10, QLatin1Char('0')), 1500, 1000, Qt::blue);
    auto w = Open(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->SetView(TExplorerView::Thumbnails);
    QVERIFY(w->Processing());
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Press ESC to cancel..."));
    QTest::keyClick(w->fIcons, Qt::Key_Escape);
    QVERIFY(!w->Processing());
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Stopped by user!"));
    w->Thumbnailer()->WaitForWorkers();
    QTest::qWait(50);
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Stopped by user!"));
    int made = 0;
    for (int row = 0; row < w->SLV2->Count(); ++row) made += !w->Cell(Caption(*w, row)).isNull();
    QVERIFY2(made < 60, qPrintable(QString::number(made)));
  }

  void sortingFlipsOnTheSameColumn() {
    const QString folder = Path("sort");
    QVERIFY(QDir().mkpath(folder));
    WriteSolid(folder + "/b.png", 10, 10, Qt::red);
    WriteSolid(folder + "/A.png", 10, 10, Qt::red);
    WriteSolid(folder + "/c.png", 10, 10, Qt::red);
    auto w = Open(folder);
    QCOMPARE(QStringList({Caption(*w, 0), Caption(*w, 1), Caption(*w, 2)}), QStringList({"A.png", "b.png", "c.png"}));
    w->SortBy(0);
    QCOMPARE(QStringList({Caption(*w, 0), Caption(*w, 1), Caption(*w, 2)}), QStringList({"c.png", "b.png", "A.png"}));
    w->SortBy(1);
    QVERIFY(w->SortAscending);
    QCOMPARE(w->SortColumn, 1);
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
    QCOMPARE(messages.texts, QStringList{"Select files to convert by clicking on them"});

    for (int row = 0; row < w->SLV2->Count(); ++row) w->SLV2->SetSelected(row, true);
    w->WriteThumbnails(80, "png", out + "/", "thm_");
    WaitIdle(*w);
    QCOMPARE(w->SB1->PanelText(1), QStringLiteral("Done processing"));
    const QImage thumb(out + "/thm_photo.png");
    QCOMPARE(thumb.size(), QSize(80, 80));
    QCOMPARE(PictureBox(thumb), QRect(0, 0, 80, 40));
    QVERIFY(QFile::exists(out + "/thm_other.png"));

    // No prefix, the pictures' own folder and format: photo.png is its own
    // target and stays; other.bmp's target other.png is a different file.
    const QByteArray before = [&] {
      QFile f(folder + "/photo.png");
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    messages.texts.clear();
    vt_gui::TQuestions no([](const QString&) { return false; });
    WriteSolid(folder + "/other.png", 5, 5, Qt::yellow);
    w->SLV2->SelectNone();
    for (int row = 0; row < w->SLV2->Count(); ++row)
      if (Caption(*w, row) != "other.png") w->SLV2->SetSelected(row, true);
    w->WriteThumbnails(64, "png", folder + "/", "");
    WaitIdle(*w);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains("photo.png"));
    QCOMPARE(no.texts, QStringList{folder + "/other.png exists. Overwrite?"});
    QFile again(folder + "/photo.png");
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), before);
    QCOMPARE(QImage(folder + "/other.png").size(), QSize(5, 5));
  }
};

VISTAMO_GUI_TEST_MAIN(TestThumbExplorer)
#include "tst_thumb_explorer.moc"
