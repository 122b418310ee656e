// The shared file functions: copies and moves that lose nothing on a full
// target, a read error or an unreadable source; renames that never replace;
// the trash with its info files; attributes; names and file URLs.
#include <QRandomGenerator>
#include <QUrl>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/file_names.h"
#include "files/file_ops.h"
#include "gui_test_files.h"
#include "gui_test_main.h"
#include "platform/file_url.h"
#include "platform/paths.h"

using vt_gui::Read;
using vt_gui::Write;

namespace {

// The fixed seed 7 makes every call with the same size return the same bytes, so a failing run can
// be repeated.
QByteArray Noise(qsizetype size) {
  QByteArray data(size, Qt::Uninitialized);
  QRandomGenerator generator(7);
  for (char& c : data) c = char(generator.bounded(256));
  return data;
}

// lstat does not follow links, so a dangling link still counts as present.
bool Exists(const QString& path) {
  struct stat st {};
  return ::lstat(EncodeFileName(path).constData(), &st) == 0;
}

// Names in `folder` other than `keep`: a partial copy left behind shows here.
QStringList Leftovers(const QString& folder, const QStringList& keep = {}) {
  // Hidden entries are listed too, so a dot-named partial file would show here.
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& k : keep) names.removeAll(k);
  return names;
}

// A folder on another file system than the temporary folder, or "" when
// the machine has none to offer.
QString OtherVolume() {
  // The two folders are on different file systems when their device numbers differ. Otherwise, or
  // if either stat fails, the result is empty.
  struct stat shm {}, tmp {};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(QDir::tempPath()).constData(), &tmp) != 0) return {};
  return shm.st_dev != tmp.st_dev ? QStringLiteral("/dev/shm") : QString();
}

// Writes in this process may reach at most `bytes` bytes into any file while
// the guard lives (a full disk, in effect); SIGXFSZ is ignored so the write
// fails with EFBIG instead.
class TFileSizeLimit {
 public:
  // Only the soft limit is lowered and the hard limit is kept. The destructor restores the old
  // limit and the old SIGXFSZ handler.
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &fOld);
    fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = fOld;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &fOld);
    std::signal(SIGXFSZ, fOldHandler);
  }

 private:
  rlimit fOld {};
  void (*fOldHandler)(int) = nullptr;
};

}  // namespace

