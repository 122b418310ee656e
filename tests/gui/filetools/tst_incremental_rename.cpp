// Incremental rename: the number width rule, a batch that never replaces a
// file (also when a line's target is a name a later line still holds), the
// undo of the last batch, a base name that would move the files elsewhere
// refused, and the window around them.
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

#include "fake_browser.h"
#include "files/list_drag.h"
#include "filetools/incremental_rename.h"
#include "filetools/rename_numbers.h"
#include "gui_test_boxes.h"
#include "gui_test_files.h"
#include "gui_test_main.h"
#include "modal_driver.h"

using namespace vt_gui;

class TestIncrementalRename : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  // Returns an empty string when the write fails, so later comparisons fail instead of acting on a
  // missing file.
  QString File(const QString& name, const QByteArray& data = "x") {
    const QString path = fDir.filePath(name);
    if (!Write(path, data)) return QString();
    return path;
  }

 private slots:
  // Runs before every test and clears only files in the top folder. Subfolders such as "one",
  // "two" and "sub" and their contents stay.
  void init() {
    for (const QString& name : QDir(fDir.path()).entryList(QDir::Files)) QFile::remove(fDir.filePath(name));
  }

  void numberWidth_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("suffixes");
    QTest::newRow("001") << "001" << 3 << QStringList{"_001", "_002", "_003"};
    // The width comes from the digits typed and only pads; 0098 is 4 wide, so 98, 99 and 100 give
    // _0098, _0099, _0100.
    QTest::newRow("0098 grows past its width") << "0098" << 3 << QStringList{"_0098", "_0099", "_0100"};
    QTest::newRow("9 runs to 20 unpadded") << "9" << 12
                                           << QStringList{"_9",  "_10", "_11", "_12", "_13", "_14",
                                                          "_15", "_16", "_17", "_18", "_19", "_20"};
    QTest::newRow("99 overflows") << "99" << 2 << QStringList{"_99", "_100"};
    // An empty number starts at 0 with width 1.
    QTest::newRow("empty counts as 0") << "" << 2 << QStringList{"_0", "_1"};
  }
  void numberWidth() {
    QFETCH(QString, number);
    QFETCH(int, count);
    QFETCH(QStringList, suffixes);
    qint64 first = -1;
    int width = -1;
    ParseRenameNumber(number, &first, &width);
    QStringList got;
    // "/p/N_001.jpg" minus its first 4 characters ("/p/N") and its last 4 (".jpg") leaves "_001".
    for (int i = 0; i < count; ++i)
      got << IncrementalTarget(QStringLiteral("/p/x.jpg"), QStringLiteral("N"), first + i, width)
                 .mid(4)
                 .chopped(4);
    QCOMPARE(got, suffixes);
  }

  void targetKeepsFolderAndExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target");
    QTest::newRow("extension") << "/a/b/photo.jpeg" << "/a/b/Trip_007.jpeg";
    // Only the text after the name's last dot is kept, so "x.tar.gz" keeps ".gz". The dot in the
    // folder "a.d" below is not an extension.
    QTest::newRow("last dot only") << "/a/x.tar.gz" << "/a/Trip_007.gz";
    QTest::newRow("no extension") << "/a/README" << "/a/Trip_007";
    QTest::newRow("dot in folder, none in name") << "/a.d/README" << "/a.d/Trip_007";
  }
  void targetKeepsFolderAndExtension() {
    QFETCH(QString, path);
    QFETCH(QString, target);
    QCOMPARE(IncrementalTarget(path, QStringLiteral("Trip"), 7, 3), target);
  }

  void batchRenamesEachInItsFolder() {
    QVERIFY(QDir(fDir.path()).mkpath("one") && QDir(fDir.path()).mkpath("two"));
    const QStringList lines = {File("one/a.jpg", "A"), File("two/b.gif", "B"), File("c.png", "C")};
    // Numbering runs across the whole list, not per folder: 001, 002, 003 fall in three different
    // folders, and each file stays in its own folder.
    const TRenameBatch batch = RenameBatch(lines, QStringLiteral("Trip"), QStringLiteral("001"));
    const QStringList expected = {fDir.filePath("one/Trip_001.jpg"), fDir.filePath("two/Trip_002.gif"),
                                  fDir.filePath("Trip_003.png")};
    QCOMPARE(batch.lines, expected);
    QCOMPARE(Read(expected[0]), QByteArray("A"));
    QCOMPARE(Read(expected[2]), QByteArray("C"));
    QCOMPARE(int(batch.done.size()), 3);
  }

  // A target taken by a file outside the batch, and one taken by a file a
  // later line of the batch still has to rename: both lines fail, every
  // file keeps its data, and the numbers go on.
  void takenNamesFailTheirLineOnly() {
    const QString a = File("a.jpg", "A");
    const QString held = File("N_2.jpg", "HELD");
    const QString outside = File("N_3.jpg", "OUTSIDE");
    const QString c = File("c.jpg", "C");
    const QStringList lines = {File("z.jpg", "Z"), a, held, c};
    // z -> N_1, a -> N_2 (still held by line 3), N_2 -> N_3 (taken), c -> N_4
    const TRenameBatch batch = RenameBatch(lines, QStringLiteral("N"), QStringLiteral("1"));
    // The failed lines keep their old path behind kRenameErrorMark, while c still takes number 4:
    // a failed line still uses up its number.
    QCOMPARE(batch.lines, (QStringList{fDir.filePath("N_1.jpg"), kRenameErrorMark + a, kRenameErrorMark + held,
                                       fDir.filePath("N_4.jpg")}));
    QCOMPARE(Read(a), QByteArray("A"));
    QCOMPARE(Read(held), QByteArray("HELD"));
    QCOMPARE(Read(outside), QByteArray("OUTSIDE"));
    QCOMPARE(Read(fDir.filePath("N_4.jpg")), QByteArray("C"));
    // A marked line fails again on the next batch.
    const TRenameBatch again = RenameBatch({batch.lines[1]}, QStringLiteral("M"), QStringLiteral("1"));
    QCOMPARE(again.lines, QStringList{kRenameErrorMark + kRenameErrorMark + a});
  }

  void undoRenamesBack() {
    const QStringList lines = {File("a.jpg", "A"), File("b.jpg", "B")};
    // With "01" the width is 2, giving U_01.jpg and U_02.jpg. The undo returns 0 when every file
    // went back.
    TRenameBatch batch = RenameBatch(lines, QStringLiteral("U"), QStringLiteral("01"));
    QCOMPARE(UndoRenameBatch(batch.done, &batch.lines), 0);
    QCOMPARE(batch.lines, lines);
    QCOMPARE(Read(lines[0]), QByteArray("A"));
    QCOMPARE(Read(lines[1]), QByteArray("B"));
    QVERIFY(!QFile::exists(fDir.filePath("U_01.jpg")));
    // A name taken again meanwhile is not replaced by the undo.
    batch = RenameBatch(lines, QStringLiteral("U"), QStringLiteral("01"));
    QVERIFY(Write(lines[0], "NEW"));
    QStringList after = batch.lines;
    // lines[0] was written again after the rename, so that file cannot go back. The return is 1,
    // U_01.jpg keeps its data, and only the second line returns to its old name.
    QCOMPARE(UndoRenameBatch(batch.done, &after), 1);
    QCOMPARE(Read(lines[0]), QByteArray("NEW"));
    QCOMPARE(Read(fDir.filePath("U_01.jpg")), QByteArray("A"));
    QCOMPARE(after, (QStringList{fDir.filePath("U_01.jpg"), lines[1]}));
  }

  void windowAsksRenamesAndUndoes() {
    TFakeBrowser browser;
    browser.folder = fDir.path();
    TfrmIncRename window(&browser);
    const QStringList files = {File("a.jpg", "A"), File("b.gif", "B"), File("c.png", "C")};
    browser.selected = files;
    window.StartFromSelection();
    QCOMPARE(window.Lines(), files);
    window.txtNewName->setText(QStringLiteral("Trip"));
    {
      // Answering No leaves every file and line unchanged; only the question text is checked.
      TQuestions no([](const QString&) { return false; });
      window.btnRenameClick();
      QCOMPARE(no.texts, QStringList{"Ready to rename 3 files.  Proceed?"});
      QCOMPARE(window.Lines(), files);
      QVERIFY(QFile::exists(files[0]));
    }
    TQuestions yes;
    window.btnRenameClick();
    QCOMPARE(window.Lines(), (QStringList{fDir.filePath("Trip_001.jpg"), fDir.filePath("Trip_002.gif"),
                                          fDir.filePath("Trip_003.png")}));
    // Each change on disk asks the browser to refresh once: the rename is 1, the undo makes 2.
    QCOMPARE(browser.refreshes, 1);
    QVERIFY(window.btnUndo->isEnabled());
    window.btnUndoClick();
    QCOMPARE(window.Lines(), files);
    QCOMPARE(Read(files[1]), QByteArray("B"));
    QVERIFY(!window.btnUndo->isEnabled());
    QCOMPARE(browser.refreshes, 2);

    // One selected file is not taken as a list.
    browser.selected = {files[0]};
    // One selected file leaves the list empty. Importing the folder then brings in the three files
    // init left in browser.folder.
    window.StartFromSelection();
    QCOMPARE(window.lbRenameFiles->count(), 0);
    window.ImportCurrentDirectoryClick();
    QCOMPARE(window.Lines(), files);
    window.lbRenameFiles->item(1)->setSelected(true);
    window.DeleteSelectedClick();
    QCOMPARE(window.Lines(), (QStringList{files[0], files[2]}));
    window.ClearAllClick();
    QCOMPARE(window.lbRenameFiles->count(), 0);
  }

  // "/" in the base name would move the files into another folder: the
  // window says so before asking anything, and the batch itself refuses.
  void baseNameWithASlashIsRefused() {
    QVERIFY(QDir(fDir.path()).mkpath(QStringLiteral("sub")));
    const QStringList files = {File("a.jpg", "A"), File("b.gif", "B")};
    // A folder below, a parent and an absolute path are each refused. The window shows the message
    // box over itself and asks no question.
    for (const QString& base : {QStringLiteral("sub/Trip"), QStringLiteral("../Trip"), QStringLiteral("/tmp/Trip")}) {
      TFakeBrowser browser;
      TfrmIncRename window(&browser);
      window.AddFiles(files);
      window.txtNewName->setText(base);
      TQuestions asked;
      auto boxes = AnswerBoxes({QMessageBox::Ok});
      window.btnRenameClick();
      QCOMPARE(TextsOf(*boxes), QStringList{QStringLiteral("The new name cannot hold \"/\".")});
      QCOMPARE(boxes->at(0).parentWindow.data(), &window);
      QCOMPARE(asked.texts, QStringList());
      QCOMPARE(window.Lines(), files);
      QCOMPARE(browser.refreshes, 0);

      // RenameBatch refuses on its own too: every line is marked and done stays empty, so nothing
      // lands in "sub".
      const TRenameBatch batch = RenameBatch(files, base, QStringLiteral("1"));
      QCOMPARE(batch.lines, (QStringList{kRenameErrorMark + files[0], kRenameErrorMark + files[1]}));
      QVERIFY(batch.done.empty());
    }
    QCOMPARE(QDir(fDir.filePath(QStringLiteral("sub"))).entryList(QDir::Files), QStringList());
    QVERIFY(QFile::exists(files[0]) && QFile::exists(files[1]));
  }

  void numberTakesDigitsOnly() {
    TfrmIncRename window(nullptr);
    window.txtNumber->clear();
    // Non-digit keys are dropped, and the field stops at five digits, so 12345678 becomes 12345.
    QTest::keyClicks(window.txtNumber, QStringLiteral("1a2-3.45678"));
    QCOMPARE(window.txtNumber->text(), QStringLiteral("12345"));
  }

  // Drops from a file list: pictures are taken, clips and names without an
  // extension are not.
  void dropTakesPicturesOnly() {
    TfrmIncRename window(nullptr);
    // The drag carries bare names; the folder source turns them into paths under fDir and is reset
    // afterwards so later tests see none.
    SetBrowserListFolderSource([this] { return fDir.path(); });
    std::unique_ptr<QMimeData> mime(MakeListDragData(kBrowserListTag, {"a.jpg", "clip.avi", "README", "b.png"}));
    // The viewport must accept the drag enter before the drop is delivered.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.lbRenameFiles->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.lbRenameFiles->viewport(), &drop);
    SetBrowserListFolderSource({});
    QCOMPARE(window.Lines(), (QStringList{fDir.filePath("a.jpg"), fDir.filePath("b.png")}));
  }
};

VISTAMO_GUI_TEST_MAIN(TestIncrementalRename)
#include "tst_incremental_rename.moc"
