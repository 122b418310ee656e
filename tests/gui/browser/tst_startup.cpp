// The browser's start: stored settings (and what happens to bad ones), the
// command-line rule, the window's layout, and what closing stores.
#include <QHeaderView>
#include <QMenuBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>

#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "browser/image_pane.h"
#include "browser/main_window.h"
#include "browser/window_layout.h"
#include "gui_test_main.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"

namespace {

// The files are empty because only their names matter to the listing and the type mask.
void MakeFiles(const QTemporaryDir& dir, const QStringList& names) {
  for (const QString& name : names) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
}

// "<absent>" marks a setting that was never written, so tests can prove that closing did not store
// a value.
QString Stored(const char* name) { return ReadSetting(SettingsKey, QString::fromLatin1(name), QStringLiteral("<absent>")); }
void Store(const char* name, const QString& text) { WriteSetting(SettingsKey, QString::fromLatin1(name), text); }

}  // namespace

// fPictures holds one.jpg, two.png and three.gif, and fOther holds x.bmp. Both are made once in
// initTestCase and shared by every test. Stored settings are cleared before each test.
class TestStartup : public QObject {
  Q_OBJECT
  QTemporaryDir fPictures, fOther;

 private slots:
  void initTestCase() {
    MakeFiles(fPictures, {"one.jpg", "two.png", "three.gif"});
    MakeFiles(fOther, {"x.bmp"});
  }
  void init() { QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear(); }

  // The home folder is created first, because it is the starting folder on a first run. The
  // defaults checked are a 620 x 460 window at (0, 0), splitter sizes 180 and 120, 4 seconds, no
  // pane colour, delete mode 0 and confirmation on.
  void firstRunUsesTheDefaults() {
    QVERIFY(QDir().mkpath(QDir::homePath()));
    MakeFiles(fPictures, {});
    TForm1 w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Vistamo 7.75 by Corvane Software"));
    QCOMPARE(w.size(), QSize(620, 460));
    QCOMPARE(w.pos(), QPoint(0, 0));
    QCOMPARE(w.Splitter1->sizes().front(), 180);
    QCOMPARE(w.Splitter2->sizes().front(), 120);
    QCOMPARE(w.Seconds->text(), QStringLiteral("4"));
    QVERIFY(!w.PaneColor().isValid());
    QCOMPARE(w.DeleteMode, 0);
    QVERIFY(w.ConfirmDeletions);
    // The home folder stands in for the first drive.
    QCOMPARE(w.TreeFolder(), QDir::homePath());
  }

  // 0x030201 is stored as a decimal number. Red is read from the low byte, giving QColor(1, 2, 3),
  // and the colour also reaches RightMain's palette. The stored Directory is listed, which gives
  // the one BMP in fOther.
  void storedValuesAreUsed() {
    Store("Left", "30");
    Store("Top", "40");
    Store("Width", "700");
    Store("Height", "500");
    Store("LeftWidth", "250");
    Store("LeftHeight", "90");
    Store("Seconds", "12");
    Store("BG Color", QString::number(0x030201));  // red in the low byte
    Store("Deletions", "1");
    Store("Confirm Deletions", "0");
    Store("Directory", fOther.path());
    TForm1 w;
    w.show();
    QCOMPARE(w.pos(), QPoint(30, 40));
    QCOMPARE(w.size(), QSize(700, 500));
    QCOMPARE(w.Splitter1->sizes().front(), 250);
    QCOMPARE(w.Splitter2->sizes().front(), 90);
    QCOMPARE(w.Seconds->value(), 12);
    QCOMPARE(w.PaneColor(), QColor(1, 2, 3));
    QCOMPARE(w.RightMain->palette().color(QPalette::Window), QColor(1, 2, 3));
    QCOMPARE(w.DeleteMode, 1);
    QVERIFY(!w.ConfirmDeletions);
    QCOMPARE(w.TreeFolder(), fOther.path());
    QCOMPARE(w.SLV1->Count(), 1);
  }

