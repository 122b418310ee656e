// The browser's commands on files and folders: delete (what was asked
// about, to the trash or for good), rename and drop that never replace,
// attributes, new and deleted folders, wallpaper, external editors.
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "browser/main_window.h"
#include "browser/preferences.h"
#include "engine/pixel_graphic.h"
#include "files/file_dialogs.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "gui_test_boxes.h"
#include "gui_test_files.h"
#include "gui_test_main.h"
#include "modal_driver.h"
#include "platform/file_url.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"

using vt_gui::TMessages;
using vt_gui::Read;
using vt_gui::TQuestions;
using vt_gui::Write;

namespace {

// Lists only the files, hidden ones included and subfolders left out, sorted by name, so a
// comparison with an expected list also catches stray files such as the scripts the editor tests
// write.
QStringList Names(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// The trash is found under XDG_DATA_HOME, in the Trash/files layout of the freedesktop trash, so
// the test looks where a delete to the trash puts files.
QString TrashFiles() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"); }

// The dialogs answer as the test says, and remember what they were shown.
struct TFakeDialogs : TFileDialogs {
  // One answer for every dialog: when false, each Ask or Edit method returns false and leaves the
  // name it would fill as it was.
  bool ok = true;
  // The name AskNewName and AskNewFolder hand back when ok is true.
  QString typed;
  // The old names AskNewName was called with, in call order, so a test can check which item a
  // rename asked about.
  QStringList askedNames;
  // A copy of the fields as the browser offered them, taken before makeReadOnly is written in.
  TFileAttributeFields shown;
  // Written into the fields even when ok is false, so a cancelled dialog still returns a change
  // the browser must ignore.
  bool makeReadOnly = false;
  QString askedParent;
  QStringList properties;

  // Records the name first, so the question is logged even when the answer is No.
  bool AskNewName(const QString& oldName, QString* newName) override {
    askedNames << oldName;
    if (ok) *newName = typed;
    return ok;
  }
  // Copies before changing readOnly, so shown reflects the file's real state and not the fake's
  // answer.
  bool EditAttributes(TFileAttributeFields* fields) override {
    shown = *fields;
    fields->readOnly = makeReadOnly;
    return ok;
  }
  bool AskNewFolder(const QString& parent, QString* name) override {
    askedParent = parent;
    if (ok) *name = typed;
    return ok;
  }
  void ShowImageProperties(const QString& path) override { properties << path; }
};

}  // namespace

// Each test gets a fresh folder holding a.jpg, b.jpg and c.jpg and fresh fake dialogs from init;
// most tests drive the browser through its actions and then compare the folder on disk with the
// list.
class TestFileCommands : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> fDir;
  // The browser gets only a pointer to these dialogs; each window is a local of its test, so it is
  // gone before init replaces them.
  TFakeDialogs fDialogs;

  QString File(const QString& name) const { return fDir->filePath(name); }

  // Dialogs are set before the window is shown, and nullptr comes back when the tree cannot select
  // the folder, which callers catch with QVERIFY(w).
  std::unique_ptr<TForm1> Browse() {
    auto w = std::make_unique<TForm1>();
    w->SetFileDialogs(&fDialogs);
    w->show();
    if (!w->STV1->SelectFolder(fDir->path())) return nullptr;
    return w;
  }

  // A linear search by caption; -1 when no row carries it.
  static int Row(const TForm1& w, const QString& caption) {
    for (int row = 0; row < w.SLV1->Count(); ++row)
      if (w.SLV1->Caption(row) == caption) return row;
    return -1;
  }
  // Selects the items as a user would, the list menu's entries following.
  static void Select(TForm1& w, const QStringList& captions) {
    // Starts from nothing selected, so earlier selections do not add to the ones named here.
    w.SLV1->SelectNone();
    for (const QString& c : captions) w.SLV1->SetSelected(Row(w, c), true);
    // Opening the list menu updates its entries for the new selection; without this step an action
    // triggered next would still act on the state of the last popup.
    w.PopupMenu1Popup();
  }

 private slots:
  void init() {
    // Stored settings are cleared so an editor path or option from an earlier test cannot change
    // this one.
    QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear();
    fDir = std::make_unique<QTemporaryDir>();
    // Each file holds its own name as text, so reading a file later shows which one ended up under
    // that name.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(Write(File(name), name));
    fDialogs = TFakeDialogs();
  }

