// The thumbnailer service: cells of a folder on the workers, the desktop's
// thumbnail cache (entry names, URI and time checks, reuse), stopping and
// superseded runs, and thumbnail files.
#include <QCryptographicHash>
#include <QSignalSpy>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/pixel_graphic.h"
#include "gui_test_main.h"
#include "platform/paths.h"
#include "thumbcore/thumb_picture.h"
#include "thumbnails/thumb_cells.h"
#include "thumbnails/thumbnail_cache.h"
#include "thumbnails/thumbnailer.h"

namespace {

// A w x h picture: left half `left`, right half `right`.
void WriteHalves(const QString& file, int w, int h, QColor left, QColor right) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, x < w / 2 ? left : right);
  // A failed save is recorded as a test failure, but QVERIFY only returns from this helper, so the
  // calling test goes on with a missing file.
  QVERIFY(image.save(file));
}

// Builds a QColor from the channels of kThumbListBackground so that it can be compared directly
// with QImage::pixelColor on a cell.
QColor Bg() { return QColor(RedOf(kThumbListBackground), GreenOf(kThumbListBackground), BlueOf(kThumbListBackground)); }

// Compares channel by channel within `tolerance`. It is used where scaling or JPEG compression may
// change the exact colour, for example next to the edge between the two halves.
bool Near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Collects a run's results keyed by the cell index that CellReady reports. `readable` holds that
// signal's flag, which is false for a file that could not be decoded.
struct TCells {
  QMap<int, QImage> cells;
  QMap<int, bool> readable;
  bool finished = false, stopped = false;
};

// Runs the thumbnailer over `paths` and collects what reaches the owner.
TCells RunAll(TThumbnailer& t, const QStringList& paths, int size = 64) {
  TCells r;
  // The connections are tied to this local object, so they end when RunAll returns and no lambda
  // is left holding a reference to `r`.
  QObject guard;
  QObject::connect(&t, &TThumbnailer::CellReady, &guard, [&](quint64, int i, const QImage& cell, bool ok) {
    r.cells[i] = cell;
    r.readable[i] = ok;
  });
  QObject::connect(&t, &TThumbnailer::RunFinished, &guard, [&](quint64, bool stopped) {
    r.finished = true;
    r.stopped = stopped;
  });
  t.Start(paths, size, kThumbListBackground);
  // QTRY_VERIFY_WITH_TIMEOUT can end with a plain `return;`, which would not compile in a function
  // returning TCells. The lambda gives it a void function to return from. While it waits, up to 20
  // s, it spins the event loop so that queued signals from the workers arrive.
  [&] { QTRY_VERIFY_WITH_TIMEOUT(r.finished, 20000); }();
  return r;
}

}  // namespace

