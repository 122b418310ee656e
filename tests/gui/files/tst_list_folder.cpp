// Listing a folder: which files, in which groups, with which texts; the
// image mask from the type flags; failures that still leave a sound list.
#include <QDateTime>
#include <QLocale>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_list_view.h"
#include "files/image_types.h"
#include "files/list_folder.h"
#include "gui_test_main.h"
#include "platform/paths.h"
#include "platform/status_panels.h"

namespace {

using Names = std::set<QString>;

// Writes `size` bytes of 'x'. The file is closed when the QFile goes out of scope.
void MakeFile(const QString& path, qint64 size) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(size, 'x'));
}

// Uses a set so the comparison ignores order. The size check after it catches duplicates that the
// set would hide.
Names NamesOf(const std::vector<TFileItem>& items) {
  Names names;
  for (const TFileItem& item : items) names.insert(item.caption);
  return names;
}

}  // namespace

class TestListFolder : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  QString File(const QString& name) const { return fDir.filePath(name); }

 private slots:
  // The fixture covers case and spelling variants of extensions, non-pictures, a hidden file, a
  // folder and a FIFO with picture names, a link to a real file and a dangling link.
  void initTestCase() {
    QVERIFY(fDir.isValid());
    MakeFile(File("a.JPG"), 1);
    MakeFile(File("b.jpeg"), 1025);
    MakeFile(File("c.jpg"), 0);
    MakeFile(File("d.png"), 1024);
    MakeFile(File("e.Gif"), 10);
    MakeFile(File("f.tiff"), 10);
    MakeFile(File("g.tif"), 10);
    MakeFile(File("h.avi"), 10);
    MakeFile(File("README"), 10);
    MakeFile(File("notes.txt"), 10);
    MakeFile(File("x.jpg.bak"), 10);
    MakeFile(File(".hidden.jpg"), 10);
    QVERIFY(QDir(fDir.path()).mkdir("sub.jpg"));
    QVERIFY(QDir(fDir.path()).mkdir(".cache"));
    QCOMPARE(::mkfifo(QFile::encodeName(File("pipe.jpg")).constData(), 0600), 0);
    QVERIFY(QFile::link(File("d.png"), File("link.png")));
    // gone.bmp points at a target that is never created, so the link dangles.
    QVERIFY(QFile::link(File("nowhere.bmp"), File("gone.bmp")));
  }

  // The ten flags map in order to jpg, gif, bmp, ico, wmf, avi, pcx, png, tga and tif. Each '1'
  // adds "*.ext;".
  void maskFromTypeFlags_data() {
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("mask");
    QTest::newRow("all") << "1111111111"
                         << "*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.avi;*.pcx;*.png;*.tga;*.tif;";
    QTest::newRow("none") << "0000000000" << "";
    QTest::newRow("first three") << "1110000000" << "*.jpg;*.gif;*.bmp;";
    // The '1's sit at positions 6 and 10, which give avi and tif.
    QTest::newRow("avi and tif") << "0000010001" << "*.avi;*.tif;";
    QTest::newRow("short text") << "01" << "*.gif;";
    // Any character other than '1' counts as off. A shorter text only covers the leading types.
    QTest::newRow("other letters") << "1x1y000000" << "*.jpg;*.bmp;";
  }
  void maskFromTypeFlags() {
    QFETCH(QString, flags);
    QFETCH(QString, mask);
    QCOMPARE(ImageMaskFromFileTypes(flags), mask);
  }

  // Only regular, visible files that match; a FIFO, folders, hidden files and
  // dangling links never appear (and the FIFO does not block the listing).
  void whichFilesAreListed_data() {
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("allFiles");
    QTest::addColumn<QStringList>("expected");
    // link.png is listed because it leads to a regular file. jpeg and tiff match the jpg and tif
    // flags. x.jpg.bak, .hidden.jpg, sub.jpg, pipe.jpg and gone.bmp are left out.
    QTest::newRow("every type") << "1111111111" << false
                                << QStringList{"a.JPG", "b.jpeg", "c.jpg", "e.Gif", "h.avi", "d.png", "link.png",
                                               "f.tiff", "g.tif"};
    QTest::newRow("jpg only") << "1000000000" << false << QStringList{"a.JPG", "b.jpeg", "c.jpg"};
    QTest::newRow("tif only") << "0000000001" << false << QStringList{"f.tiff", "g.tif"};
    QTest::newRow("nothing") << "0000000000" << false << QStringList{};
    // With allFiles set, the mask is ignored: even with every flag off, every regular visible file
    // is listed.
    QTest::newRow("all files") << "0000000000" << true
                               << QStringList{"a.JPG", "b.jpeg", "c.jpg", "d.png", "e.Gif", "f.tiff", "g.tif",
                                              "h.avi", "README", "notes.txt", "x.jpg.bak", "link.png"};
  }
  void whichFilesAreListed() {
    QFETCH(QString, flags);
    QFETCH(bool, allFiles);
    QFETCH(QStringList, expected);
    const std::vector<TFileItem> items = ReadFolderItems(fDir.path(), ImageMaskFromFileTypes(flags), allFiles);
    QCOMPARE(NamesOf(items), Names(expected.begin(), expected.end()));
    QCOMPARE(items.size(), std::size_t(expected.size()));
  }

  // Items come grouped by type in flag order (jpg, gif, avi, png, tif). Comparing only the first
  // two letters of each type makes neighbours such as JPG and JPE count as one group.
  void itemsArriveGroupedByTypeInFlagOrder() {
    const std::vector<TFileItem> items = ReadFolderItems(fDir.path(), ImageMaskFromFileTypes("1111111111"), false);
    QStringList types;
    for (const TFileItem& item : items)
      if (types.isEmpty() || types.back() != item.type.left(2)) types << item.type.left(2);
    // JPG and JPE share the jpg group; TIF the tif group.
    QCOMPARE(types, (QStringList{"JP", "GI", "AV", "PN", "TI"}));
  }

  // The size text is bytes / 1024 + 1, so 1 gives 1, 1025 gives 2, 0 gives 1 and 1024 gives 2. The
  // type is the first three letters of the extension in upper case.
  void itemTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("type");
    QTest::newRow("1 byte") << "a.JPG" << "1" << "JPG";
    QTest::newRow("1025 bytes, four-letter extension") << "b.jpeg" << "2" << "JPE";
    QTest::newRow("empty") << "c.jpg" << "1" << "JPG";
    QTest::newRow("1024 bytes") << "d.png" << "2" << "PNG";
    QTest::newRow("mixed case") << "e.Gif" << "1" << "GIF";
    QTest::newRow("no extension") << "README" << "1" << "";
  }
  void itemTexts() {
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, type);
    TFileListView list;
    // Passes no status bar and an empty mask with allFiles set, so README and the other
    // non-pictures are listed.
    ListFolder(&list, fDir.path(), nullptr, QString(), true);
    int row = -1;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Caption(i) == name) row = i;
    QVERIFY(row >= 0);
    QCOMPARE(list.Text(row, 0), name);
    QCOMPARE(list.Text(row, 1), size);
    QCOMPARE(list.Text(row, 2), type);
  }

  // Sets a known time on a.JPG and reads the date text back under two locales.
  void modifiedTextFollowsTheLocale() {
    const QDateTime when(QDate(2024, 1, 2), QTime(15, 4, 5));
    QFile f(File("a.JPG"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    TFileListView list;
    ListFolder(&list, fDir.path(), nullptr, ImageMaskFromFileTypes("1000000000"), false);
    int row = -1;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Caption(i) == "a.JPG") row = i;
    QVERIFY(row >= 0);
    const QLocale saved;
    // The locale changes after the listing and the text still follows it, so the date text is
    // built when it is read, not when the folder is listed.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(list.Text(row, 3), QStringLiteral("02.01.24 15:04:05"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QString us = list.Text(row, 3);
    // Some locale data put U+202F before PM. Replacing it lets one expected text match either
    // form.
    us.replace(QChar(0x202F), QLatin1Char(' '));  // some locale data use a narrow space before PM
    QCOMPARE(us, QStringLiteral("1/2/24 3:04:05 PM"));
    QLocale::setDefault(saved);
  }

  // The column fits the date and the time of the locale, PM included.
  void modifiedColumnFitsItsText_data() {
    // The sample time, 30 November at 22:59:59, has two-digit fields everywhere and a PM time,
    // giving the widest text in each locale.
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
  }
  void modifiedColumnFitsItsText() {
    QFETCH(QLocale, locale);
    const QLocale saved;
    QLocale::setDefault(locale);
    TFileListView list;
    const QFontMetrics metrics = list.fontMetrics();
    const QString text = ModifiedText(QDateTime(QDate(2024, 11, 30), QTime(22, 59, 59)).toSecsSinceEpoch());
    const int width = TFileListView::ModifiedColumnWidth(metrics);
    // The locale is restored before the check, because a failing QVERIFY2 returns at once and
    // would otherwise leave the locale changed for later tests.
    QLocale::setDefault(saved);
    QVERIFY2(width >= metrics.horizontalAdvance(text) + 12, qPrintable(text));
  }

  // A name that is not UTF-8 (written on a Latin-1 system) keeps its bytes:
  // its size and date are read and it opens under its own name.
  void nameThatIsNotUtf8KeepsItsBytes() {
    // The byte 0xE9 on its own is not valid UTF-8, so the name is built from raw bytes instead of
    // a QString.
    const QByteArray bytes = QFile::encodeName(fDir.path()) + "/caf\xe9.jpg";
    {
      // POSIX open creates the file under exactly these bytes, without any conversion from a
      // QString.
      const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      QVERIFY(fd >= 0);
      QCOMPARE(::write(fd, QByteArray(5000, 'x').constData(), 5000), 5000);
      // The access time is left alone (UTIME_OMIT) and the modification time is set to 1700000000.
      struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
      QCOMPARE(::futimens(fd, times), 0);
      ::close(fd);
    }
    TFileListView list;
    ListFolder(&list, fDir.path(), nullptr, ImageMaskFromFileTypes("1000000000"), false);
    int row = -1;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Text(i, 0) == QStringLiteral("caf\uFFFD.jpg")) row = i;
    QVERIFY(row >= 0);
    QCOMPARE(list.Text(row, 1), QStringLiteral("5"));
    QCOMPARE(list.Item(row).modified, 1700000000);
    const QString path = IncludeBackslash(fDir.path()) + list.Caption(row);
    QCOMPARE(EncodeFileName(path), bytes);
    QCOMPARE(RegularFileSize(path), 5000);
    // Removing the file keeps it out of later tests, such as the "9 files" count.
    QVERIFY(::unlink(bytes.constData()) == 0);
  }

  // Time-zone fields are dropped from the format together with their separating space. A 't'
  // inside quotes is literal text and stays.
  void timeZoneFieldsAreLeftOut_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("us") << "h:mm:ss AP t" << "h:mm:ss AP";
    QTest::newRow("de") << "HH:mm:ss t" << "HH:mm:ss";
    QTest::newRow("zone first") << "t HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("quoted t kept") << "HH'th' mm" << "HH'th' mm";
    QTest::newRow("none") << "HH:mm:ss" << "HH:mm:ss";
  }
  void timeZoneFieldsAreLeftOut() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(TimeFormatWithoutZone(format), expected);
  }

  void countGoesToPanelTwo() {
    TFileListView list;
    TStatusPanels bar;
    // Five panels are added so that panel 2, which receives the count, exists.
    for (int i = 0; i < 5; ++i) bar.AddTextPanel(50);
    ListFolder(&list, fDir.path(), &bar, ImageMaskFromFileTypes("1111111111"), false);
    // Nine files match the full mask, the same nine as the "every type" row.
    QCOMPARE(bar.PanelText(2), QStringLiteral("9 files"));
    // An empty result still writes the count, as "0 files".
    ListFolder(&list, fDir.path(), &bar, ImageMaskFromFileTypes("0000000000"), false);
    QCOMPARE(list.Count(), 0);
    QCOMPARE(bar.PanelText(2), QStringLiteral("0 files"));
  }

  // A folder that cannot be read: the error reaches the caller, and the list
  // and the count are updated first (emptied), the cursor restored.
  void unreadableFolderEmptiesListAndRaises() {
    TFileListView list;
    TStatusPanels bar;
    for (int i = 0; i < 5; ++i) bar.AddTextPanel(50);
    ListFolder(&list, fDir.path(), &bar, ImageMaskFromFileTypes("1111111111"), false);
    QVERIFY(list.Count() > 0);
    // The three cases are a missing folder, a path that names a file, and an empty path. Each must
    // throw EListFolder only after emptying the list, writing the count and restoring the cursor.
    for (const QString& folder : {fDir.filePath("missing"), File("c.jpg"), QString()}) {
      QVERIFY_THROWS_EXCEPTION(EListFolder,
                               ListFolder(&list, folder, &bar, ImageMaskFromFileTypes("1111111111"), false));
      QCOMPARE(list.Count(), 0);
      QCOMPARE(bar.PanelText(2), QStringLiteral("0 files"));
      QVERIFY(!QGuiApplication::overrideCursor());
    }
  }

  // Sizes and times are read when a row is shown or sorted on; a file that
  // went away in between shows as empty instead of failing.
  void fileGoneBeforeItIsShown() {
    QTemporaryDir dir;
    for (const char* name : {"keep.jpg", "gone.jpg"}) {
      QFile f(dir.filePath(QString::fromLatin1(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(5000, 'x'));
    }
    TFileListView list;
    // The single flag "1" gives the mask "*.jpg;", which lists both files.
    ListFolder(&list, dir.path(), nullptr, ImageMaskFromFileTypes("1"), false);
    QCOMPARE(list.Count(), 2);
    QVERIFY(QFile::remove(dir.filePath("gone.jpg")));
    // Sorting by size reads the size of the removed file only now. It counts as zero and sorts
    // below keep.jpg.
    list.AlphaSort(1, false);
    QCOMPARE(list.Caption(0), QStringLiteral("keep.jpg"));
    QCOMPARE(list.Text(0, 1), QStringLiteral("5"));
    // A size of zero prints as "1" under the KB rule, the same as an empty file.
    QCOMPARE(list.Text(1, 1), QStringLiteral("1"));
  }

  void wildcardPatternsOfOtherMasks() {
    // "?" matches one character and "*" any run, so "?.t*" takes f.tiff and g.tif, and "READ*"
    // takes README.
    const std::vector<TFileItem> items = ReadFolderItems(fDir.path(), QStringLiteral("?.t*;READ*;"), false);
    QCOMPARE(NamesOf(items), (Names{"f.tiff", "g.tif", "README"}));
  }
};

VISTAMO_GUI_TEST_MAIN(TestListFolder)
#include "tst_list_folder.moc"
