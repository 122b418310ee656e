// The file dialogs' decisions as plain functions: filters in Qt's form, the
// extension of a type, the type of a name, the name after a type change, the
// preview's size and place and the information lines.
#include "engine/file_format.h"
#include "gui_test_main.h"
#include "view/dialogs/pg_open_dialog_names.h"
#include "view/dialogs/preview_rules.h"

namespace {

// A save list with a closing "|" and no all-files entry. Types 1 to 3 are BMP, PNG and TGA.
const QString kSave = QStringLiteral("BMP - Bitmap|*.bmp|PNG - Portable Network Graphics|*.png|TGA - Truevision Targa|*.tga|");
// An open list with a combined entry of "; "-separated patterns first and an all-files "*.*" entry
// last.
const QString kOpen = QStringLiteral("Image files|*.bmp; *.png|BMP - Bitmap|*.bmp|PNG - Portable Network Graphics|*.png|All files|*.*");

}  // namespace

class TestPGOpenDialogRules : public QObject {
  Q_OBJECT
 private slots:
  void nameFilters() {
    // Each label and pattern pair becomes "label (patterns)". "; " turns into a space and "*.*"
    // into "*".
    QCOMPARE(NameFilters(kOpen), (QStringList{QStringLiteral("Image files (*.bmp *.png)"),
                                              QStringLiteral("BMP - Bitmap (*.bmp)"),
                                              QStringLiteral("PNG - Portable Network Graphics (*.png)"),
                                              QStringLiteral("All files (*)")}));
    QCOMPARE(NameFilters(kSave).size(), 3);  // the closing "|" adds nothing
    // An empty string gives no filters.
    QCOMPARE(NameFilters(QString()), QStringList());

    // The engine's own lists: every listed reader or writer is one entry.
    const QStringList open = NameFilters(QString::fromStdString(OpenFilterString()));
    int readers = 0, writers = 0;
    for (const auto& r : FileFormatReaders()) readers += r->InFilter;
    for (const auto& w : FileFormatWriters()) writers += w->InFilter;
    // The open list adds the combined image entry and All files to one entry per listed reader.
    QCOMPARE(open.size(), readers + 2);
    QVERIFY(open.first().startsWith(QStringLiteral("Image files (*.avif *.bmp *.dib ")));
    QCOMPARE(open.last(), QStringLiteral("All files (*)"));
    const QStringList save = NameFilters(QString::fromStdString(SaveFilterString()));
    QCOMPARE(save.size(), writers);
    QVERIFY(save.contains(QStringLiteral("PNG - Portable Network Graphics (*.png)")));
    // *.dib appears only among the readers, so it is absent from the save list.
    QVERIFY(!save.join(QString()).contains(QStringLiteral("*.dib")));
  }

  void typeExtensions() {
    // Filter indexes count from 1. Index 0 and indexes past the last type give an empty extension.
    QCOMPARE(FilterExtension(kSave, 1), QStringLiteral("bmp"));
    QCOMPARE(FilterExtension(kSave, 3), QStringLiteral("tga"));
    QCOMPARE(FilterExtension(kSave, 0), QString());
    QCOMPARE(FilterExtension(kSave, 4), QString());
    QCOMPARE(FilterExtension(kOpen, 4), QString());  // "*.*" names no extension
    QCOMPARE(FilterIndexOf(kSave, QStringLiteral("TGA - Truevision Targa (*.tga)")), 3);
    // The label alone also matches. An unknown label gives 0.
    QCOMPARE(FilterIndexOf(kSave, QStringLiteral("TGA - Truevision Targa")), 3);  // as a dialog hiding the patterns says it
    QCOMPARE(FilterIndexOf(kSave, QStringLiteral("GIF")), 0);
    // The match is on the file's own extension, ignoring case and the folder part. No extension, a
    // dot only in the folder, or an unlisted type all give 0.
    QCOMPARE(FilterIndexForName(kSave, QStringLiteral("/x/picture.PNG")), 2);
    QCOMPARE(FilterIndexForName(kSave, QStringLiteral("picture.tga")), 3);
    QCOMPARE(FilterIndexForName(kSave, QStringLiteral("picture")), 0);
    QCOMPARE(FilterIndexForName(kSave, QStringLiteral("/x.png/picture")), 0);
    QCOMPARE(FilterIndexForName(kSave, QStringLiteral("picture.gif")), 0);
    const QString engine = QString::fromStdString(SaveFilterString());
    // The engine's save list maps a .jpg name to a type whose extension is jpg.
    QCOMPARE(FilterExtension(engine, FilterIndexForName(engine, QStringLiteral("a.jpg"))), QStringLiteral("jpg"));
  }

