// File search: which volumes "All Drives" walks, the walk itself (pattern
// without regard to case, hidden entries left out, links to folders never
// followed, unreadable folders skipped, the cap, the stop flag, wildcards
// matched on the names' bytes, so names that are not UTF-8 are found too)
// and the window streaming its results and showing a double-clicked file.
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_browser.h"
#include "files/name_wildcard.h"
#include "filetools/file_search.h"
#include "filetools/search_volumes.h"
#include "filetools/search_walk.h"
#include "gui_test_boxes.h"
#include "gui_test_files.h"
#include "gui_test_main.h"
#include "platform/paths.h"
#include "platform/status_panels.h"

using namespace vt_gui;

// Without this declaration QTest data columns and QFETCH cannot carry a
// std::vector<TMountedVolume>, so rootsOfAllDrives_data would not compile.
Q_DECLARE_METATYPE(std::vector<TMountedVolume>)

class TestFileSearch : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString P(const QString& relative) const { return fDir.filePath(relative); }

  // Walks the whole temporary tree with a stop flag that is never set. The result therefore
  // depends only on the pattern and the cap.
  TSearchOutcome Search(const QString& pattern, int cap = kSearchResultCap) {
    std::atomic<bool> stop{false};
    TSearchRequest request;
    request.roots = {fDir.path()};
    request.pattern = pattern;
    request.cap = cap;
    return SearchFiles(request, stop, {});
  }

 private slots:
  // Built once for every test of the class and kept for the object's lifetime. The dot folder and
  // dot file are the hidden entries no search may report, and the walk tests below rely on exactly
  // these files.
  void initTestCase() {
    QDir root(fDir.path());
    for (const char* folder : {"a/b/c", "a/.hidden", "Z", "empty"}) QVERIFY(root.mkpath(folder));
    for (const char* file : {"top.jpg", "a/one.JPG", "a/b/two.jpeg", "a/b/c/three.jpg", "a/b/c/note.txt",
                             "a/.hidden/secret.jpg", "a/.dot.jpg", "Z/four.Jpg", "Z/five.gif"})
      QVERIFY(Write(P(file), "x"));
    // A loop back to the top, a link to a folder, a link to a picture, a
    // dangling link.
    QVERIFY(::symlink(QFile::encodeName(fDir.path()).constData(), QFile::encodeName(P("a/b/c/loop")).constData()) == 0);
    // A link to a folder: if the walk followed it, Z/four.Jpg would be listed twice.
    QVERIFY(::symlink("../Z", QFile::encodeName(P("a/toZ")).constData()) == 0);
    // A link to a picture counts as a file, so Z/link.jpg is expected among the results.
    QVERIFY(::symlink("../top.jpg", QFile::encodeName(P("Z/link.jpg")).constData()) == 0);
    // The dangling link points at nothing and must not show up in any result.
    QVERIFY(::symlink("nowhere.jpg", QFile::encodeName(P("Z/dangling.jpg")).constData()) == 0);
  }

  void rootsOfAllDrives_data() {
    QTest::addColumn<std::vector<TMountedVolume>>("volumes");
    QTest::addColumn<QStringList>("roots");
    // Only "/" survives: proc, sysfs, cgroup2 and devtmpfs volumes are all left out.
    QTest::newRow("pseudo file systems never walked")
        << std::vector<TMountedVolume>{{"/", "ext4"}, {"/proc", "proc"}, {"/sys", "sysfs"},
                                       {"/sys/fs/cgroup", "cgroup2"}, {"/dev", "devtmpfs"}}
        << QStringList{"/"};
    // Duplicates and volumes below a kept volume collapse into it, whatever the input order; the
    // vfat volume under /home still folds into "/".
    QTest::newRow("nested volumes walked with their parent, once")
        << std::vector<TMountedVolume>{{"/home", "ext4"}, {"/", "ext4"}, {"/home", "ext4"}, {"/home/u/usb", "vfat"}}
        << QStringList{"/"};
    // /dev/shm is kept as its own root although it lies under the skipped /dev, while binfmt_misc
    // under /proc is dropped.
    QTest::newRow("below a pseudo file system walked on its own")
        << std::vector<TMountedVolume>{{"/", "overlay"}, {"/dev", "devtmpfs"}, {"/dev/shm", "tmpfs"},
                                       {"/proc", "proc"}, {"/proc/sys/fs/binfmt_misc", "binfmt_misc"}}
        << QStringList{"/", "/dev/shm"};
    // "/mnt/ab" begins with the text "/mnt/a" but is not inside it, so the parent test must stop
    // at a path separator and both roots stay.
    QTest::newRow("prefix of a name is not a parent")
        << std::vector<TMountedVolume>{{"/mnt/a", "ext4"}, {"/mnt/ab", "ext4"}} << QStringList{"/mnt/a", "/mnt/ab"};
  }
  void rootsOfAllDrives() {
    QFETCH(std::vector<TMountedVolume>, volumes);
    QFETCH(QStringList, roots);
    QCOMPARE(SearchRoots(volumes), roots);
  }

  // Of the four lines, "broken" has too few fields and is dropped, giving 3 volumes. The octal
  // escape \040 in the mount point becomes a space, and only the proc volume counts as pseudo.
  void mountTableParsed() {
    const std::vector<TMountedVolume> v = ParseMountTable(
        "/dev/sda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n/dev/sdb1 /media/My\\040Disk vfat rw 0 0\nbroken\n");
    QCOMPARE(int(v.size()), 3);
    QCOMPARE(v[2].root, QStringLiteral("/media/My Disk"));
    QCOMPARE(v[2].fsType, QByteArray("vfat"));
    QCOMPARE(PseudoRoots(v), QStringList{"/proc"});
  }

  // The expected list is the matches sorted by full path without regard to case: "a/b/..." comes
  // before "a/one", "top" before "Z". The hidden secret.jpg and .dot.jpg, the dangling link, and a
  // second copy through toZ or the loop are all absent.
  void walkFindsVisibleMatchesOnce() {
    const TSearchOutcome outcome = Search(QStringLiteral("*.jpg"));
    QCOMPARE(outcome.found, (QStringList{P("a/b/c/three.jpg"), P("a/b/two.jpeg"), P("a/one.JPG"), P("top.jpg"),
                                         P("Z/four.Jpg"), P("Z/link.jpg")}));
    QVERIFY(!outcome.capped);
    QVERIFY(!outcome.stopped);
    // "t*.*" needs a dot after the t, so only the three picture names qualify; note.txt starts
    // with n and toZ has no dot.
    QCOMPARE(Search(QStringLiteral("t*.*")).found, (QStringList{P("a/b/c/three.jpg"), P("a/b/two.jpeg"), P("top.jpg")}));
  }

  void wildcardsOnBytes_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("matches");
    // Each name is raw bytes, and \xE9 on its own is not valid UTF-8. Matching must still work on
    // these bytes.
    QTest::newRow("run") << "*a*" << QByteArray("bad\xE9name.jpg") << true;
    QTest::newRow("prefix, Latin-1 byte after it") << "bad*" << QByteArray("bad\xE9.jpg") << true;
    // A lone byte that does not start valid UTF-8 counts as one character for "?".
    QTest::newRow("a lone byte is one character") << "caf?.png" << QByteArray("caf\xE9.png") << true;
    // The two-byte UTF-8 sequence C3 A9 counts as one character, so "caf?.png" matches here as it
    // does for the lone byte.
    QTest::newRow("UTF-8 is one character") << "caf?.png" << QByteArray("caf\xC3\xA9.png") << true;
    QTest::newRow("UTF-8 typed in the pattern") << "*é*" << QByteArray("caf\xC3\xA9.png") << true;
    QTest::newRow("letters without case, also beyond ASCII") << "CAFÉ.*" << QByteArray("caf\xC3\xA9.png") << true;
    QTest::newRow("no match") << "*x*" << QByteArray("bad\xE9name.jpg") << false;
    QTest::newRow("anchored at the end") << "*.jp" << QByteArray("a.jpg") << false;
    // "B" falls in [abc] without regard to case, the \xFF byte fills "?", and "d.*" takes the
    // rest.
    QTest::newRow("set") << "[abc]?d.*" << QByteArray("B\xFF" "d.gif") << true;
    QTest::newRow("negated set") << "[!b]*" << QByteArray("bad.gif") << false;
    QTest::newRow("range") << "[a-f]*" << QByteArray("Echo.tga") << true;
    // "[1" has no closing bracket, so it is matched literally; "*" then swallows "][2].jpg".
    QTest::newRow("brackets without an end are plain") << "shot[1*" << QByteArray("shot[1][2].jpg") << true;
    QTest::newRow("truncated UTF-8 sequence") << "a?" << QByteArray("a\xE2\x82") << false;
    QTest::newRow("truncated UTF-8 sequence, two bytes") << "a??" << QByteArray("a\xE2\x82") << true;
  }
  void wildcardsOnBytes() {
    QFETCH(QString, pattern);
    QFETCH(QByteArray, name);
    QFETCH(bool, matches);
    // Matches takes a pointer and a length rather than a QString, so any byte in a name reaches
    // the matcher unchanged.
    QCOMPARE(TNameWildcard(pattern).Matches(name.constData(), std::size_t(name.size())), matches);
  }

  // Names written on a Latin-1 system are found by wildcard patterns and
  // listed with their own bytes.
  void namesThatAreNotUtf8AreFound() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const QByteArray& name : {QByteArray("bad\xE9name.jpg"), QByteArray("caf\xE9.png"), QByteArray("plain.gif")})
      QVERIFY(Write(DecodeFileName(folder + "/" + name), "x"));
    std::atomic<bool> stop{false};
    TSearchRequest request;
    request.roots = {dir.path()};
    auto found = [&](const char* pattern) {
      request.pattern = QString::fromUtf8(pattern);
      QList<QByteArray> names;
      // EncodeFileName gives the bytes back; mid(folder.size() + 1) strips the folder and its
      // slash, leaving the bare name.
      for (const QString& path : SearchFiles(request, stop, {}).found) names << EncodeFileName(path).mid(folder.size() + 1);
      return names;
    };
    // The order follows the bytes "bad", "caf", "plain".
    QCOMPARE(found("*a*"), (QList<QByteArray>{"bad\xE9name.jpg", "caf\xE9.png", "plain.gif"}));
    QCOMPARE(found("bad*"), QList<QByteArray>{"bad\xE9name.jpg"});
    QCOMPARE(found("caf?.*"), QList<QByteArray>{"caf\xE9.png"});
    QCOMPARE(found("*.png"), QList<QByteArray>{"caf\xE9.png"});
  }

  void prunedRootsAreNotEntered() {
    std::atomic<bool> stop{false};
    TSearchRequest request;
    request.roots = {fDir.path()};
    request.prunedRoots = {P("a/b")};
    request.pattern = QStringLiteral("*.jpg");
    // Pruning a/b drops three.jpg and two.jpeg from the six matches, leaving one.JPG, top.jpg,
    // four.Jpg and link.jpg: 4.
    QCOMPARE(SearchFiles(request, stop, {}).found.size(), 4);
  }

  void capAndStop() {
    // "*.*" has 8 matches in this tree (see capShowsItsMessage), so a cap of 3 stops early and
    // sets capped.
    const TSearchOutcome capped = Search(QStringLiteral("*.*"), 3);
    QVERIFY(capped.capped);
    QCOMPARE(capped.found.size(), 3);
    // The flag is already set before the walk starts, so nothing is found and the outcome reports
    // stopped.
    std::atomic<bool> stop{true};
    TSearchRequest request;
    request.roots = {fDir.path()};
    request.pattern = QStringLiteral("*.jpg");
    const TSearchOutcome stopped = SearchFiles(request, stop, {});
    QVERIFY(stopped.stopped);
    QVERIFY(stopped.found.isEmpty());
  }

  // An unreadable folder is skipped and the rest found. Root reads every
  // folder, so the walk then runs in a child process as an ordinary user.
  void unreadableFolderSkipped() {
    // Mode 0755 on the top folder lets the child, once it is no longer root, enter the tree. Mode
    // 0 on "closed" is what it must fail to read.
    QTemporaryDir tree(QDir::tempPath() + QStringLiteral("/vistamo-search-XXXXXX"));
    QVERIFY(::chmod(QFile::encodeName(tree.path()).constData(), 0755) == 0);
    QVERIFY(QDir(tree.path()).mkpath("closed") && QDir(tree.path()).mkpath("open"));
    QVERIFY(Write(tree.filePath("closed/in.jpg"), "x") && Write(tree.filePath("open/out.jpg"), "x"));
    QVERIFY(::chmod(QFile::encodeName(tree.filePath("closed")).constData(), 0) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
      // Exit codes: 3 when dropping root failed, 2 when the result differs, 0 on success. _exit
      // skips the parent's destructors and exit handlers, which the child must not run.
      if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
      std::atomic<bool> stop{false};
      TSearchRequest request;
      request.roots = {tree.path()};
      request.pattern = QStringLiteral("*.jpg");
      const QStringList found = SearchFiles(request, stop, {}).found;
      ::_exit(found == QStringList{tree.filePath("open/out.jpg")} ? 0 : 2);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Permissions are restored before any check can return early, so QTemporaryDir can still
    // delete "closed".
    QVERIFY(::chmod(QFile::encodeName(tree.filePath("closed")).constData(), 0755) == 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
  }

  // The window must start on "Selected Drive" with the combo box usable; choosing "All Drives"
  // disables it.
  void windowStreamsSortsAndShows() {
    TFakeBrowser browser;
    TfSearch window(&browser);
    window.SetDrives({fDir.path()});
    QVERIFY(window.SelectedDrive->isChecked());
    QVERIFY(window.DriveComboBox1->isEnabled());
    window.AllDrives->setChecked(true);
    QVERIFY(!window.DriveComboBox1->isEnabled());
    window.SelectedDrive->setChecked(true);
    window.show();
    QCOMPARE(window.StatusBar1->PanelText(0), QStringLiteral("Double click filename after a search to view the file"));
    QSignalSpy finished(&window, &TfSearch::SearchFinished);
    // While the search runs, Stop replaces Find. The window's default pattern must give the same
    // six "*.jpg" results as Search.
    window.btnFindClick();
    QVERIFY(window.SearchRunning());
    QVERIFY(window.btnStop->isVisible() && !window.btnFind->isVisible());
    QVERIFY(finished.wait(10000));
    QVERIFY(!window.SearchRunning());
    QVERIFY(window.btnFind->isVisible() && !window.btnStop->isVisible());
    QCOMPARE(window.Results(), Search(QStringLiteral("*.jpg")).found);
    QCOMPARE(window.StatusBar1->PanelText(0), QStringLiteral("6 files found - Double click filename to view."));
    // Row 3 of the sorted results is top.jpg (after the three files under a), so that file is the
    // one shown.
    window.ListBox1DblClick(3);
    QCOMPARE(browser.shownInList, QStringList{P("top.jpg")});

    // "All Drives" walks the offered drives once each.
    window.SetDrives({fDir.path(), P("a")});
    window.AllDrives->setChecked(true);
    window.btnFindClick();
    QVERIFY(finished.wait(10000));
    QCOMPARE(window.Results().size(), 6);
  }

  // TMessages collects message box texts. Eight "*.*" matches under the default cap raise no
  // message; a cap of 3 raises one and keeps 3 results.
  void capShowsItsMessage() {
    TMessages messages;
    TfSearch window(nullptr);
    window.SetDrives({fDir.path()});
    window.SearchFor->setText(QStringLiteral("*.*"));
    QSignalSpy finished(&window, &TfSearch::SearchFinished);
    window.btnFindClick();
    QVERIFY(finished.wait(10000));
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(window.Results().size(), 8);
    window.SetResultCap(3);
    window.btnFindClick();
    QVERIFY(finished.wait(10000));
    QCOMPARE(messages.texts, QStringList{"Number of files exceeds list box capacity."});
    QCOMPARE(window.Results().size(), 3);
    QCOMPARE(window.StatusBar1->PanelText(0), QStringLiteral("3 files found - Double click filename to view."));
  }
};

VISTAMO_GUI_TEST_MAIN(TestFileSearch)
#include "tst_file_search.moc"
