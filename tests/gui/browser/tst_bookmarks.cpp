// Bookmarks: the file (CR LF lines in the data folder), the menu built from
// it, adding without duplicates, and the editor's Up, Down and Delete.
#include <QMenu>

#include "browser/bookmark_editor.h"
#include "browser/bookmarks.h"
#include "browser/main_window.h"
#include "files/folder_tree.h"
#include "gui_test_boxes.h"
#include "gui_test_main.h"
#include "platform/paths.h"

using vt_gui::TMessages;

namespace {

QByteArray FileBytes() {
  QFile f(BookmarkFilePath());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The captions of the menu's bookmark entries (after the three fixed ones).
QStringList MenuFolders(const TForm1& w) {
  QStringList folders;
  const QList<QAction*> entries = w.BookmarksMenu->actions();
  for (qsizetype i = 3; i < entries.size(); ++i) folders << entries[i]->text();
  return folders;
}

}  // namespace

class TestBookmarks : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  QString fOne, fTwo;

 private slots:
  void initTestCase() {
    fOne = fDir.filePath("One");
    fTwo = fDir.filePath("two & more");
    QVERIFY(QDir().mkpath(fOne) && QDir().mkpath(fTwo));
  }
  void init() { QFile::remove(BookmarkFilePath()); }

  void addingTwiceIsRefused() {
    TForm1 w;
    QCOMPARE(MenuFolders(w), QStringList());
    QVERIFY(w.STV1->SelectFolder(fOne));
    w.AddBookmark1->trigger();
    QVERIFY(w.STV1->SelectFolder(fTwo));
    w.AddBookmark1->trigger();
    QCOMPARE(FileBytes(), (fOne + "\r\n" + fTwo + "\r\n").toUtf8());
    // "&" is shown as it is, not as a mnemonic.
    QCOMPARE(MenuFolders(w), (QStringList{fOne, QString(fTwo).replace("&", "&&")}));

    TMessages messages;
    QVERIFY(w.STV1->SelectFolder(fTwo));
    w.AddBookmark1->trigger();
    QCOMPARE(messages.texts, (QStringList{fTwo + " is already bookmarked!"}));
    // On Linux the same letters in other case are another folder.
    QVERIFY(QDir().mkpath(fDir.filePath("ONE")));
    QVERIFY(w.STV1->SelectFolder(fDir.filePath("ONE")));
    w.AddBookmark1->trigger();
    QCOMPARE(messages.texts.size(), 1);
    QCOMPARE(MenuFolders(w), (QStringList{fOne, QString(fTwo).replace("&", "&&"), fDir.filePath("ONE")}));

    // A bookmark entry selects its folder.
    w.BookmarksMenu->actions().at(3)->trigger();
    QCOMPARE(w.TreeFolder(), fOne);
  }

  void folderWithALineBreakIsRefused() {
    const QString broken = fDir.filePath("line\nbreak");
    QVERIFY(QDir().mkpath(broken));
    TForm1 w;
    QVERIFY(w.STV1->SelectFolder(broken));
    TMessages messages;
    w.AddBookmark1->trigger();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].endsWith("cannot be bookmarked: its name holds a line break"));
    QCOMPARE(FileBytes(), QByteArray("<missing>"));
  }

  void namesThatAreNotUtf8KeepTheirBytes() {
    const QString odd = DecodeFileName(QFile::encodeName(fDir.path()) + "/caf\xE9");
    QVERIFY(WriteBookmarks(BookmarkFilePath(), {odd, fOne}));
    QVERIFY(FileBytes().contains("/caf\xE9\r\n"));
    QCOMPARE(ReadBookmarks(BookmarkFilePath()), (QStringList{odd, fOne}));
    QVERIFY(!IsBookmarked({odd}, fOne));
    QVERIFY(!IsBookmarked({fOne.toLower()}, fOne.toUpper()));
    QVERIFY(IsBookmarked({fOne + "/"}, fOne));  // one folder however it is written
  }

  void editorReordersAndDeletes() {
    QVERIFY(WriteBookmarks(BookmarkFilePath(), {"/a", "/b", "/c"}));
    TForm1 w;
    TfBMEdit* editor = w.BookmarkEditor();
    editor->Reload();
    QCOMPARE(editor->ListBox1->currentRow(), 0);
    editor->UpClick();  // the first line stays first
    QCOMPARE(editor->Lines(), (QStringList{"/a", "/b", "/c"}));
    editor->DownClick();
    QCOMPARE(editor->Lines(), (QStringList{"/b", "/a", "/c"}));
    QCOMPARE(editor->ListBox1->currentRow(), 1);
    editor->DownClick();
    editor->DownClick();  // the last line stays last
    QCOMPARE(editor->Lines(), (QStringList{"/b", "/c", "/a"}));
    editor->DeleteClick();
    QCOMPARE(editor->Lines(), (QStringList{"/b", "/c"}));
    QCOMPARE(editor->ListBox1->currentRow(), 0);

    // OK writes the lines and rebuilds the menu in their order.
    QTimer::singleShot(0, editor, [editor] {
      editor->Reload();
      editor->DownClick();
      editor->accept();
    });
    w.EditBookmarks1->trigger();
    QCOMPARE(ReadBookmarks(BookmarkFilePath()), (QStringList{"/b", "/a", "/c"}));
    QCOMPARE(MenuFolders(w), (QStringList{"/b", "/a", "/c"}));

    // Cancel changes nothing.
    QTimer::singleShot(0, editor, [editor] {
      editor->DeleteClick();
      editor->reject();
    });
    w.EditBookmarks1->trigger();
    QCOMPARE(ReadBookmarks(BookmarkFilePath()), (QStringList{"/b", "/a", "/c"}));

    // Every line deleted: an empty file, only the fixed entries.
    QTimer::singleShot(0, editor, [editor] {
      for (int i = 0; i < 4; ++i) editor->DeleteClick();  // the last one on an empty list
      editor->accept();
    });
    w.EditBookmarks1->trigger();
    QCOMPARE(FileBytes(), QByteArray());
    QCOMPARE(MenuFolders(w), QStringList());
    QCOMPARE(w.BookmarksMenu->actions().size(), 3);
  }
};

VISTAMO_GUI_TEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
