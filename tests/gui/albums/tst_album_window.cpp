// The album window: entries added, rotated, moved, deleted; saved and
// opened again; an album that fails part-way keeps no file name; printing
// through the window.
#include <QPrinter>
#include <QTreeWidget>

#include "albums/album_window.h"
#include "engine/pixel_graphic.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "platform/message_box.h"

class TestAlbumWindow : public QObject {
  Q_OBJECT
 private slots:
  void EditingTheList();
  void SaveAndOpen();
  void PrintsTheEntries();
  void DialogsStartInThePicturesFolder();
};

namespace {

// Clears the selection first so that exactly one row is selected, and the window's Move, Rotate
// and Delete calls act on that row alone.
void Select(TfAlbum& w, int row) {
  w.List()->clearSelection();
  w.List()->topLevelItem(row)->setSelected(true);
}

}  // namespace

void TestAlbumWindow::EditingTheList() {
  TfAlbum w;
  QCOMPARE(w.windowTitle(), QStringLiteral("Vistamo VisAlbum Maker"));
  w.AddFiles({"/p/a.jpg", "/p/b.png", "/p/c.bmp"});
  QCOMPARE(w.CountText(), QStringLiteral("3"));
  Select(w, 1);
  // Four quarter turns bring the rotation back to 0, and one turn back from 0 gives 3, so rotation
  // wraps within 0 to 3.
  for (int i = 0; i < 4; ++i) w.RotateSelected(1);
  QCOMPARE(w.Entries()[1].rotation, 0);
  w.RotateSelected(-1);
  QCOMPARE(w.Entries()[1].rotation, 3);
  w.MoveSelected(-1);
  // Moving row 1 up puts b.png first and carries its rotation of 3 with it.
  QCOMPARE(w.Entries()[0], (TAlbumEntry{"/p/b.png", "", 3}));
  w.MoveSelected(-1);  // already first: nothing
  QCOMPARE(w.Entries()[0].file, std::string("/p/b.png"));
  Select(w, 2);
  w.MoveSelected(1);  // already last
  QCOMPARE(w.Entries()[2].file, std::string("/p/c.bmp"));
  // Typing into column 1 of the tree item changes that entry's caption, so Entries() follows edits
  // made in the list itself.
  w.List()->topLevelItem(2)->setText(1, QStringLiteral("Sea"));
  QCOMPARE(w.Entries()[2].caption, std::string("Sea"));
  w.DeleteSelected();
  QCOMPARE(w.Entries().size(), std::size_t(2));
  QCOMPARE(w.CountText(), QStringLiteral("2"));
}

void TestAlbumWindow::SaveAndOpen() {
  QStringList messages;
  SetMessageSink([&](TMessageKind, const QString& text) { messages << text; });
  QTemporaryDir dir;
  TfAlbum w;
  // Saving with no entries fails, shows exactly one message and creates no file.
  QVERIFY(!w.SaveAlbumTo(dir.filePath("empty.alb")));
  QCOMPARE(messages, QStringList{"You need to have entries in the Album to save"});
  QVERIFY(!QFile::exists(dir.filePath("empty.alb")));
  w.AddFiles({"/p/a.jpg", "/p/b c.png"});
  Select(w, 0);
  w.RotateSelected(1);
  // The tab in this caption comes back as a space when the album is opened again, as the
  // comparison below shows.
  w.List()->topLevelItem(1)->setText(1, QStringLiteral("Two\tlines"));
  const QString path = dir.filePath("trip.alb");
  QVERIFY(w.SaveAlbumTo(path));
  QCOMPARE(w.AlbumFileName(), path);
  w.NewAlbum();
  // NewAlbum resets the file name to the "*.alb" placeholder and empties the list.
  QCOMPARE(w.AlbumFileName(), QStringLiteral("*.alb"));
  QCOMPARE(w.CountText(), QStringLiteral("0"));
  QVERIFY(w.OpenAlbum(path));
  QCOMPARE(w.Entries(), (std::vector<TAlbumEntry>{{"/p/a.jpg", "", 1}, {"/p/b c.png", "Two lines", 0}}));

  // Cut inside the second entry: the first stays, the name does not.
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  // Dropping the last 4 bytes cuts the file inside the second entry's record.
  QVERIFY(file.resize(file.size() - 4));
  file.close();
  messages.clear();
  // The open fails after one message, keeps the one entry read before the cut, and does not adopt
  // the path.
  QVERIFY(!w.OpenAlbum(path));
  QCOMPARE(w.Entries().size(), std::size_t(1));
  QCOMPARE(w.AlbumFileName(), QStringLiteral("*.alb"));
  QCOMPARE(messages.size(), 1);
  SetMessageSink({});
}

void TestAlbumWindow::PrintsTheEntries() {
  QTemporaryDir dir;
  TPixelGraphic g;
  g.SetSize(30, 20, cr24Bit);
  g.SaveToFile(dir.filePath("p.bmp").toStdString());
  TfAlbum w;
  QStringList files;
  for (int i = 0; i < 7; ++i) files << dir.filePath("p.bmp");
  w.AddFiles(files);
  // Two columns of three rows give 6 frames a page, so the 7 entries need 2 pages.
  w.Setup().cols = 2, w.Setup().rows = 3;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(100);
  printer.setOutputFileName(dir.filePath("album.pdf"));
  const TAlbumPrintResult r = w.PrintTo(printer);
  QCOMPARE(r.pages, 2);
  QVERIFY(r.errors.empty());
  QCOMPARE(w.StatusText(), QStringLiteral("Done"));
  // After printing, the count shows done over total, followed by trailing spaces.
  QCOMPARE(w.CountText(), QStringLiteral("7/7    "));
}

// Open and Save as start in the user's pictures folder (the home folder
// while there is none), not beside the program.
void TestAlbumWindow::DialogsStartInThePicturesFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  QVERIFY(!pictures.isEmpty());
  // The test requires that the pictures folder does not exist yet, so the first pass checks the
  // fallback to the home folder.
  QVERIFY(!QDir(pictures).exists());
  for (const bool made : {false, true}) {
    if (made) QVERIFY(QDir().mkpath(pictures));
    // Both sides are canonical paths, so a symbolic link in either path cannot make them differ.
    const QString expected = QDir(made ? pictures : QDir::homePath()).canonicalPath();
    TfAlbum w;
    for (const char* command : {"Open", "Save as..."}) {
      QAction* action = nullptr;
      for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == QLatin1String(command)) action = a;
      QVERIFY2(action, command);
      bool found = false;
      QString opened;
      // The handler is registered before the action is triggered. It records the dialog's starting
      // folder and rejects the dialog so that the modal call returns, and found records that the
      // dialog appeared.
      vt_gui::WhenModal<QFileDialog>([&](QFileDialog& d) {
        opened = d.directory().canonicalPath();
        d.reject();
      }, &found);
      action->trigger();
      QVERIFY2(found, command);
      QCOMPARE(opened, expected);
    }
  }
}

VISTAMO_GUI_TEST_MAIN(TestAlbumWindow)
#include "tst_album_window.moc"
