// What the tool windows ask of the browser beyond its folder and selection:
// every listed item, and a file shown in its folder, selected in the list
// and loaded into the pane (also a file the list does not show).
#include <QSignalSpy>

#include "browser/main_window.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "gui_test_files.h"
#include "gui_test_main.h"

using vt_gui::Write;

class TestBrowserLink : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString File(const QString& name) const { return fDir.filePath(name); }

 private slots:
  void showInListSelectsAndLoads() {
    QVERIFY(QDir(fDir.path()).mkpath("other"));
    QImage picture(8, 6, QImage::Format_RGB888);
    picture.fill(Qt::red);
    for (const char* name : {"other/photo.bmp", "other/photo2.bmp", "here.bmp"}) QVERIFY(picture.save(File(name), "BMP"));
    QVERIFY(Write(File("other/notes.txt"), "text"));
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(fDir.path()));
    QTRY_COMPARE(w.ListedItems(), QStringList{File("here.bmp")});
    QSignalSpy loads(&w, &TForm1::FileLoadRequested);

    TBrowserLink& link = w;
    link.ShowInList(File("other/photo2.bmp"));
    QCOMPARE(w.TreeFolder(), File("other"));
    QCOMPARE(w.ListedItems(), (QStringList{File("other/photo.bmp"), File("other/photo2.bmp")}));
    QCOMPARE(w.SelectedItems(), QStringList{File("other/photo2.bmp")});
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.takeFirst().at(0).toString(), File("other/photo2.bmp"));

    // Not a listed type: nothing is selected, the pane still shows it.
    link.ShowInList(File("other/notes.txt"));
    QCOMPARE(w.SelectedItems(), QStringList());
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.takeFirst().at(0).toString(), File("other/notes.txt"));
  }
};

VISTAMO_GUI_TEST_MAIN(TestBrowserLink)
#include "tst_browser_link.moc"
