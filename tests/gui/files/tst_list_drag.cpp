// Taking files from a file list by drag and drop: what a list's drag
// carries, where the receiver finds the folder, which files it takes.
#include <QMimeData>

#include "files/file_list_model.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "files/list_drag.h"
#include "browser/main_window.h"
#include "gui_test_main.h"

// fDir holds six empty files. Only their names matter, covering picture types, alternate
// spellings, a video and a file with no extension.
class TestListDrag : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

 private slots:
  void initTestCase() {
    for (const char* name : {"a.jpg", "b.JPEG", "clip.avi", "README", "scan.tiff", "x.pcx"}) {
      QFile f(fDir.filePath(QString::fromLatin1(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
  }
  // Clears the stored settings so each test starts from the same state.
  void init() { QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear(); }

  // Only the text after the last dot decides, with case ignored. The four-letter spellings "jpeg"
  // and "tiff" are taken alongside the three-letter ones.
  void extensionDecidesWhatIsTaken_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("taken");
    QTest::newRow("jpg") << "a.jpg" << true;
    QTest::newRow("upper case") << "A.JPG" << true;
    QTest::newRow("gif") << "g.gif" << true;
    QTest::newRow("bmp") << "b.bmp" << true;
    QTest::newRow("ico") << "i.ico" << true;
    QTest::newRow("tif") << "t.tif" << true;
    QTest::newRow("png") << "p.png" << true;
    QTest::newRow("pcx") << "p.pcx" << true;
    QTest::newRow("tga") << "t.tga" << true;
    QTest::newRow("wmf") << "w.wmf" << true;
    QTest::newRow("jpeg spelling") << "b.JPEG" << true;
    QTest::newRow("tiff spelling") << "scan.tiff" << true;
    QTest::newRow("avi") << "clip.avi" << false;
    QTest::newRow("no extension") << "README" << false;
    QTest::newRow("trailing dot") << "name." << false;
    QTest::newRow("other type") << "notes.txt" << false;
    QTest::newRow("emf not in the list") << "m.emf" << false;
    // ".bak" is the last extension, so the ".jpg" before it does not count.
    QTest::newRow("last extension counts") << "a.jpg.bak" << false;
  }
  void extensionDecidesWhatIsTaken() {
    QFETCH(QString, caption);
    QFETCH(bool, taken);
    QCOMPARE(ExtensionAcceptedFromList(caption), taken);
  }

  // The browser's list drags its tag (1) and the selected captions; the
  // receiver takes the browser's tree folder and the picture files only.
  void browserListDragCarriesTagAndCaptions() {
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(fDir.path()));
    // Shows every file, not only pictures, so the video and the file with no extension can be
    // selected too.
    w.ViewAllFiles1->trigger();
    QCOMPARE(w.SLV1->Count(), 6);
    for (int row = 0; row < w.SLV1->Count(); ++row)
      if (w.SLV1->Caption(row) != QLatin1String("x.pcx")) w.SLV1->SetSelected(row, true);
    // What the view hands to the drag: every selected cell of every column.
    std::unique_ptr<QMimeData> mime(
        w.SLV1->model()->mimeData(w.SLV1->selectionModel()->selectedIndexes()));
    // mimeData receives one index per column for each selected row. The captions still come out
    // once per row, in row order.
    QVERIFY(IsListDrag(mime.get()));
    int tag = 0;
    QStringList captions;
    QVERIFY(ReadListDrag(mime.get(), &tag, &captions));
    QCOMPARE(tag, kBrowserListTag);
    // The drag itself carries every selected caption. Filtering by extension happens only when the
    // receiver takes the files.
    QCOMPARE(captions, (QStringList{"a.jpg", "b.JPEG", "clip.avi", "README", "scan.tiff"}));
    // The receiver joins the browser tree's folder with each caption and keeps only accepted
    // extensions. x.pcx would be accepted, but it was never selected.
    QCOMPARE(ListDropFiles(mime.get()),
             (QStringList{fDir.filePath("a.jpg"), fDir.filePath("b.JPEG"), fDir.filePath("scan.tiff")}));
  }

  // A list whose tag is not the browser's gets its folder from the thumbnail folder source. v.avi
  // is dropped because its extension is refused.
  void otherTagsTakeTheThumbnailFolder() {
    QTemporaryDir thumbs;
    SetThumbnailListFolderSource([&] { return thumbs.path(); });
    TFileListView list;  // a list of the thumbnail explorer
    list.SetTag(0);
    list.SetItems({TFileItem::Make("p.png", 1, 1), TFileItem::Make("v.avi", 1, 1)});
    list.SetSelected(0, true);
    list.SetSelected(1, true);
    std::unique_ptr<QMimeData> mime(list.model()->mimeData(list.selectionModel()->selectedIndexes()));
    QCOMPARE(ListDropFiles(mime.get()), QStringList{thumbs.path() + QStringLiteral("/p.png")});
    // An empty function removes the source. The same drag then yields no files.
    SetThumbnailListFolderSource({});
    // Without a tree to take the folder from, nothing is taken.
    QVERIFY(ListDropFiles(mime.get()).isEmpty());
  }

  // URL and text drags are not list drags. Data under the list MIME type that does not parse is
  // refused, and nothing is taken from it.
  void otherDragsAreNotLists() {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(fDir.filePath("a.jpg"))});
    files.setText(QStringLiteral("a.jpg"));
    QVERIFY(!IsListDrag(&files));
    QVERIFY(ListDropFiles(&files).isEmpty());
    QMimeData broken;
    broken.setData(kListDragMimeType, QByteArray("garbage"));
    QVERIFY(!ReadListDrag(&broken, nullptr, nullptr));
    QVERIFY(ListDropFiles(&broken).isEmpty());
  }

  // The list model offers only copying and only the list drag MIME type, and the view has dragging
  // turned on.
  void listOffersCopyingOnly() {
    TFileListView list;
    QCOMPARE(list.model()->supportedDragActions(), Qt::CopyAction);
    QCOMPARE(list.model()->mimeTypes(), QStringList{kListDragMimeType});
    QVERIFY(list.dragEnabled());
  }
};

VISTAMO_GUI_TEST_MAIN(TestListDrag)
#include "tst_list_drag.moc"