  // confirm and mode set ConfirmDeletions and DeleteMode; in these rows mode 0 sends files to the
  // trash and mode 1 deletes them for good.
  void deleteAsks_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("trashed");
    // Three files give one question in the plural form, and all three are found in the trash.
    QTest::newRow("three to the trash") << true << 0 << true << QStringList{"a.jpg", "b.jpg", "c.jpg"}
                                        << QStringList{"Delete selected files?"} << QStringList{}
                                        << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    // One file gives a question that names it; No leaves every file where it was and the trash
    // empty.
    QTest::newRow("one, answered No") << true << 0 << false << QStringList{"b.jpg"}
                                      << QStringList{"Delete file b.jpg?"} << QStringList{"a.jpg", "b.jpg", "c.jpg"}
                                      << QStringList{};
    // Without confirmation nothing is asked; a.jpg and c.jpg vanish and do not reach the trash.
    QTest::newRow("unasked, for good") << false << 1 << true << QStringList{"a.jpg", "c.jpg"} << QStringList{}
                                       << QStringList{"b.jpg"} << QStringList{};
  }
  void deleteAsks() {
    QFETCH(bool, confirm);
    QFETCH(int, mode);
    QFETCH(bool, answer);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, left);
    QFETCH(QStringList, trashed);
    // The trash is emptied so the comparison below sees only this row's files.
    QDir(TrashFiles()).removeRecursively();
    auto w = Browse();
    QVERIFY(w);
    w->ConfirmDeletions = confirm;
    w->DeleteMode = mode;
    // Two clicks on column 3 leave it sorted descending, as the checks of SortColumn and
    // SortAscending at the end show.
    w->SLV1ColumnClick(3);  // a sort of the user's: kept after the list is read again
    w->SLV1ColumnClick(3);
    Select(*w, selected);
    // Every question is answered with the row's answer, and each text and kind is recorded.
    TQuestions asked([&](const QString&) { return answer; });
    w->DeleteFile1->trigger();
    QCOMPARE(asked.texts, questions);
    for (TQuestionKind kind : asked.kinds) QCOMPARE(kind, TQuestionKind::Information);
    QCOMPARE(Names(fDir->path()), left);
    QCOMPARE(Names(TrashFiles()), trashed);
    // The list is read again after the delete, so its row count must match the files left on disk.
    QCOMPARE(w->SLV1->Count(), int(left.size()));
    QCOMPARE(w->SortColumn, 3);
    QVERIFY(!w->SortAscending);
    QCOMPARE(w->SB1->PanelText(3), QString());
  }

  // The question is about the files selected when Del was pressed; the
  // slideshow waits meanwhile, and a step it took anyway changes nothing.
  void deleteTakesWhatWasAsked() {
    auto w = Browse();
    QVERIFY(w);
    w->DeleteMode = 1;
    Select(*w, {"a.jpg"});
    // Starts the slideshow, so the test can see that it is held while the question is open.
    w->VistamoBtn->setChecked(true);
    w->VistamoBtnClick();
    QVERIFY(w->Timer1->isActive());
    bool timerWhileAsked = true;
    // Runs while the question is open: it records whether the timer was stopped and moves the list
    // on, so the deletion must still take a.jpg, the file the question named.
    TQuestions asked([&](const QString&) {
      timerWhileAsked = w->Timer1->isActive();
      w->NextImageButtonClick();  // the list moves on behind the box
      return true;
    });
    w->STV1->setFocus();
    QTest::keyClick(w->STV1, Qt::Key_Delete);  // the window takes Del from any control
    QCOMPARE(asked.texts, QStringList{"Delete file a.jpg?"});
    QVERIFY(!timerWhileAsked);
    QCOMPARE(Names(fDir->path()), (QStringList{"b.jpg", "c.jpg"}));
    // Once the question is answered the slideshow runs again.
    QVERIFY(w->Timer1->isActive());
    // Stops the slideshow so its timer does not run on past the test.
    w->VistamoBtn->setChecked(false);
    w->VistamoBtnClick();
  }

  void deleteNeedsASelection() {
    auto w = Browse();
    QVERIFY(w);
    TMessages messages;
    // Nothing was selected after Browse, so the command only gives its message and all three files
    // stay.
    w->DeleteFile1->trigger();
    QCOMPARE(messages.texts, QStringList{"You need to click on a file name first"});
    QCOMPARE(Names(fDir->path()).size(), 3);
  }

  // typed is the answer of the name dialog, message the single expected message (empty for none),
  // files the folder afterwards.
  void rename_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("new name") << "z b.jpg" << "" << QStringList{"a.jpg", "c.jpg", "z b.jpg"};
    QTest::newRow("name taken") << "c.jpg" << "Error changing name" << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    // A name that leads out of the folder is refused, even though it would not clash with a file
    // there.
    QTest::newRow("into a folder") << "../b.jpg" << "Error changing name" << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    QTest::newRow("dot dot") << ".." << "Error changing name" << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    QTest::newRow("same name") << "b.jpg" << "" << QStringList{"a.jpg", "b.jpg", "c.jpg"};
  }
  void rename() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, files);
    auto w = Browse();
    QVERIFY(w);
    // Sorting by name puts b.jpg at row 1, the row the last check reads.
    w->SortList();
    Select(*w, {"b.jpg"});
    fDialogs.typed = typed;
    TMessages messages;
    w->SLV1->setFocus();
    // F2 in the list starts the rename.
    QTest::keyClick(w->SLV1, Qt::Key_F2);
    QCOMPARE(fDialogs.askedNames, QStringList{"b.jpg"});
    QCOMPARE(messages.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(Names(fDir->path()), files);
    // c.jpg still holds its own text, so a refused rename onto it did not overwrite it.
    QCOMPARE(Read(File("c.jpg")), QByteArray("c.jpg"));
    // The item keeps its place: the list is not sorted again.
    QCOMPARE(w->SLV1->Caption(1), message.isEmpty() ? typed : QStringLiteral("b.jpg"));
  }

  void attributes() {
    auto w = Browse();
    QVERIFY(w);
    Select(*w, {"a.jpg"});
    // A cancelled dialog that still asks for read-only must leave the write bit set, as the stat
    // check shows.
    fDialogs.makeReadOnly = true;
    fDialogs.ok = false;
    w->FileAttributes2->trigger();
    QCOMPARE(fDialogs.shown.fileName, QStringLiteral("a.jpg"));
    QCOMPARE(fDialogs.shown.folder, QDir(fDir->path()).absolutePath());
    QVERIFY(!fDialogs.shown.readOnly && !fDialogs.shown.hidden && !fDialogs.shown.archive);
    // A fresh file has none of the flags set, but the dialog must still get its change time.
    QVERIFY(!fDialogs.shown.changed.isEmpty());
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(File("a.jpg")).constData(), &st) == 0 && (st.st_mode & S_IWUSR));
    fDialogs.ok = true;
    w->FileAttributes1->trigger();
    QVERIFY(::stat(QFile::encodeName(File("a.jpg")).constData(), &st) == 0);
    // With the dialog accepted, read-only clears every write bit: owner, group and others (mask
    // 0222).
    QCOMPARE(int(st.st_mode & 0222), 0);
  }

  // Files dragged in from another program move into the shown folder, never
  // over a file of the same name, and the last one moved is shown.
  void dropMovesWithoutReplacing() {
    // The dropped files start outside the shown folder; isValid fails where /dev/shm cannot be
    // written.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/vistamo-drop-XXXXXX"));
    QVERIFY(elsewhere.isValid());
    // 100 letters plus ".jpg": a 104-character name that must still be moved whole.
    const QString longName = QString(100, QLatin1Char('l')) + QStringLiteral(".jpg");
    QVERIFY(Write(elsewhere.filePath(longName), "long"));
    QVERIFY(Write(elsewhere.filePath("b.jpg"), "other b"));
    QVERIFY(Write(elsewhere.filePath("empty.jpg"), ""));
    auto w = Browse();
    QVERIFY(w);
    QSignalSpy loads(w.get(), &TForm1::FileLoadRequested);
    TMessages messages;
    // The events only point at this data and do not take it over, so it is deleted by hand at the
    // end.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl(FileUrlOfPath(elsewhere.filePath("b.jpg"))), QUrl(FileUrlOfPath(elsewhere.filePath("empty.jpg"))),
                   QUrl(FileUrlOfPath(elsewhere.filePath(longName)))});
    // As a drag arrives: it enters (and is taken), then drops.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    // A drag that is not accepted on entering would get no drop.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    // Two messages, in URL order: b.jpg already exists in the shown folder, and empty.jpg has a
    // size of zero; QTRY waits for a drop that is handled later.
    QTRY_COMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.texts[0], QStringLiteral("file ") + QDir(fDir->path()).absolutePath() +
                                    QStringLiteral("/b.jpg already exists. Select another directory before moving"));
    QCOMPARE(messages.texts[1], elsewhere.filePath("empty.jpg") +
                                    QStringLiteral(" has a size of zero. This may be because it is not yet closed."));
    QTRY_VERIFY(Names(fDir->path()).contains(longName));
    QCOMPARE(Read(File(longName)), QByteArray("long"));
    // The shown folder's b.jpg still holds its own text: a name clash skips the file instead of
    // replacing it.
    QCOMPARE(Read(File("b.jpg")), QByteArray("b.jpg"));
    // Files that were not moved stay where they came from.
    QCOMPARE(Names(elsewhere.path()), (QStringList{"b.jpg", "empty.jpg"}));
    QCOMPARE(w->SLV1->SelectedCount(), 1);
    QCOMPARE(w->SLV1->Caption(w->SLV1->FirstSelectedRow()), longName);
    // The last file moved is the only one selected and is loaded by its full path.
    QVERIFY(!loads.isEmpty());
    QCOMPARE(loads.back().at(0).toString(), IncludeBackslash(w->TreeFolder()) + longName);
    delete mime;
  }

  void folders() {
    auto w = Browse();
    QVERIFY(w);
    // The parent, as IncludeBackslash gives it, is joined straight to the typed name in the
    // question, the message and the checks.
    const QString parent = IncludeBackslash(w->TreeFolder());
    TMessages messages;
    // A name holding a slash cannot be created as one folder and gives the message below.
    fDialogs.typed = QStringLiteral("a/b");
    w->AddFolder1->trigger();
    QCOMPARE(fDialogs.askedParent, parent);
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Cannot create directory ") + parent + QStringLiteral("a/b")});
    fDialogs.typed = QStringLiteral("new folder");
    w->AddFolder1->trigger();
    QVERIFY(QFileInfo(parent + QStringLiteral("new folder")).isDir());
    // A new folder is selected in the tree straight away.
    QCOMPARE(w->TreeFolder(), parent + QStringLiteral("new folder"));

    // Not empty: the folder stays (and the tree has left it).
    QVERIFY(Write(parent + QStringLiteral("new folder/keep.jpg"), "k"));
    // The default answer lets the deletion go ahead; it does so again for the empty folder below,
    // with this recorder still in place.
    TQuestions asked;
    messages.texts.clear();
    w->DeleteFolder1->trigger();
    QCOMPARE(asked.texts, QStringList{QStringLiteral("Delete folder ") + parent + QStringLiteral("new folder?")});
    QCOMPARE(messages.texts, QStringList{"Directory can't be deleted - there might be files in it!"});
    QVERIFY(QFileInfo(parent + QStringLiteral("new folder/keep.jpg")).exists());
    // A folder that cannot be deleted is still left by the tree.
    QVERIFY(w->TreeFolder() != parent + QStringLiteral("new folder"));

    QVERIFY(QFile::remove(parent + QStringLiteral("new folder/keep.jpg")));
    // The tree left the folder, so it is selected again before the second delete.
    QVERIFY(w->STV1->SelectFolder(parent + QStringLiteral("new folder")));
    messages.texts.clear();
    w->DeleteFolder1->trigger();
    QCOMPARE(messages.texts, QStringList());
    QVERIFY(!QFileInfo::exists(parent + QStringLiteral("new folder")));
  }

  // The editor setting is a program and its own arguments; the file is one
  // more argument, its full path, whatever characters its name holds.
  void externalEditorGetsOneArgument() {
    const QString script = File("editor.sh");
    const QString record = File("args.txt");
    // The script writes each argument on its own line to a side file and then renames it, so
    // args.txt appears only when complete and the wait below never reads half a file.
    QVERIFY(Write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\"\nmv \"$0.part\" " +
                              QFile::encodeName(record) + "\n"));
    QVERIFY(::chmod(QFile::encodeName(script).constData(), 0755) == 0);
    // A name that a shell would split into two commands; it must reach the editor as a single
    // argument.
    const QString tricky = QStringLiteral("x; rm -rf ~.jpg");
    QVERIFY(Write(File(tricky), "x"));
    // The setting splits like a command line: --flag and "two words" become two arguments, and the
    // file's full path is added as a third.
    WriteSetting(SettingsKey, QStringLiteral("JPG Editor"), script + QStringLiteral(" --flag \"two words\""));
    auto w = Browse();
    QVERIFY(w);
    Select(*w, {tricky});
    TMessages messages;
    w->EditWithExternal1->trigger();
    QCOMPARE(messages.texts, QStringList());
    QTRY_VERIFY(QFileInfo::exists(record));
    QCOMPARE(QString::fromUtf8(Read(record)),
             QStringLiteral("--flag\ntwo words\n") + IncludeBackslash(w->TreeFolder()) + tricky + QLatin1Char('\n'));
  }

  // A program chosen with "Locate" whose path holds blanks (and one stored
  // so by an earlier version, unquoted) starts, the file its one argument.
  void locatedProgramWithBlanksStarts() {
    QVERIFY(QDir(fDir->path()).mkpath(QStringLiteral("fake editor")));
    const QString script = File("fake editor/edit it.sh");
    const QString record = File("args.txt");
    QVERIFY(Write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\"\nmv \"$0.part\" " +
                              QFile::encodeName(record) + "\n"));
    QVERIFY(::chmod(QFile::encodeName(script).constData(), 0755) == 0);
    auto w = Browse();
    QVERIFY(w);
    bool located = false;
    // When the preferences open modally, Locate for JPG opens a file dialog that is answered with
    // the script; located, checked after, shows that dialog was reached.
    vt_gui::WhenModal<TfPrefs>([&](TfPrefs& prefs) {
      vt_gui::WhenModal<QFileDialog>(
          [&](QFileDialog& d) {
            d.selectFile(script);
            // The name field of the widget file dialog is filled too, so accepting takes the
            // script and not some other entry.
            d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(script);
            static_cast<QDialog&>(d).accept();
          },
          &located);
      prefs.Locates[0]->click();  // JPG
      prefs.OKClick();
    });
    w->SetPreferences1->trigger();
    QVERIFY(located);
    // A located path with blanks is stored in double quotes.
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("JPG Editor"), QString()), QLatin1Char('"') + script + QLatin1Char('"'));
    // Tried twice: the quoted form the preferences wrote, then the bare path with blanks; each
    // must start with the file as its only argument.
    for (const QString& stored : {ReadSetting(SettingsKey, QStringLiteral("JPG Editor"), QString()), script}) {
      WriteSetting(SettingsKey, QStringLiteral("JPG Editor"), stored);
      // The record of the earlier run is removed, so the wait sees only this run's file.
      QFile::remove(record);
      Select(*w, {"a.jpg"});
      TMessages messages;
      w->EditWithExternal1->trigger();
      QCOMPARE(messages.texts, QStringList());
      QTRY_VERIFY(QFileInfo::exists(record));
      QCOMPARE(QString::fromUtf8(Read(record)), IncludeBackslash(w->TreeFolder()) + QStringLiteral("a.jpg\n"));
    }
  }

  void externalEditorMessages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("preferences");
    QTest::newRow("PNG") << "x.png" << QStringList{"File type of .PNG not supported"} << false;
    // The type named in the message is the extension's first three letters in capitals: x.jpeg
    // gives .JPE.
    QTest::newRow("JPEG spelled long") << "x.jpeg" << QStringList{"File type of .JPE not supported"} << false;
    QTest::newRow("no editor set")
        << "a.jpg" << QStringList{"You need to select a JPG editor under File/Set Preferences..."} << true;
  }
  void externalEditorMessages() {
    QFETCH(QString, file);
    QFETCH(QStringList, messages);
    QFETCH(bool, preferences);
    QVERIFY(Write(File(file), "x"));
    auto w = Browse();
    QVERIFY(w);
    Select(*w, {file});
    TMessages shown;
    bool prefsShown = false;
    // When the missing editor opens the preferences as a modal dialog, this runs inside its loop:
    // it notes that they are shown and closes them so the trigger returns.
    QTimer::singleShot(0, w.get(), [&] {
      prefsShown = w->Prefs()->isVisible();
      w->Prefs()->reject();
    });
    w->OpenExternalEditor1->trigger();
    QCOMPARE(shown.texts, messages);
    QCOMPARE(prefsShown, preferences);
  }

  // Pictures the desktop reads go as they are; others become a new bitmap
  // beside them that never replaces a file, after the question.
  void wallpaper() {
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
      QSKIP("gsettings is not installed (Debian package libglib2.0-bin)");
    // The keyfile backend sends the settings to a key file rather than to the running desktop's
    // store.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    // Reads one key of the desktop background schema; gsettings prints strings in single quotes,
    // such as 'centered'.
    auto get = [](const char* key) {
      QProcess p;
      p.start(QStringLiteral("gsettings"), {"get", "org.gnome.desktop.background", key});
      p.waitForFinished();
      return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    if (QProcess::execute(QStringLiteral("gsettings"), {"list-keys", "org.gnome.desktop.background"}) != 0)
      QSKIP("the desktop schemas are not installed (Debian package gsettings-desktop-schemas)");
    // A TGA beside a photo.bmp that already exists, to show that the new bitmap takes another
    // name.
    TPixelGraphic picture;
    picture.SetSize(4, 3, cr24Bit);
    picture.SaveToFile(QFile::encodeName(File("photo.final.tga")).toStdString());
    QVERIFY(Write(File("photo.bmp"), "another picture"));
    auto w = Browse();
    QVERIFY(w);

    Select(*w, {"a.jpg"});
    TQuestions asked;
    // A JPEG is set as it is, with no question.
    w->Centered1->trigger();
    QCOMPARE(asked.texts, QStringList());
    QCOMPARE(get("picture-uri"), QLatin1Char('\'') + FileUrlOfPath(IncludeBackslash(w->TreeFolder()) + "a.jpg") +
                                     QLatin1Char('\''));
    QCOMPARE(get("picture-options"), QStringLiteral("'centered'"));

    Select(*w, {"photo.final.tga"});
    // Answering No to the bitmap question leaves the wallpaper option as it was.
    asked.answer = [](const QString&) { return false; };
    w->Tiled1->trigger();
    QCOMPARE(asked.texts, QStringList{"I need a BMP (bitmap) file to set the wallpaper. Can I create a new bitmap file "
                                      "and store it in the current directory to proceed?"});
    QCOMPARE(get("picture-options"), QStringLiteral("'centered'"));
    asked.answer = {};
    // The new bitmap takes the name up to the first dot; photo.bmp is taken, so it becomes "photo
    // (2).bmp", and its "BM" start marks a bitmap.
    w->Stretched1->trigger();
    QCOMPARE(Read(File("photo.bmp")), QByteArray("another picture"));
    QVERIFY(Read(File("photo (2).bmp")).startsWith("BM"));
    QCOMPARE(get("picture-uri"), QLatin1Char('\'') +
                                     FileUrlOfPath(IncludeBackslash(w->TreeFolder()) + "photo (2).bmp") +
                                     QLatin1Char('\''));
    QCOMPARE(get("picture-options"), QStringLiteral("'stretched'"));

    // Removing the wallpaper sets the option to none.
    w->RemoveWallpaper1->trigger();
    QCOMPARE(get("picture-options"), QStringLiteral("'none'"));

    // A desktop without the setting (no schemas where they are looked for):
    // said so.
    QTemporaryDir noSchemas;
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // With the data folders pointing at an empty folder the schemas cannot be found; the old value
    // is restored before the check, so a failed comparison cannot leave it changed.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(noSchemas.path()));
    TMessages messages;
    w->Centered1->trigger();
    qputenv("XDG_DATA_DIRS", dataDirs);
    QCOMPARE(messages.texts, QStringList{"This desktop offers no wallpaper setting that Vistamo can change."});
  }
};

VISTAMO_GUI_TEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