  // Numbers that do not read fall back to their defaults; numbers that do
  // are kept within 1..60 seconds and a colour number.
  void badNumbersFallBackOrAreLimited_data() {
    // Values are stored in the order Left, Top, Width, Height, Seconds, BG Color. Only whole
    // numbers are read: "1e3", "1.5", "620.0" and "4,5" all fall back to the defaults. Seconds 600
    // is limited to 60 and 0 to 1. A BG Color of -7 or of 16777216, one past 0xFFFFFF, leaves no
    // pane colour.
    QTest::addColumn<QStringList>("values");  // Left, Top, Width, Height, Seconds, BG Color
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("seconds");
    QTest::newRow("words") << QStringList{"left", "1e3", "wide", "", "four", "red"} << QRect(0, 0, 620, 460) << 4;
    QTest::newRow("fractions") << QStringList{"1.5", "2.5", "620.0", "4,5", "2.0", "0.5"} << QRect(0, 0, 620, 460)
                               << 4;
    QTest::newRow("seconds above") << QStringList{"10", "20", "600", "400", "600", "-7"} << QRect(10, 20, 600, 400)
                                   << 60;
    QTest::newRow("seconds below") << QStringList{"10", "20", "600", "400", "0", "16777216"}
                                   << QRect(10, 20, 600, 400) << 1;
  }
  void badNumbersFallBackOrAreLimited() {
    QFETCH(QStringList, values);
    QFETCH(QRect, geometry);
    QFETCH(int, seconds);
    const char* names[] = {"Left", "Top", "Width", "Height", "Seconds", "BG Color"};
    for (int i = 0; i < 6; ++i) Store(names[i], values[i]);
    TForm1 w;
    w.show();
    QCOMPARE(QRect(w.pos(), w.size()), geometry);
    QCOMPARE(w.Seconds->value(), seconds);
    QVERIFY(!w.PaneColor().isValid());
  }

