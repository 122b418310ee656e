// The file mover: moving and copying into the browser's folder with the
// per-file messages (a taken name, an empty file, another file system), the
// preview box and its fitting rule, and the source-side commands.
#include <QCheckBox>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include "platform/gif_view.h"
#include <sys/stat.h>

#include "fake_browser.h"
#include "files/file_dialogs.h"
#include "filetools/file_mover.h"
#include "gui_test_boxes.h"
#include "gui_test_files.h"
#include "gui_test_main.h"
#include "platform/led.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"
#include "view/pg_image.h"
#include "view/view_layout.h"

using namespace vt_gui;

namespace {

// Dialogs answered by the test: OK with `answer`, or cancelled when empty.
class TFakeDialogs : public TFileDialogs {
 public:
  // The text handed back by both ask dialogs. An empty answer means the user cancelled.
  QString answer;
  QStringList asked;
  // Records the name it was asked about and returns the preset answer. It reports OK only when
  // that answer is not empty.
  bool AskNewName(const QString& oldName, QString* newName) override {
    asked << oldName;
    *newName = answer;
    return !answer.isEmpty();
  }
  bool EditAttributes(TFileAttributeFields*) override { return false; }
  // Records the parent folder it was asked about and hands back the same preset answer.
  bool AskNewFolder(const QString& parent, QString* name) override {
    asked << parent;
    *name = answer;
    return !answer.isEmpty();
  }
  void ShowImageProperties(const QString& path) override { asked << path; }
};

// Returns the device a path lives on, or dev_t(-1) when stat fails. Two failed lookups therefore
// compare equal and make the test skip.
dev_t DeviceOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

}  // namespace

// fSource is the mover's source folder, and fTarget is the browser's folder that files are moved
// or copied into.
class TestFileMover : public QObject {
  Q_OBJECT
  QTemporaryDir fSource;
  QTemporaryDir fTarget;
  TFakeBrowser fBrowser;
  TFakeDialogs fDialogs;

  QString Src(const QString& name) const { return fSource.filePath(name); }
  QString Dst(const QString& name) const { return fTarget.filePath(name); }

  // Deletes the files, not the subfolders, in both folders. It then points the fake browser at the
  // target, clears its records and resets the mover's source.
  void Reset(TfSelectFiles& mover) {
    for (QTemporaryDir* d : {&fSource, &fTarget})
      for (const QString& name : QDir(d->path()).entryList(QDir::Files)) QFile::remove(d->filePath(name));
    fBrowser.folder = fTarget.path();
    fBrowser.shownInList.clear();
    fBrowser.refreshes = 0;
    QVERIFY(mover.SetSourceFolder(fSource.path()));
  }