  void nameAfterTypeChange_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");
    // The third argument, /f, is the folder the dialog shows. Names in it come back bare, while
    // names elsewhere keep their full path, even /f/x.d below /f.
    QTest::newRow("replaces") << "/f/picture.png" << false << "tga" << "picture.tga";
    QTest::newRow("adds") << "/f/picture" << false << "tga" << "picture.tga";
    QTest::newRow("empty extension") << "/f/picture." << false << "bmp" << "picture.bmp";
    QTest::newRow("last dot only") << "/f/a.b.png" << false << "tga" << "a.b.tga";
    QTest::newRow("dot in the folder") << "/f/x.d/picture" << false << "png" << "/f/x.d/picture.png";
    QTest::newRow("other folder keeps it") << "/g/picture.png" << false << "tga" << "/g/picture.tga";
    // An empty result stands for a folder or for a type with no extension.
    QTest::newRow("folder") << "/f/sub" << true << "tga" << "";
    QTest::newRow("type without extension") << "/f/picture.png" << false << "" << "";
  }
  void nameAfterTypeChange() {
    QFETCH(QString, path);
    QFETCH(bool, isFolder);
    QFETCH(QString, extension);
    QFETCH(QString, name);
    // The folder flag is passed in rather than looked up, so these paths need not exist.
    QCOMPARE(NameForNewType(path, isFolder, QStringLiteral("/f"), extension), name);
  }

  void defaultExtension() {
    // An extension is added only when the name's last part has none. A trailing dot is completed,
    // and an empty default changes nothing.
    QCOMPARE(WithDefaultExtension(QStringLiteral("/f/picture"), QStringLiteral("png")), QStringLiteral("/f/picture.png"));
    QCOMPARE(WithDefaultExtension(QStringLiteral("/f/picture.tga"), QStringLiteral("png")), QStringLiteral("/f/picture.tga"));
    QCOMPARE(WithDefaultExtension(QStringLiteral("/f.d/picture"), QStringLiteral("png")), QStringLiteral("/f.d/picture.png"));
    QCOMPARE(WithDefaultExtension(QStringLiteral("/f/picture."), QStringLiteral("png")), QStringLiteral("/f/picture.png"));
    QCOMPARE(WithDefaultExtension(QStringLiteral("/f/picture"), QString()), QStringLiteral("/f/picture"));
  }

  void previewSize_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("size");
    // Pictures that already fit the box keep their size.
    QTest::newRow("fits") << QSize(100, 50) << QSize(136, 136) << QSize(100, 50);
    QTest::newRow("exactly the box") << QSize(136, 136) << QSize(136, 136) << QSize(136, 136);
    // 4000 x 3000 in 136 x 136 scales by 136 / 4000 = 0.034 to 136 x 102, keeping the aspect
    // ratio.
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QSize(136, 136) << QSize(136, 102);
    QTest::newRow("3000 x 4000") << QSize(3000, 4000) << QSize(136, 136) << QSize(102, 136);
    // The tighter side sets the scale: 200 x 100 in 150 x 60 scales by 60 / 100 = 0.6 to 120 x 60.
    QTest::newRow("wide box") << QSize(200, 100) << QSize(150, 60) << QSize(120, 60);
    // A side scaled below one pixel is kept at 1, so 10 x 0.01 = 0.1 becomes 1.
    QTest::newRow("a line stays a pixel high") << QSize(10000, 10) << QSize(100, 100) << QSize(100, 1);
    QTest::newRow("a column stays a pixel wide") << QSize(10, 10000) << QSize(100, 100) << QSize(1, 100);
    // 50 x 300 scales by 100 / 300, and 50 / 3 = 16.7 is rounded down to 16.
    QTest::newRow("taller than the box only") << QSize(50, 300) << QSize(100, 100) << QSize(16, 100);
  }
  void previewSize() {
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QSize, size);
    QCOMPARE(PreviewFitSize(picture, box), size);
  }

  void previewPlacement() {
    // Centred in the box: x = 2 + (136 - 100) / 2 = 20 and y = 2 + (136 - 50) / 2 = 45. A larger
    // picture is fitted first, so 400 x 300 becomes 136 x 102 at y = 2 + 17 = 19.
    QCOMPARE(PreviewPlacement(QSize(100, 50), QRect(2, 2, 136, 136)), QRect(20, 45, 100, 50));
    QCOMPARE(PreviewPlacement(QSize(400, 300), QRect(2, 2, 136, 136)), QRect(2, 19, 136, 102));
  }

  void informationLines() {
    TPreviewFileInfo info;
    // A default info is not valid, and invalid info gives no lines at all.
    QCOMPARE(PreviewInfoLines(info), QStringList());  // not valid: nothing
    info.valid = true;
    info.formatName = "PNG - Portable Network Graphics";
    info.info.ExtraText = "Interlaced";
    info.info.Width = 640;
    info.info.Height = 480;
    info.info.ColorsText = "16.7M";
    info.info.BitsPerPixel = 24;
    info.info.ImageCount = 1;
    // The lines are the format, the extra text and "WxHxColours N bit".
    QCOMPARE(PreviewInfoLines(info), (QStringList{QStringLiteral("PNG - Portable Network Graphics"),
                                                  QStringLiteral("Interlaced"), QStringLiteral("640x480x16.7M 24 bit")}));
    // A subformat is inserted as the second line, and more than one image adds the count to the
    // last line.
    info.info.SubformatText = "89a";
    info.info.ImageCount = 3;
    const QStringList lines = PreviewInfoLines(info);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], QStringLiteral("89a"));
    QCOMPARE(lines[3], QStringLiteral("640x480x16.7M 24 bit, 3"));
  }
};

VISTAMO_GUI_TEST_MAIN(TestPGOpenDialogRules)
#include "tst_pg_open_dialog_rules.moc"