  // A window stored larger than the screen or beyond its edges comes back
  // whole on the screen (offscreen: one 800 x 600 screen).
  void geometryIsKeptOnTheScreen_data() {
    QTest::addColumn<QStringList>("values");  // Left, Top, Width, Height
    QTest::newRow("far right and down") << QStringList{"5000", "4000", "620", "460"};
    QTest::newRow("far left and up") << QStringList{"-5000", "-4000", "620", "460"};
    QTest::newRow("huge") << QStringList{"0", "0", "90000", "90000"};
    QTest::newRow("tiny") << QStringList{"790", "590", "1", "1"};
  }
  // Only containment in the available screen area is checked, not an exact place. The QVERIFY2
  // text prints the window's actual x, y, width and height on failure.
  void geometryIsKeptOnTheScreen() {
    QFETCH(QStringList, values);
    const char* names[] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) Store(names[i], values[i]);
    TForm1 w;
    w.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    QVERIFY2(screen.contains(QRect(w.pos(), w.size())), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(w.x()).arg(w.y())
                                                                        .arg(w.width()).arg(w.height())));
  }

  // Closing emits Closed once and writes the window's place, the splitter sizes, the seconds and
  // the listed folder. BG Color stays unwritten because no colour was chosen in this run.
  void closingStoresTheWindow() {
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(fPictures.path()));
    w.move(25, 35);
    w.resize(640, 480);
    w.Splitter1->setSizes({200, 437});
    w.Splitter2->setSizes({150, 200});
    w.Seconds->setValue(9);
    QSignalSpy closed(&w, &TForm1::Closed);
    w.close();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(Stored("Left"), QStringLiteral("25"));
    QCOMPARE(Stored("Top"), QStringLiteral("35"));
    QCOMPARE(Stored("Width"), QStringLiteral("640"));
    QCOMPARE(Stored("Height"), QStringLiteral("480"));
    QCOMPARE(Stored("LeftWidth"), QStringLiteral("200"));
    QCOMPARE(Stored("LeftHeight"), QStringLiteral("150"));
    QCOMPARE(Stored("Seconds"), QStringLiteral("9"));
    QCOMPARE(Stored("Directory"), fPictures.path());
    QCOMPARE(Stored("BG Color"), QStringLiteral("<absent>"));
  }

  // Quit while maximised: the normal place is stored (not the maximised
  // one, nor one a frame lower), the next start is maximised again over it,
  // the panels stay inside the window, and round after round nothing moves.
  void maximisedQuitComesBackMaximised() {
    // The QTRY waits are needed because moving, resizing and maximising take effect asynchronously
    // through the window system. The splitter is made very wide while maximised, so the restore
    // rounds also check that the pane keeps at least a fifth of the width. Two restart rounds must
    // leave the stored values exactly as they were. Going back to normal must then restore the
    // stored rectangle and store Maximized as 0.
    const QRect normal(40, 50, 700, 500);
    {
      TForm1 w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      w.move(normal.topLeft());
      w.resize(normal.size());
      QTRY_COMPARE(QRect(w.pos(), w.size()), normal);
      w.showMaximized();
      QTRY_VERIFY(w.isMaximized());
      // A wide tree in the big window.
      w.Splitter1->setSizes({w.width() - 100, 97});
      w.close();
    }
    const QStringList stored{Stored("Left"), Stored("Top"), Stored("Width"), Stored("Height"), Stored("Maximized")};
    QCOMPARE(stored, (QStringList{"40", "50", "700", "500", "1"}));
    for (int round = 0; round < 2; ++round) {
      TForm1 w;
      w.show();
      QTRY_VERIFY(w.isMaximized());
      QTRY_VERIFY(w.width() > normal.width());
      QVERIFY2(w.RightMain->width() >= w.width() / 5,
               qPrintable(QStringLiteral("pane %1 of %2").arg(w.RightMain->width()).arg(w.width())));
      w.close();
      QCOMPARE((QStringList{Stored("Left"), Stored("Top"), Stored("Width"), Stored("Height"), Stored("Maximized")}),
               stored);
    }
    // Made normal again, the window takes its place, the panels inside it.
    TForm1 w;
    w.show();
    QTRY_VERIFY(w.isMaximized());
    w.showNormal();
    QTRY_COMPARE(QRect(w.pos(), w.size()), normal);
    QVERIFY(w.LeftMain->width() < w.width());
    QTRY_VERIFY(w.RightMain->width() > 0);
    w.close();
    QCOMPARE(Stored("Maximized"), QStringLiteral("0"));
  }

  // Stored panel sizes larger than the window leave the pane and the list room.
  void panelsStayInsideTheWindow_data() {
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("leftWidth");
    QTest::addColumn<int>("leftHeight");
    QTest::addColumn<int>("wantWidth");
    QTest::addColumn<int>("wantHeight");
    // The last argument, 3, is passed the same way in every row. The rows give the limited left
    // width and height for each room and stored pair.
    QTest::newRow("as stored") << QSize(620, 460) << 180 << 120 << 180 << 120;
    QTest::newRow("wider than the window") << QSize(620, 460) << 1500 << 900 << 462 << 270;
    QTest::newRow("a tiny window") << QSize(50, 40) << 180 << 120 << 35 << 0;
  }
  void panelsStayInsideTheWindow() {
    QFETCH(QSize, room);
    QFETCH(int, leftWidth);
    QFETCH(int, leftHeight);
    QFETCH(int, wantWidth);
    QFETCH(int, wantHeight);
    const TPanelSizes sizes = PanelSizesWithin(room, leftWidth, leftHeight, 3);
    QCOMPARE(sizes.leftWidth, wantWidth);
    QCOMPARE(sizes.leftHeight, wantHeight);
  }

  // A stored colour read at start-up is left untouched when the window closes. Only a colour
  // chosen with ChoosePaneColor in this run is written, red in the low byte: 0x10, 0x20, 0x30
  // becomes 0x302010.
  void paneColorIsStoredOnlyWhenChosenInThisRun() {
    Store("BG Color", "255");
    {
      TForm1 w;
      w.show();
      w.close();
    }
    QCOMPARE(Stored("BG Color"), QStringLiteral("255"));
    {
      TForm1 w;
      w.show();
      w.ChoosePaneColor(QColor(0x10, 0x20, 0x30));
      QVERIFY(w.BackgroundColorChanged);
      w.close();
    }
    QCOMPARE(Stored("BG Color"), QString::number(0x302010));
  }

  // One parameter: its folder is listed and sorted and the file shown;
  // "Directory" is not read.
  void oneParameterShowsThatFile() {
    // The stored Directory points at fOther and must be ignored. The list sorts by name to
    // one.jpg, three.gif, two.png, so the given file is row 2. The load request is emitted during
    // show, after the spy is attached, and exactly once.
    Store("Directory", fOther.path());
    TForm1 w({fPictures.filePath("two.png")});
    QSignalSpy loads(&w, &TForm1::FileLoadRequested);
    w.show();
    QCOMPARE(w.TreeFolder(), fPictures.path());
    QCOMPARE(w.SLV1->Count(), 3);
    QCOMPARE(w.SLV1->Caption(0), QStringLiteral("one.jpg"));
    QCOMPARE(w.SLV1->Caption(2), QStringLiteral("two.png"));
    QCOMPARE(w.SB1->PanelText(2), QStringLiteral("3 files"));
    QCOMPARE(loads.size(), 1);
    QCOMPARE(w.FileToLoad(), fPictures.filePath("two.png"));
    // Selected, with the keyboard in the list on it: F8 and the file
    // commands act on it at once.
    QCOMPARE(w.SLV1->SelectedCount(), 1);
    QCOMPARE(w.SLV1->FirstSelectedRow(), 2);
    QCOMPARE(w.SLV1->FocusedRow(), 2);
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.SLV1));
    QCOMPARE(w.LastSelectedName, fPictures.filePath("two.png"));
  }

  void relativeParameterIsTakenFromTheCurrentFolder() {
    // The current folder is restored right after show. The window has already turned the relative
    // name into a full path by then, so the expected paths are under fPictures.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(fPictures.path()));
    TForm1 w({QStringLiteral("one.jpg")});
    w.show();
    QDir::setCurrent(saved);
    QCOMPARE(w.TreeFolder(), fPictures.path());
    QCOMPARE(w.FileToLoad(), fPictures.filePath("one.jpg"));
  }

  void folderParameterIsBrowsed() {
    TForm1 w({fOther.path()});
    w.show();
    QCOMPARE(w.TreeFolder(), fOther.path());
    QCOMPARE(w.SLV1->Count(), 1);
    QVERIFY(w.FileToLoad().isEmpty());
  }

  // With no parameters or with two, the command line is ignored: the stored folder is listed and
  // no file is queued for loading.
  void otherParameterCountsUseTheStoredFolder_data() {
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("two") << QStringList{fPictures.filePath("one.jpg"), fPictures.filePath("two.png")};
  }
  void otherParameterCountsUseTheStoredFolder() {
    QFETCH(QStringList, parameters);
    Store("Directory", fOther.path());
    TForm1 w(parameters);
    w.show();
    QCOMPARE(w.TreeFolder(), fOther.path());
    QCOMPARE(w.SLV1->Count(), 1);
    QVERIFY(w.FileToLoad().isEmpty());
  }

  // A stored folder that no longer exists leaves the tree without a folder and the list empty.
  // Closing must not overwrite the stored folder with a blank value.
  void missingStoredFolderLeavesTheListEmpty() {
    Store("Directory", fOther.filePath("gone"));
    {
      TForm1 w;
      w.show();
      QVERIFY(w.TreeFolder().isEmpty());
      QCOMPARE(w.SLV1->Count(), 0);
      w.close();
    }
    // Closed without a folder chosen: the stored one is kept, not blanked.
    QCOMPARE(Stored("Directory"), fOther.filePath("gone"));
  }

  // Only the eighth flag is set, so the mask is "*.png;" and only two.png is listed, even though
  // one.jpg was passed on the command line. Triggering "View All Files" twice turns it on, then
  // off, and the first column's caption follows.
  void fileTypesChooseTheMask() {
    Store("FileTypes", "0000000100");
    TForm1 w({fPictures.filePath("one.jpg")});
    w.show();
    QCOMPARE(w.ImageMask(), QStringLiteral("*.png;"));
    QCOMPARE(w.SLV1->Count(), 1);
    QCOMPARE(w.SLV1->Caption(0), QStringLiteral("two.png"));
    // "View All Files" lists everything and renames the first column.
    w.ViewAllFiles1->trigger();
    QCOMPARE(w.SLV1->Count(), 3);
    QCOMPARE(w.SLV1->ColumnCaption(0), QStringLiteral("Name (All)"));
    w.ViewAllFiles1->trigger();
    QCOMPARE(w.SLV1->Count(), 1);
    QCOMPARE(w.SLV1->ColumnCaption(0), QStringLiteral("Name (Images)"));
  }

  void layoutOfTheWindow() {
    TForm1 w;
    w.show();
    QStringList hints;
    // Separators are written as "|" and the seconds spin box as "seconds". Every other entry
    // contributes its tooltip, so the list captures both the order of the tool bar and its texts.
    for (QAction* a : w.ToolBar1->actions()) {
      if (a->isSeparator())
        hints << QStringLiteral("|");
      else if (qobject_cast<QSpinBox*>(w.ToolBar1->widgetForAction(a)))
        hints << QStringLiteral("seconds");
      else
        hints << a->toolTip();
    }
    QCOMPARE(hints, (QStringList{"Previous Image", "Next Image", "|", "seconds", "Run a Vistamo", "|", "VisMover",
                                 "Image Editor / Acquire Images from Twain Device", "VisAlbums", "VisConverter",
                                 "Search Engine", "Thumbnail Explorer", "ThumbVis Creator", "|",
                                 "Set Background Color", "Auto Zoom", "|", "Copy To Clipboard"}));
    QVERIFY(w.VistamoBtn->isCheckable());
    QVERIFY(w.AutoZoom->isCheckable());
    QCOMPARE(w.Seconds->minimum(), 1);
    QCOMPARE(w.Seconds->maximum(), 60);
    QVERIFY(!w.Seconds->wrapping());

    QStringList columns;
    for (int c = 0; c < 4; ++c) columns << w.SLV1->ColumnCaption(c);
    QCOMPARE(columns, (QStringList{"Name (Images)", "Size (KB)", "Type", "Modified"}));
    QCOMPARE(w.SLV1->columnWidth(0), 160);
    QCOMPARE(w.SLV1->columnWidth(1), 60);
    QVERIFY(w.SLV1->columnWidth(3) >= 120);  // wider where the locale's date and time need it
    // The alignment is masked to its horizontal part before the comparison, so any vertical flags
    // stored with it do not matter.
    for (int c = 1; c < 4; ++c)
      QCOMPARE(w.SLV1->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
               int(Qt::AlignRight));
    QCOMPARE(w.SLV1->Tag(), 1);
    QCOMPARE(w.SLV1->selectionMode(), QAbstractItemView::ExtendedSelection);

    QCOMPARE(w.SB1->PanelCount(), 5);
    const int widths[] = {25, 60, 80, 250, 50};
    for (int i = 0; i < 5; ++i) QCOMPARE(w.SB1->PanelWidth(i), widths[i]);

    QStringList menus;
    for (QAction* a : w.menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Bookmarks", "&Tools", "&Help"}));
  }

  // Entries that need a selection follow it; the others are always on
  // (entries whose windows are not built yet stay off).
  void listMenuFollowsTheSelection() {
    // The first action of the wallpaper submenu is enabled first, so that the submenu's state
    // depends only on the selection. Each PopupMenu1Popup call recomputes the entries. The file
    // given at start is the one selected item, which enables the submenu. No selection disables
    // it. A single item selected again enables it. Adding a second item disables it.
    TForm1 w({fPictures.filePath("one.jpg")});
    w.show();
    // With an entry of its own available, "Set As Wallpaper" needs one item.
    w.SetAsWallpaper1->actions().front()->setEnabled(true);
    w.PopupMenu1Popup();
    QVERIFY(w.RefreshList1->isEnabled());
    QVERIFY(w.ViewAllFiles1->isEnabled());
    QVERIFY(w.ZoomOut1->isEnabled());
    // The file given at the start is the one selected item.
    QVERIFY(w.SetAsWallpaper1->menuAction()->isEnabled());
    w.SLV1->SelectNone();
    w.PopupMenu1Popup();
    QVERIFY(!w.SetAsWallpaper1->menuAction()->isEnabled());
    w.SLV1->FocusAndSelect(0);
    w.PopupMenu1Popup();
    QVERIFY(w.SetAsWallpaper1->menuAction()->isEnabled());
    w.SLV1->SetSelected(1, true);
    w.PopupMenu1Popup();
    QVERIFY(!w.SetAsWallpaper1->menuAction()->isEnabled());
  }
};

VISTAMO_GUI_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