 private slots:
  // The longer side becomes 145 and the other side scales with it, rounding half to even. For
  // example, 145 × 145 / 290 = 72.5 gives 72, and 100 × 145 / 400 = 36.25 gives 36. Small pictures
  // grow, and a zero side gives 0 × 0.
  void fitRule_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("fitted");
    QTest::newRow("wide, 72.5 rounds to even") << QSize(290, 145) << QSize(145, 72);
    QTest::newRow("tall") << QSize(100, 400) << QSize(36, 145);
    QTest::newRow("square") << QSize(500, 500) << QSize(145, 145);
    QTest::newRow("small grows") << QSize(20, 10) << QSize(145, 72);
    QTest::newRow("empty") << QSize(0, 10) << QSize(0, 0);
  }
  void fitRule() {
    QFETCH(QSize, picture);
    QFETCH(QSize, fitted);
    const TSize got = FitIntoSquare(picture.width(), picture.height(), 145);
    QCOMPARE(QSize(got.width, got.height), fitted);
  }

  void moveAndCopyWithTheirMessages() {
    TfSelectFiles mover(&fBrowser, &fDialogs);
    Reset(mover);
    // Each file's content is its own name, so a later read shows which file ended up where.
    for (const char* name : {"a.jpg", "b.jpg", "c.gif", "empty.jpg", "taken.jpg"}) QVERIFY(Write(Src(name), name));
    QVERIFY(Write(Src("empty.jpg"), ""));
    QVERIFY(Write(Dst("taken.jpg"), "theirs"));
    QVERIFY(Write(Src("notes.txt"), "not a picture"));
    mover.UpdateClick();
    QCOMPARE(mover.FileNames(), (QStringList{"a.jpg", "b.jpg", "c.gif", "empty.jpg", "taken.jpg"}));

    TMessages messages;
    // Messages follow list order, so empty.jpg comes before taken.jpg. The empty file is refused,
    // and the existing target is never overwritten.
    mover.SelectNames({"taken.jpg", "empty.jpg"});
    mover.MoveClick(false);
    QCOMPARE(messages.texts,
             (QStringList{Src("empty.jpg") + " has a size of zero. This may be because it is not yet closed.",
                          "file " + Dst("taken.jpg") + " already exists. Select another directory before moving"}));
    QCOMPARE(Read(Dst("taken.jpg")), QByteArray("theirs"));
    QCOMPARE(Read(Src("taken.jpg")), QByteArray("taken.jpg"));
    QCOMPARE(fBrowser.shownInList, QStringList());
    // The browser is refreshed once even though nothing moved, and no file is shown in its list.
    QCOMPARE(fBrowser.refreshes, 1);

    messages.texts.clear();
    mover.SelectNames({"a.jpg", "b.jpg", "c.gif"});
    // Passing true copies: the sources stay, and only the last file copied is shown in the
    // browser's list.
    mover.MoveClick(true);
    QCOMPARE(messages.texts, QStringList());
    for (const char* name : {"a.jpg", "b.jpg", "c.gif"}) {
      QCOMPARE(Read(Dst(name)), QByteArray(name));
      QCOMPARE(Read(Src(name)), QByteArray(name));
    }
    QCOMPARE(fBrowser.shownInList, QStringList{Dst("c.gif")});

    // Removing the earlier copy frees the name, so a real move can follow. It deletes the source
    // and drops the name from the mover's list.
    QVERIFY(QFile::remove(Dst("a.jpg")));
    mover.SelectNames({"a.jpg"});
    mover.MoveClick(false);
    QCOMPARE(Read(Dst("a.jpg")), QByteArray("a.jpg"));
    QVERIFY(!QFile::exists(Src("a.jpg")));
    QVERIFY(!mover.FileNames().contains("a.jpg"));
  }

  void moveToAnotherFileSystem() {
    if (!QFileInfo(QStringLiteral("/dev/shm")).isDir() || DeviceOf("/dev/shm") == DeviceOf(fSource.path()))
      QSKIP("/dev/shm is missing or on the same file system as the temporary folder");
    QTemporaryDir other(QStringLiteral("/dev/shm/vistamo-mover-XXXXXX"));
    TfSelectFiles mover(&fBrowser, &fDialogs);
    Reset(mover);
    fBrowser.folder = other.path();
    // A 3 MiB payload that must arrive byte for byte on the other file system.
    const QByteArray data(3 << 20, 'q');
    QVERIFY(Write(Src("big.jpg"), data));
    mover.UpdateClick();
    mover.SelectNames({"big.jpg"});
    TMessages messages;
    mover.MoveClick(false);
    QCOMPARE(messages.texts, QStringList());
    QVERIFY(Read(other.filePath("big.jpg")) == data);
    QVERIFY(!QFile::exists(Src("big.jpg")));
    QCOMPARE(fBrowser.shownInList, QStringList{other.filePath("big.jpg")});
  }

  void previewShowsPictureAndSize() {
    TfSelectFiles mover(&fBrowser, &fDialogs);
    Reset(mover);
    QImage wide(290, 145, QImage::Format_RGB888);
    wide.fill(Qt::darkCyan);
    QVERIFY(wide.save(Src("wide.bmp"), "BMP"));
    QVERIFY(Write(Src("growing.jpg"), ""));
    mover.show();
    // The source is set again after the files were written, so the list includes them.
    QVERIFY(mover.SetSourceFolder(fSource.path()));
    mover.FileListBox1->setCurrentRow(int(mover.FileNames().indexOf("wide.bmp")));
    mover.PreviewClick();
    // The size text uses the same rule as the file list: bytes / 1024 + 1.
    const qint64 kb = QFileInfo(Src("wide.bmp")).size() / 1024 + 1;
    QCOMPARE(mover.StatusBar1->PanelText(1), QString::number(kb) + "K (290 x 145)");
    QVERIFY(mover.PGImage1->isVisible());
    QVERIFY(!mover.ALed1->Lit());

    // A file still being written: "Loading", no error box.
    TMessages messages;
    mover.FileListBox1->setCurrentRow(int(mover.FileNames().indexOf("growing.jpg")));
    mover.PreviewClick();
    QCOMPARE(mover.StatusBar1->PanelText(1), QStringLiteral("Loading growing.jpg"));
    QCOMPARE(messages.texts, QStringList());
    // Updating the list clears the status text.
    mover.UpdateClick();
    QCOMPARE(mover.StatusBar1->PanelText(1), QString());
  }

  void previewAnimatesWebP() {
    if (QStandardPaths::findExecutable(QStringLiteral("img2webp")).isEmpty()) QSKIP("img2webp is not installed");
    TfSelectFiles mover(&fBrowser, &fDialogs);
    Reset(mover);
    QStringList frames;
    for (QColor c : {QColor(Qt::red), QColor(Qt::blue)}) {
      QImage frame(16, 12, QImage::Format_RGB888);
      frame.fill(c);
      // The frames go into the target folder, so they never appear in the source list.
      frames << fTarget.filePath(QStringLiteral("f%1.png").arg(frames.size()));
      QVERIFY(frame.save(frames.back()));
    }
    QProcess encoder;
    encoder.start(QStringLiteral("img2webp"),
                  {QStringLiteral("-lossless"), frames[0], frames[1], QStringLiteral("-o"), Src("clip.webp")});
    QVERIFY(encoder.waitForFinished(10000) && encoder.exitCode() == 0);
    const QString savedMask = fBrowser.mask;
    // Only .webp files are listed while this test runs. The mask is restored at the end, because
    // fBrowser is shared by the other tests.
    fBrowser.mask = QStringLiteral("*.webp;");
    mover.show();
    QVERIFY(mover.SetSourceFolder(fSource.path()));
    mover.FileListBox1->setCurrentRow(int(mover.FileNames().indexOf("clip.webp")));
    mover.PreviewClick();
    // The animated view takes the file and the still-picture view stays hidden.
    QVERIFY(mover.GIFImage1->isVisible());
    QVERIFY(!mover.PGImage1->isVisible());
    QVERIFY(mover.GIFImage1->Animate());
    QCOMPARE(mover.GIFImage1->PictureSize(), QSize(16, 12));
    fBrowser.mask = savedMask;
  }

  void sourceCommands() {
    TfSelectFiles mover(&fBrowser, &fDialogs);
    Reset(mover);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(Write(Src(name), name));
    mover.UpdateClick();
    TMessages messages;

    // Rename with nothing selected, then with two files selected, gives the two messages. Delete
    // then removes the current file without asking, because fBrowser.asks is false.
    mover.RenameClick();
    mover.SelectNames({"a.jpg", "b.jpg"});
    mover.RenameClick();
    mover.SelectNoneClick();
    mover.FileListBox1->setCurrentRow(0);
    mover.DeleteClick();
    QCOMPARE(messages.texts, (QStringList{"You must click on a file", "You must select a single file for this function"}));
    QVERIFY(!QFile::exists(Src("a.jpg")));  // deleted for good, not asked

    messages.texts.clear();
    fDialogs.answer = QStringLiteral("renamed.jpg");
    mover.FileListBox1->setCurrentRow(int(mover.FileNames().indexOf("b.jpg")));
    mover.RenameClick();
    // The list is re-read after the rename and comes out sorted by name.
    QCOMPARE(mover.FileNames(), (QStringList{"c.jpg", "renamed.jpg"}));
    fDialogs.answer = QStringLiteral("c.jpg");  // taken: never replaced
    mover.FileListBox1->setCurrentRow(int(mover.FileNames().indexOf("renamed.jpg")));
    mover.RenameClick();
    QCOMPARE(messages.texts, QStringList{"Error changing name"});
    QCOMPARE(Read(Src("c.jpg")), QByteArray("c.jpg"));

    messages.texts.clear();
    // Stores the source folder under SourceDir in the settings and reports it.
    mover.SetPathClick();
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("SourceDir"), QString()), fSource.path());
    QCOMPARE(messages.texts, QStringList{"Saved default as " + fSource.path()});

    messages.texts.clear();
    fDialogs.answer = QStringLiteral("sub");
    // The answer "sub" names the new folder, and the mover switches its source into it.
    mover.AddFolderClick();
    QCOMPARE(mover.SourceFolder(), Src("sub"));
    QVERIFY(Write(Src("sub/keep.jpg"), "k"));
    {
      // TQuestions answers yes while in scope. The folder still holds keep.jpg, so removing it
      // fails with a message.
      TQuestions yes;
      mover.DeleteFolderClick();
      QCOMPARE(yes.texts, QStringList{"Delete folder " + Src("sub") + "?"});
    }
    QCOMPARE(messages.texts, QStringList{"Cannot remove directory"});
    QVERIFY(QFile::exists(Src("sub/keep.jpg")));
    QVERIFY(QFile::remove(Src("sub/keep.jpg")));
    // A fresh yes answers the second question. The folder is now empty and is removed.
    TQuestions yes;
    mover.DeleteFolderClick();
    QVERIFY(!QFileInfo::exists(Src("sub")));
    // Clearing the answer makes the dialogs cancel again for later tests.
    fDialogs.answer.clear();
  }
};

VISTAMO_GUI_TEST_MAIN(TestFileMover)
#include "tst_file_mover.moc"