class TestFileOps : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  QString File(const QString& name) const { return fDir.filePath(name); }

 private slots:
  // Runs before each test function: it empties the folder, so Leftovers sees only what that
  // function made.
  void init() {
    QDir(fDir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(fDir.path()));
  }

  void names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "photo.jpg" << true;
    // Blanks, semicolons and a tilde are allowed. Of these rows, only the empty name, ".", "..",
    // any slash and a NUL are refused.
    QTest::newRow("blanks and quotes") << "x; rm -rf ~.jpg" << true;
    QTest::newRow("leading dot") << ".hidden" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b.jpg" << false;
    QTest::newRow("leading slash") << "/etc/passwd" << false;
    QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")) << false;
  }
  void names() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(IsValidNewName(name), valid);
  }

  void numberedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // A number of 1 gives the name back unchanged. From 2 on, " (n)" goes before the last dot, and
    // a name that starts with its only dot has no extension.
    QTest::newRow("first is the name") << "photo.bmp" << 1 << "photo.bmp";
    QTest::newRow("second") << "photo.bmp" << 2 << "photo (2).bmp";
    QTest::newRow("last dot only") << "a.tar.gz" << 3 << "a.tar (3).gz";
    QTest::newRow("no extension") << "README" << 2 << "README (2)";
    QTest::newRow("hidden name") << ".profile" << 2 << ".profile (2)";
  }
  void numberedNames() {
    QFETCH(QString, name);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(NumberedName(name, n), expected);
  }

  void freeNameSkipsTakenOnes() {
    const QStringList taken = {"photo.bmp", "photo (2).bmp"};
    // The first two names are taken, so the third try, "photo (3).bmp", is returned. When every
    // name is taken and the third argument is 5, an empty string comes back.
    QCOMPARE(FreeName("photo.bmp", [&](const QString& n) { return taken.contains(n); }), QString("photo (3).bmp"));
    QCOMPARE(FreeName("photo.bmp", [](const QString&) { return true; }, 5), QString());
  }

  // Both ways of copying: by the kernel within one volume, by reads and
  // writes across volumes.
  void copyKeepsContentTimeAndMode_data() {
    QTest::addColumn<bool>("across");
    QTest::newRow("same volume") << false;
    QTest::newRow("across volumes") << true;
  }
  void copyKeepsContentTimeAndMode() {
    QFETCH(bool, across);
    // The second folder is made even on the same-volume row. There the source lives in fDir, and
    // the folder is never used.
    QTemporaryDir other(OtherVolume() + QStringLiteral("/vistamo-ops-XXXXXX"));
    if (across && OtherVolume().isEmpty()) QSKIP("no second file system (/dev/shm) on this machine");
    const QString source = across ? other.filePath("source.jpg") : File("source.jpg");
    // 3 MiB plus 17 bytes, which is 3145745, is the count progress.done must reach.
    const QByteArray data = Noise(3 * 1024 * 1024 + 17);
    QVERIFY(Write(source, data));
    QVERIFY(::chmod(EncodeFileName(source).constData(), 0640) == 0);
    // atime and mtime are both set to second 1000000000, and mtime also gets half a second. Only
    // the mtime seconds are checked on the copy.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 500000000}};
    QVERIFY(::utimensat(AT_FDCWD, EncodeFileName(source).constData(), times, 0) == 0);

    const QString dest = File("copy.jpg");
    TCopyProgress progress;
    CopyFileTo(source, dest, &progress);
    QCOMPARE(Read(dest), data);
    QCOMPARE(Read(source), data);
    QCOMPARE(progress.done.load(), qint64(data.size()));
    struct stat st {};
    QVERIFY(::stat(EncodeFileName(dest).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1000000000));
    QCOMPARE(Leftovers(fDir.path(), {"source.jpg", "copy.jpg"}), QStringList());
  }

  void copyAndMoveNeverReplace() {
    QVERIFY(Write(File("a.jpg"), "new"));
    QVERIFY(Write(File("b.jpg"), "old"));
    // An existing target stops both calls with an exception. RenameNoReplace instead returns
    // EEXIST as a value, and 0 when it succeeds.
    QVERIFY_THROWS_EXCEPTION(EFileOperation, CopyFileTo(File("a.jpg"), File("b.jpg")));
    QVERIFY_THROWS_EXCEPTION(EFileOperation, MoveFileTo(File("a.jpg"), File("b.jpg")));
    QCOMPARE(RenameNoReplace(File("a.jpg"), File("b.jpg")), EEXIST);
    QCOMPARE(Read(File("a.jpg")), QByteArray("new"));
    QCOMPARE(Read(File("b.jpg")), QByteArray("old"));
    QCOMPARE(RenameNoReplace(File("a.jpg"), File("c.jpg")), 0);
    QCOMPARE(Read(File("c.jpg")), QByteArray("new"));
    QVERIFY(!Exists(File("a.jpg")));
    QCOMPARE(Leftovers(fDir.path(), {"b.jpg", "c.jpg"}), QStringList());
  }

  void moveAcrossVolumes() {
    if (OtherVolume().isEmpty()) QSKIP("no second file system (/dev/shm) on this machine");
    QTemporaryDir other(OtherVolume() + QStringLiteral("/vistamo-ops-XXXXXX"));
    const QString source = other.filePath("moved.png");
    const QByteArray data = Noise(200000);
    QVERIFY(Write(source, data));
    MoveFileTo(source, File("moved.png"));
    QCOMPARE(Read(File("moved.png")), data);
    QVERIFY(!Exists(source));
  }

  // A batch of moves across file systems deletes no source before Finish
  // has seen its copy on the disk; a copy gone by then keeps its source.
  void batchDeletesSourcesOnlyAfterTheCopiesAreOnTheDisk() {
    if (OtherVolume().isEmpty()) QSKIP("no second file system (/dev/shm) on this machine");
    QTemporaryDir other(OtherVolume() + QStringLiteral("/vistamo-ops-XXXXXX"));
    const QStringList names = {"a.jpg", "b.jpg", "c.jpg"};
    QList<QByteArray> data;
    for (int i = 0; i < names.size(); ++i) {
      data << Noise(100000 + i);
      QVERIFY(Write(other.filePath(names[i]), data[i]));
    }
    TFileBatch batch;
    batch.Move(other.filePath("a.jpg"), File("a.jpg"));
    batch.Move(other.filePath("b.jpg"), File("b.jpg"));
    batch.Copy(other.filePath("c.jpg"), File("c.jpg"));
    for (const QString& name : names) QVERIFY2(Exists(other.filePath(name)), qPrintable(name));
    QVERIFY(::unlink(EncodeFileName(File("b.jpg")).constData()) == 0);
    QCOMPARE(batch.Finish(), QStringList{other.filePath("b.jpg")});
    QVERIFY(!Exists(other.filePath("a.jpg")));
    QCOMPARE(Read(File("a.jpg")), data[0]);
    QCOMPARE(Read(other.filePath("b.jpg")), data[1]);
    QCOMPARE(Read(other.filePath("c.jpg")), data[2]);
    QCOMPARE(Read(File("c.jpg")), data[2]);
    // a's source is gone and its copy is present; b's source and c's source stay on the other
    // volume.
    QCOMPARE(Leftovers(fDir.path(), {"a.jpg", "c.jpg"}), QStringList());
    QCOMPARE(Leftovers(other.path(), {"b.jpg", "c.jpg"}), QStringList());
  }

  // A target that fills up part-way: the partial copy goes, the source stays.
  void fullTargetLosesNothing() {
    if (OtherVolume().isEmpty()) QSKIP("no second file system (/dev/shm) on this machine");
    QTemporaryDir other(OtherVolume() + QStringLiteral("/vistamo-ops-XXXXXX"));
    const QString source = other.filePath("big.jpg");
    const QByteArray data = Noise(2 * 1024 * 1024);
    QVERIFY(Write(source, data));
    {
      // 256 KiB allowed for a 2 MiB file. The move crosses volumes, so it copies too, and both
      // calls must fail with the partial target removed.
      const TFileSizeLimit full(256 * 1024);
      QVERIFY_THROWS_EXCEPTION(EFileOperation, MoveFileTo(source, File("big.jpg")));
      QVERIFY_THROWS_EXCEPTION(EFileOperation, CopyFileTo(source, File("big.jpg")));
    }
    QCOMPARE(Read(source), data);
    QCOMPARE(Leftovers(fDir.path()), QStringList());
  }

  // A read that fails must not pass for the end of the file.
  void readErrorIsNoEnd() {
    // /proc/self/mem opens, but reading from its start fails. The copy must report that as an
    // error instead of writing an empty file.
    QVERIFY_THROWS_EXCEPTION(EFileOperation, CopyFileTo(QStringLiteral("/proc/self/mem"), File("mem.jpg")));
    QCOMPARE(Leftovers(fDir.path()), QStringList());
  }

  // A source this user may not read (root reads everything, so the move runs
  // in a child process as an ordinary user), and a read-only source.
  void refusedSourceStays() {
    if (OtherVolume().isEmpty()) QSKIP("no second file system (/dev/shm) on this machine");
    QTemporaryDir other(OtherVolume() + QStringLiteral("/vistamo-ops-XXXXXX"));
    // The child may run as uid 65534. It needs to reach the source folder (0755) and to create
    // files in fDir (0777).
    QVERIFY(::chmod(QFile::encodeName(other.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(fDir.path()).constData(), 0777) == 0);
    const QString secret = other.filePath("secret.jpg");
    QVERIFY(Write(secret, "secret"));
    const bool root = ::getuid() == 0;
    // As root, 0600 keeps the file from the dropped uid. For anyone else, mode 0 keeps it even
    // from its owner.
    QVERIFY(::chmod(EncodeFileName(secret).constData(), root ? 0600 : 0) == 0);
    const QString target = File("secret.jpg");
    const pid_t child = ::fork();
    // Exit codes: 3 means setuid failed, 1 means the move succeeded, 2 means another error text, 0
    // means the expected "Cannot open file". _exit skips the parent's exit handlers.
    if (child == 0) {
      if (root && ::setuid(65534) != 0) ::_exit(3);
      int code = 1;
      try {
        MoveFileTo(secret, target);
      } catch (const EFileOperation& e) {
        code = e.Text().startsWith(QStringLiteral("Cannot open file")) ? 0 : 2;
      }
      ::_exit(code);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // The mode is put back so this process can read the file and show it survived unchanged.
    QVERIFY(::chmod(EncodeFileName(secret).constData(), 0600) == 0);
    QCOMPARE(Read(secret), QByteArray("secret"));
    QCOMPARE(Leftovers(fDir.path()), QStringList());

    const QString locked = other.filePath("locked.jpg");
    QVERIFY(Write(locked, "locked"));
    QVERIFY(SetReadOnly(locked, true));
    // A read-only source raises EFCantMove, a different exception from the unreadable case above.
    QVERIFY_THROWS_EXCEPTION(EFCantMove, MoveFileTo(locked, File("locked.jpg")));
    QCOMPARE(Read(locked), QByteArray("locked"));
    QCOMPARE(Leftovers(fDir.path()), QStringList());
  }

  void newFileIsWrittenOnce() {
    // WriteNewFile fails when the file already exists and leaves the first content as it was.
    WriteNewFile(File("w.bmp"), "first");
    QVERIFY_THROWS_EXCEPTION(EFileOperation, WriteNewFile(File("w.bmp"), "second"));
    QCOMPARE(Read(File("w.bmp")), QByteArray("first"));
    QCOMPARE(Leftovers(fDir.path(), {"w.bmp"}), QStringList());
  }

  // The user's trash is in the data folder (pointed into the test's own
  // temporary folder); each file gets an info file that says where it was.
  void trashKeepsWhereFilesCameFrom() {
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    const QString latin1 = DecodeFileName(QByteArray("caf\xE9.jpg"));
    // The same name is trashed twice, so the second copy is stored as "a b (2).jpg". The Latin-1
    // name keeps its bytes in the trash.
    const QStringList names = {"a b.jpg", "a b.jpg", latin1};
    const QStringList trashed = {"a b.jpg", "a b (2).jpg", latin1};
    for (int i = 0; i < names.size(); ++i) {
      const QString path = File(names[i]);
      QVERIFY(Write(path, QByteArray::number(i)));
      QVERIFY(RecycleFile(path));
      QVERIFY(!Exists(path));
      const QString kept = trash + QStringLiteral("/files/") + trashed[i];
      QCOMPARE(Read(kept), QByteArray::number(i));
      const QByteArray info = Read(trash + QStringLiteral("/info/") + trashed[i] + QStringLiteral(".trashinfo"));
      // Path holds the percent-encoded bytes of the old path with slashes kept, so "a b.jpg"
      // appears as "a%20b.jpg".
      QVERIFY2(info.startsWith("[Trash Info]\nPath=" + EncodeFileName(path).toPercentEncoding("/") + "\n"),
               info.constData());
      // DeletionDate must have the form YYYY-MM-DDThh:mm:ss, with no zone and no fraction of a
      // second.
      QVERIFY2(QRegularExpression(QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n"))
                   .match(QString::fromLatin1(info))
                   .hasMatch(),
               info.constData());
    }
    // A file that does not exist cannot be trashed, and the call says so by returning false.
    QVERIFY(!RecycleFile(File("missing.jpg")));
  }

  void attributes() {
    const QString file = File(".hidden.jpg");
    QVERIFY(Write(file, "x"));
    QVERIFY(::chmod(EncodeFileName(file).constData(), 0644) == 0);
    // The leading dot alone makes the file hidden; with mode 0644 it is not read-only.
    QCOMPARE(FileAttributes(file), int(faHidden));
    QVERIFY(SetReadOnly(file, true));
    struct stat st {};
    QVERIFY(::stat(EncodeFileName(file).constData(), &st) == 0);
    // Making the file read-only clears every write bit: 0644 becomes 0444.
    QCOMPARE(int(st.st_mode & 0777), 0444);
    QVERIFY(HasFileAttribute(file, faReadOnly | faHidden));
    QVERIFY(SetReadOnly(file, false));
    QVERIFY(!HasFileAttribute(file, faReadOnly));
    QCOMPARE(FileAttributes(fDir.path()) & faDirectory, int(faDirectory));
    // A missing file gives -1 for its attributes and its size, and an invalid change time.
    QCOMPARE(FileAttributes(File("missing")), -1);
    QCOMPARE(FileSizeOf(file), qint64(1));
    QCOMPARE(FileSizeOf(File("missing")), qint64(-1));
    QVERIFY(FileChangeTime(file).isValid());
    QVERIFY(!FileChangeTime(File("missing")).isValid());
  }

  void fileUrls_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/tmp/a.jpg";
    QTest::newRow("blanks, hash and percent") << "/tmp/a b#1%.jpg";
    QTest::newRow("not UTF-8") << DecodeFileName(QByteArray("/tmp/caf\xE9.jpg"));
    // A 120-character name, to make sure long paths survive the trip to a URL and back.
    QTest::newRow("long") << QStringLiteral("/tmp/") + QString(120, QLatin1Char('n')) + QStringLiteral(".jpg");
  }
  void fileUrls() {
    QFETCH(QString, path);
    const QString url = FileUrlOfPath(path);
    QVERIFY(url.startsWith(QStringLiteral("file:///")));
    QCOMPARE(LocalPathOfUrl(QUrl(url)), path);
  }
  void foreignUrlsAreNoFiles() {
    // Only file URLs with no host or with "localhost" map to a local path. Any other host or
    // scheme gives an empty string.
    QCOMPARE(LocalPathOfUrl(QUrl(QStringLiteral("https://example.org/a.jpg"))), QString());
    QCOMPARE(LocalPathOfUrl(QUrl(QStringLiteral("file://otherhost/a.jpg"))), QString());
    QCOMPARE(LocalPathOfUrl(QUrl(QStringLiteral("file://localhost/a.jpg"))), QStringLiteral("/a.jpg"));
  }
};

VISTAMO_GUI_TEST_MAIN(TestFileOps)
#include "tst_file_ops.moc"