class TestThumbnailer : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;

  QString Path(const QString& name) const { return fDir.filePath(name); }

 private slots:
  // The other desktop programs name an entry after GLib's URI of the file,
  // so names with sub-delimiters, blanks, UTF-8 and bytes that are not
  // UTF-8 must give the very URI `gio` prints.
  void cacheUrisAreGLibs() {
    // QSKIP ends this test function as skipped when no `gio` executable is on the PATH.
    if (QStandardPaths::findExecutable("gio").isEmpty()) QSKIP("gio (libglib2.0-bin) is needed");
    const QByteArray folder = QFile::encodeName(Path("uris"));
    QVERIFY(QDir().mkpath(Path("uris")));
    const QByteArray names[] = {"a!$&'()*+,;=@.png", "b #%?~ c.jpg", "c:d[e]{f}^`|\\\"<>.bmp",
                                "\xc3\xbc\xe2\x82\xac.png", "lat\xe9n.png", "-._~0Az.png"};
    for (const QByteArray& name : names) {
      // POSIX open is given the raw bytes of each name, so each file is created under exactly
      // those bytes, including the ones that are not UTF-8.
      const int fd = ::open((folder + '/' + name).constData(), O_CREAT | O_WRONLY, 0600);
      QVERIFY2(fd >= 0, name.constData());
      ::close(fd);
    }
    QProcess gio;
    // `gio list -u` prints the URI of each entry of the folder, one per line.
    gio.start("gio", {"list", "-u", Path("uris")});
    QVERIFY(gio.waitForFinished(30000));
    // fromLatin1 maps each output byte to one character. Empty lines, such as after the last
    // newline, are dropped.
    QStringList expected = QString::fromLatin1(gio.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList ours;
    DIR* dir = ::opendir(folder.constData());
    QVERIFY(dir);
    // readdir returns the names as raw bytes. DecodeFileName turns each full path into a QString
    // before ThumbnailUri builds the URI, so the comparison covers that decoding too.
    while (dirent* e = ::readdir(dir)) {
      const QByteArray name(e->d_name);
      if (name != "." && name != "..") ours << ThumbnailUri(DecodeFileName(folder + '/' + name));
    }
    ::closedir(dir);
    // Qt's own removal cannot name a file whose name is not UTF-8.
    for (const QByteArray& name : names) ::unlink((folder + '/' + name).constData());
    // Neither readdir nor gio promises an order, so both lists are sorted before they are
    // compared.
    expected.sort();
    ours.sort();
    // The count check makes sure gio listed all six files, so an empty or short output cannot pass
    // by matching an empty list.
    QCOMPARE(expected.size(), int(std::size(names)));
    QCOMPARE(ours, expected);
  }

  void cacheNamesFollowTheStandard() {
    QCOMPARE(ThumbnailUri(QStringLiteral("/home/jens/photos/a b.jpg")),
             QStringLiteral("file:///home/jens/photos/a%20b.jpg"));
    // A non-ASCII letter becomes the percent-encoded bytes of its UTF-8 form.
    QCOMPARE(ThumbnailUri(QString::fromUtf8("/tmp/für.png")), QStringLiteral("file:///tmp/f%C3%BCr.png"));
    const QString uri = QStringLiteral("file:///home/jens/photos/me.png");
    // The entry name is the 32 hex digits of the MD5 of the URI's UTF-8 bytes, followed by ".png".
    QCOMPARE(ThumbnailCacheFileName(uri),
             QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) + ".png");
    QCOMPARE(ThumbnailCacheRoot(), qEnvironmentVariable("XDG_CACHE_HOME") + "/thumbnails");
    // Rows map a requested size to its cache flavour: 64 and 128 give Normal, 129 and 256 give
    // Large, and 257 and 0 are not covered. The flavour is only checked for covered sizes.
    struct Case {
      int size;
      bool covered;
      TCacheFlavour flavour;
    } cases[] = {{64, true, TCacheFlavour::Normal}, {128, true, TCacheFlavour::Normal},
                 {129, true, TCacheFlavour::Large}, {256, true, TCacheFlavour::Large},
                 {257, false, TCacheFlavour::Normal}, {0, false, TCacheFlavour::Normal}};
    for (const Case& c : cases) {
      TCacheFlavour f = TCacheFlavour::Normal;
      QCOMPARE(CacheFlavourFor(c.size, f), c.covered);
      if (c.covered) QCOMPARE(f, c.flavour);
    }
  }

  void cellsOfAFolderWithTheirPlacement() {
    const QStringList paths = {Path("wide.png"), Path("small.bmp"), Path("broken.jpg"), Path("tall.jpg")};
    WriteHalves(paths[0], 640, 480, Qt::red, Qt::blue);
    WriteHalves(paths[1], 40, 30, Qt::red, Qt::blue);
    QFile broken(paths[2]);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    WriteHalves(paths[3], 480, 640, Qt::red, Qt::blue);

    TThumbnailer t(2);
    // With the cache off, every cell comes from decoding the file itself and not from an entry
    // left by another test.
    t.SetUseCache(false);
    const TCells r = RunAll(t, paths);
    QVERIFY(!r.stopped);
    QCOMPARE(r.cells.size(), 4);
    // Each cell is the full 64 x 64, whatever the size of the picture or whether it could be read.
    for (const QImage& cell : r.cells) QCOMPARE(cell.size(), QSize(64, 64));
    QCOMPARE(r.readable[2], false);
    // An unreadable file gets exactly the question-mark cell for this size and background.
    QCOMPARE(r.cells[2], TThumbnailer::QuestionMarkCell(64, kThumbListBackground));
    // 640 x 480: 64 x 48 at the top; 40 x 30: kept, at x = 12; 480 x 640: 48 x 64 at x = 8.
    QVERIFY(Near(r.cells[0].pixelColor(2, 2), Qt::red));
    QVERIFY(Near(r.cells[0].pixelColor(61, 45), Qt::blue));
    // The 640 x 480 picture is scaled by 64/640 to 64 x 48 and placed at the top, so row 48 is the
    // first background row.
    QCOMPARE(r.cells[0].pixelColor(32, 48), Bg());
    // The 40 x 30 picture is smaller than the cell and is not enlarged. (64 - 40) / 2 = 12 puts it
    // in columns 12..51 and rows 0..29.
    QCOMPARE(r.cells[1].pixelColor(11, 0), Bg());
    QCOMPARE(r.cells[1].pixelColor(12, 0), QColor(Qt::red));
    QCOMPARE(r.cells[1].pixelColor(51, 29), QColor(Qt::blue));
    QCOMPARE(r.cells[1].pixelColor(52, 29), Bg());
    QCOMPARE(r.cells[1].pixelColor(30, 30), Bg());
    // The 480 x 640 picture becomes 48 x 64. (64 - 48) / 2 = 8 puts it in columns 8..55, so
    // columns 7 and 56 are background.
    QCOMPARE(r.cells[3].pixelColor(7, 30), Bg());
    QVERIFY(Near(r.cells[3].pixelColor(9, 30), Qt::red));
    QVERIFY(Near(r.cells[3].pixelColor(54, 63), Qt::blue));
    QCOMPARE(r.cells[3].pixelColor(56, 30), Bg());
  }

  void cacheEntriesAreWrittenCheckedAndReused() {
    const QString picture = Path("cached.jpg");
    // A 1200 x 600 picture fitted into the 128 box of the Normal flavour gives the 128 x 64 entry
    // checked below.
    WriteHalves(picture, 1200, 600, Qt::green, Qt::black);
    {
      QFile f(picture);
      QVERIFY(f.open(QIODevice::ReadWrite));
      // A fixed modification time makes the entry's Thumb::MTime text predictable: 1700000000
      // seconds.
      QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(1'700'000'000), QFileDevice::FileModificationTime));
    }
    TThumbnailer t(2);
    t.SetUseCache(true);
    TCells r = RunAll(t, {picture});
    QVERIFY(r.readable[0]);
    // The Normal flavour matches the 64-pixel cells, per the flavour table in
    // cacheNamesFollowTheStandard.
    const QString entryPath = ThumbnailCachePath(picture, TCacheFlavour::Normal);
    QVERIFY(QFile::exists(entryPath));
    QImage entry(entryPath, "png");
    QCOMPARE(entry.text("Thumb::URI"), ThumbnailUri(QFileInfo(picture).absoluteFilePath()));
    QCOMPARE(entry.text("Thumb::MTime"), QStringLiteral("1700000000"));
    QCOMPARE(entry.text("Thumb::Image::Width"), QStringLiteral("1200"));
    QCOMPARE(entry.size(), QSize(128, 64));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(entryPath).constData(), &st), 0);
    // The entry file must be readable and writable by its owner only (0600), and the cache root
    // only accessible by its owner (0700).
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(::stat(QFile::encodeName(ThumbnailCacheRoot()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);

    // The entry is what the next run shows: paint it yellow, keep its text.
    QImage yellow(entry.size(), QImage::Format_RGB888);
    yellow.fill(Qt::yellow);
    for (const QString& key : entry.textKeys()) yellow.setText(key, entry.text(key));
    QVERIFY(yellow.save(entryPath, "png"));
    r = RunAll(t, {picture});
    QCOMPARE(r.cells[0].pixelColor(10, 10), QColor(Qt::yellow));
    // The 128 x 64 entry fitted into a 64 cell is 64 x 32, so row 40 lies below it.
    QCOMPARE(r.cells[0].pixelColor(10, 40), Bg());  // still fitted: 64 x 32

    // A picture changed since: the entry is stale and made again.
    {
      QFile f(picture);
      QVERIFY(f.open(QIODevice::ReadWrite));
      // Moving the time 500 s later makes the entry's MTime differ from the file's, so the next
      // run decodes the picture again and rewrites the entry with the new time.
      QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(1'700'000'500), QFileDevice::FileModificationTime));
    }
    r = RunAll(t, {picture});
    QVERIFY(Near(r.cells[0].pixelColor(10, 10), Qt::green));
    QCOMPARE(QImage(entryPath, "png").text("Thumb::MTime"), QStringLiteral("1700000500"));

    // An entry naming another file under this name is not used either.
    yellow.setText("Thumb::URI", QStringLiteral("file:///somewhere/else.jpg"));
    yellow.setText("Thumb::MTime", QStringLiteral("1700000500"));
    QVERIFY(yellow.save(entryPath, "png"));
    TCachedThumbnail found;
    QVERIFY(!ReadCachedThumbnail(picture, TCacheFlavour::Normal, found));
  }

  void stopEndsAtOnceAndASupersededRunIsDropped() {
    QStringList paths;
    // Forty 900 x 700 pictures make the first run long enough that the second Start arrives while
    // it is still under way.
    for (int i = 0; i < 40; ++i) {
      paths << Path(QStringLiteral("many%1.jpg").arg(i));
      WriteHalves(paths.back(), 900, 700, Qt::red, Qt::white);
    }
    TThumbnailer t(2);
    t.SetUseCache(false);
    QSignalSpy cells(&t, &TThumbnailer::CellReady);
    QSignalSpy finished(&t, &TThumbnailer::RunFinished);
    const quint64 first = t.Start(paths, 64, kThumbListBackground);
    // The second Start replaces the first run before it ends. Each Start returns a fresh id, and
    // signals carry that id.
    const quint64 second = t.Start(paths.mid(0, 3), 64, kThumbListBackground);
    QVERIFY(second != first);
    // Only one RunFinished arrives, for the second run with `stopped` false. The superseded run
    // gets no end of its own.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished[0][0].toULongLong(), second);
    QCOMPARE(finished[0][1].toBool(), false);
    // Waiting for the workers and then processing events delivers any queued CellReady left from
    // the first run. The count of 3, all with the second id, shows those were dropped.
    t.WaitForWorkers();
    QCoreApplication::processEvents();
    QCOMPARE(cells.size(), 3);
    for (const auto& c : cells) QCOMPARE(c[0].toULongLong(), second);

    // A stop ends the run at once; what the workers still finish is dropped.
    cells.clear();
    finished.clear();
    const quint64 third = t.Start(paths, 64, kThumbListBackground);
    // Stop emits RunFinished before it returns: the size is checked at once, without waiting, and
    // `stopped` is true.
    t.Stop();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toULongLong(), third);
    QCOMPARE(finished[0][1].toBool(), true);
    QVERIFY(!t.Running());
    t.WaitForWorkers();
    QCoreApplication::processEvents();
    QCOMPARE(cells.size(), 0);
    QCOMPARE(finished.size(), 1);
    // A Stop with no run under way emits nothing, so the count stays at one.
    t.Stop();  // nothing running: no second end
    QCOMPARE(finished.size(), 1);
  }

  void savesThumbnailFilesAndReportsFailures() {
    WriteHalves(Path("photo.png"), 100, 50, Qt::green, Qt::black);
    TThumbnailer t(2);
    QSignalSpy saved(&t, &TThumbnailer::FileSaved);
    QSignalSpy finished(&t, &TThumbnailer::RunFinished);
    // Each pair is a source and the file to write. The second source does not exist.
    t.StartSave({{Path("photo.png"), Path("thm_photo.bmp")}, {Path("missing.png"), Path("thm_missing.bmp")}}, 80,
                kThumbListBackground);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(saved.size(), 2);
    QMap<int, QString> errors;
    // Argument 1 of FileSaved is the pair's index and argument 2 its error text, which is empty on
    // success.
    for (const auto& s : saved) errors[s[1].toInt()] = s[2].toString();
    QVERIFY(errors[0].isEmpty());
    QVERIFY(!errors[1].isEmpty());
    QVERIFY(!QFile::exists(Path("thm_missing.bmp")));
    const QImage thumb(Path("thm_photo.bmp"));
    // The 100 x 50 picture fitted into 80 x 80 is 80 x 40 at the top: (0, 0) is green and row 40
    // is background.
    QCOMPARE(thumb.size(), QSize(80, 80));
    QCOMPARE(thumb.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(thumb.pixelColor(40, 40), Bg());
  }
};

VISTAMO_GUI_TEST_MAIN(TestThumbnailer)
#include "tst_thumbnailer.moc"
