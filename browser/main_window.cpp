/*
 * Builds the browser's main window and keeps it in step with the image pane. The constructor
 * creates the actions, then the menus and toolbar that hold them, then the splitter layout with
 * the folder tree, file list and pane, then the status bar, and only after all of these reads the
 * stored settings that size and fill them. Actions made through Pending stay disabled until
 * MakeAvailable releases them. Pane signals drive the LED, status panels, edit commands, stored
 * colour and slideshow timer. The first show picks the folder to list, and closing stops loads and
 * playback before the settings are written back.
 */
#include "browser/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "browser/about_box.h"
#include "browser/bookmark_editor.h"
#include "browser/preferences.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "browser/help_window.h"
#include "browser/image_pane.h"
#include "platform/avi_player.h"
#include "view/pg_image.h"
#include "files/image_types.h"
#include "files/list_drag.h"
#include "files/list_folder.h"
#include "browser/window_layout.h"
#include "browser/toolbar_icons.h"
#include "platform/guard.h"
#include "platform/led.h"
#include "platform/macro_text.h"
#include "platform/menu_state.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"

namespace {
// The browser whose tree answers for list drags of tag 1 (the newest one).
TForm1* gListFolderOwner = nullptr;

const QString kVersionText = QStringLiteral(VISTAMO_VERSION_TEXT);

// "BG Color" holds a colour number with red in the low byte.
int ColorNumber(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }
// Reverses ColorNumber: 0x0080FF gives red 255, green 128, blue 0; ReadSettings checks that the
// number lies in 0..0xFFFFFF before calling this.
QColor ColorOfNumber(int n) { return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF); }
}  // namespace

TForm1::TForm1(const QStringList& parameters, QWidget* parent) : QMainWindow(parent), fParameters(parameters) {
  setAcceptDrops(true);
  setWindowTitle(kVersionText + QStringLiteral(" by Corvane Software"));
  SortColumn = 0;
  SortAscending = true;
  // Actions come first because CreateMenus and CreateToolBar add them, and CreateLayout must run
  // before CreateStatusBar because ConnectPane there connects to RightMain.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateLayout();
  CreateStatusBar();
  Timer1 = new QTimer(this);
  // The timer is only created here; nothing in this constructor starts it, and a failing tick is
  // swallowed rather than shown.
  connect(Timer1, &QTimer::timeout, this, [this] { RunIgnoringErrors([this] { Timer1Timer(); }); });
  // ReadSettings sizes Splitter1 and Splitter2, sets Seconds and colours RightMain, so it must
  // follow the Create calls that make them.
  ReadSettings();
  fPrefs = new TfPrefs(this);
  fBookmarkEditor = new TfBMEdit(this);
  ConnectFileCommands();
  RebuildBookmarksMenu();
  // Both popup handlers run once now, so menu entries have their state before either menu is first
  // opened.
  FileMenuPopup();
  PopupMenu1Popup();
  // The newest window takes over as the tree source for list drags; the destructor releases it
  // only while this window still holds it.
  gListFolderOwner = this;
  SetBrowserListFolderSource([this] { return TreeFolder(); });
  // The window previews every key before the focused control.
  qApp->installEventFilter(this);
}

TForm1::~TForm1() {
  // An older window closing after a newer one was built leaves the newer window's source in place.
  if (gListFolderOwner != this) return;
  gListFolderOwner = nullptr;
  SetBrowserListFolderSource({});
}

// Records the action as waiting and disables it; returning the action lets it wrap a make(...) or
// live(...) call directly.
QAction* TForm1::Pending(QAction* action) {
  fPending.insert(action);
  action->setEnabled(false);
  return action;
}

void TForm1::SetFileDialogs(TFileDialogs* dialogs) {
  fDialogs = dialogs;
  // These six actions depend on the dialogs just stored, so they are released only now.
  for (QAction* a : {RenameFile1, RenameFile2, FileAttributes1, FileAttributes2, ImageProperties1, AddFolder1})
    MakeAvailable(a);
}

void TForm1::RunMacros(const QStringList& commands) {
  // Of the paths PathOfOpenCommand gives, only those starting with '/' count and the last one
  // wins; with none, the window is neither changed nor raised.
  QString last;
  for (const QString& command : commands) {
    const QString path = PathOfOpenCommand(command);
    if (path.startsWith(QLatin1Char('/'))) last = path;
  }
  if (last.isEmpty()) return;
  // Its folder is listed and the file selected, so Next, Previous and the
  // file commands act where the picture is.
  ShowInList(last);
  // A minimised window is restored first, since raising and activating alone would leave it
  // minimised.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TForm1::MakeAvailable(QAction* action) {
  // QSet::remove returns false for an action never made pending or already released, so a second
  // call changes nothing.
  if (!fPending.remove(action)) return;
  action->setEnabled(true);
  // Entries that follow the selection take their state when their menu opens.
  PopupMenu1Popup();
  FileMenuPopup();
}

QStringList TForm1::SelectedItems() const {
  QStringList paths;
  // Each full path is the tree's folder plus the row's caption, in the order SelectedRows returns
  // the rows.
  for (int row : SLV1->SelectedRows()) paths << PathOfItem(row);
  return paths;
}

QStringList TForm1::ListedItems() const {
  QStringList paths;
  for (int row = 0; row < SLV1->Count(); ++row) paths << PathOfItem(row);
  return paths;
}

QWidget* TForm1::ListDragSource() const { return SLV1; }

void TForm1::CreateActions() {
  // The icon pointer defaults to null; the calls below pass none and set each icon afterwards
  // instead.
  auto make = [this](const QString& text, const QString& hint = QString(), TToolIcon* icon = nullptr) {
    auto* action = new QAction(text, this);
    if (!hint.isEmpty()) action->setToolTip(hint);
    if (icon) action->setIcon(ToolbarIcon(*icon));
    return action;
  };
  auto icon = [](TToolIcon i) { return ToolbarIcon(i); };

  PreviousImageButton = make(QStringLiteral("Previous Image"));
  PreviousImageButton->setIcon(icon(TToolIcon::Previous));
  NextImageButton = make(QStringLiteral("Next Image"));
  NextImageButton->setIcon(icon(TToolIcon::Next));
  VistamoBtn = make(QStringLiteral("Run a Vistamo"));
  VistamoBtn->setIcon(icon(TToolIcon::Slideshow));
  VistamoBtn->setCheckable(true);
  // The tool buttons from here on are wrapped in Pending, so they stay disabled until
  // MakeAvailable is called for each.
  MoveButton = Pending(make(QStringLiteral("VisMover")));
  MoveButton->setIcon(icon(TToolIcon::Mover));
  tbAcquire = Pending(make(QStringLiteral("VisEditor"), QStringLiteral("Image Editor / Acquire Images from Twain Device")));
  tbAcquire->setIcon(icon(TToolIcon::Editor));
  tbPhotoAlbum = Pending(make(QStringLiteral("VisAlbums")));
  tbPhotoAlbum->setIcon(icon(TToolIcon::Albums));
  ToolButton1 = Pending(make(QStringLiteral("VisConverter")));
  ToolButton1->setIcon(icon(TToolIcon::Converter));
  SearchButton = Pending(make(QStringLiteral("VisSearch"), QStringLiteral("Search Engine")));
  SearchButton->setIcon(icon(TToolIcon::Search));
  tbThumbVis = Pending(make(QStringLiteral("Thumbnail Explorer")));
  tbThumbVis->setIcon(icon(TToolIcon::ThumbExplorer));
  ToolButton5 = Pending(make(QStringLiteral("ThumbVis Creator")));
  ToolButton5->setIcon(icon(TToolIcon::ThumbCreator));
  SetColor = make(QStringLiteral("Set Color..."), QStringLiteral("Set Background Color"));
  SetColor->setIcon(icon(TToolIcon::BackgroundColor));
  AutoZoom = make(QStringLiteral("Auto Zoom"));
  AutoZoom->setIcon(icon(TToolIcon::AutoZoom));
  AutoZoom->setCheckable(true);
  CopyClipButton = make(QStringLiteral("Copy to clipboard"), QStringLiteral("Copy To Clipboard"));
  CopyClipButton->setIcon(icon(TToolIcon::Copy));

  ZoomIn1 = make(QStringLiteral("Zoom In (+)"));
  ZoomOut1 = make(QStringLiteral("Zoom Out (-)"));
  ViewAllFiles1 = make(QStringLiteral("View All Files"));
  ViewAllFiles1->setCheckable(true);
  RefreshList1 = make(QStringLiteral("Refresh List (F5)"));
  EditWithVistamo1 = Pending(make(QStringLiteral("Edit with Vistamo...")));
  EditWithExternal1 = make(QStringLiteral("Edit with External Editor..."));
  ConvertWithVisConverter1 = Pending(make(QStringLiteral("Convert with VisConverter...")));
  // The small file dialogs arrive with SetFileDialogs.
  RenameFile1 = Pending(make(QStringLiteral("Rename File (F2)")));
  DeleteFiles1 = make(QStringLiteral("Delete Files (Del)"));
  FileAttributes1 = Pending(make(QStringLiteral("File Attributes...")));
  IncrementalRename1 = Pending(make(QStringLiteral("Incremental Rename...")));
  ImageProperties1 = Pending(make(QStringLiteral("Image Properties...")));
  RemoveWallpaper1 = make(QStringLiteral("Remove Wallpaper"));
  AddFolder1 = Pending(make(QStringLiteral("Add Folder...")));
  DeleteFolder1 = make(QStringLiteral("Delete Folder"));
  TreeRefresh1 = make(QStringLiteral("Refresh"));

  // The outer lambda keeps handler by value, so the inner [&] capture stays valid for the
  // synchronous RunShowingErrors call.
  auto guardShow = [this](QAction* action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { RunShowingErrors([&] { (this->*handler)(); }); });
  };
  guardShow(PreviousImageButton, &TForm1::PreviousImageButtonClick);
  guardShow(NextImageButton, &TForm1::NextImageButtonClick);
  guardShow(VistamoBtn, &TForm1::VistamoBtnClick);
  guardShow(SetColor, &TForm1::SetColorClick);
  guardShow(AutoZoom, &TForm1::AutoZoomClick);
  guardShow(CopyClipButton, &TForm1::CopyClipClick);
  guardShow(ZoomOut1, &TForm1::ZoomOutClick);
  guardShow(ViewAllFiles1, &TForm1::ViewAllFilesClick);
  guardShow(RefreshList1, &TForm1::RefreshListClick);
  guardShow(TreeRefresh1, &TForm1::TreeRefreshClick);
  // Zoom In alone swallows its errors rather than showing them.
  connect(ZoomIn1, &QAction::triggered, this, [this] { RunIgnoringErrors([this] { ZoomInClick(); }); });
}

void TForm1::CreateMenus() {
  // live makes an entry usable at once; pending makes the same entry disabled until released.
  auto live = [this](const char* text) { return new QAction(QString::fromUtf8(text), this); };
  auto pending = [this, live](const char* text) { return Pending(live(text)); };
  MoveFiles1 = pending("Move files...");
  InVistamo1 = pending("In Vistamo");
  InExternalEditor1 = live("In External Editor");
  RenameFile2 = pending("Rename File...");
  DeleteFile1 = live("Delete File");
  FileAttributes2 = pending("File Attributes...");
  SearchFiles1 = pending("Search Files...");
  PrinterSetup1 = live("Printer Setup");
  PrintDirectoryListings1 = live("Print Directory Listings");
  SetPreferences1 = live("Set Preferences...");
  OpenVistamoEditor1 = pending("Open Vistamo Editor");
  OpenExternalEditor1 = live("Open External Editor");
  AddBookmark1 = live("Add Bookmark");
  EditBookmarks1 = live("Edit Bookmarks...");
  Centered1 = live("Centered");
  Tiled1 = live("Tiled");
  Stretched1 = live("Stretched");

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(MoveFiles1);
  EditFile1 = file->addMenu(QStringLiteral("Edit File"));
  EditFile1->addAction(InVistamo1);
  EditFile1->addAction(InExternalEditor1);
  file->addAction(RenameFile2);
  file->addAction(DeleteFile1);
  file->addAction(FileAttributes2);
  file->addAction(SearchFiles1);
  file->addSeparator();
  file->addAction(SetColor);
  file->addSeparator();
  file->addAction(PrinterSetup1);
  file->addAction(PrintDirectoryListings1);
  file->addSeparator();
  file->addAction(SetPreferences1);
  file->addSeparator();
  Quit1 = file->addAction(QStringLiteral("Quit"));
  // Quit goes through close(), so closeEvent's MayClose check and settings write also apply to it.
  connect(Quit1, &QAction::triggered, this, &QWidget::close);
  FileMenu = file;
  // The handler runs each time the menu opens, so the entries reflect the selection at that
  // moment.
  connect(file, &QMenu::aboutToShow, this, [this] { RunIgnoringErrors([this] { FileMenuPopup(); }); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(OpenVistamoEditor1);
  edit->addAction(OpenExternalEditor1);
  edit->addSeparator();
  edit->addAction(CopyClipButton);

  BookmarksMenu = menuBar()->addMenu(QStringLiteral("&Bookmarks"));
  BookmarksMenu->addAction(AddBookmark1);
  BookmarksMenu->addAction(EditBookmarks1);
  BookmarksMenu->addSeparator();

  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  for (QAction* a : {MoveButton, tbAcquire, tbPhotoAlbum, ToolButton1, SearchButton, tbThumbVis, ToolButton5})
    tools->addAction(a);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  Contents1 = help->addAction(QStringLiteral("Contents"));
  connect(Contents1, &QAction::triggered, this, [this] { Help()->ShowContents(); });
  SearchForHelpOn1 = help->addAction(QStringLiteral("Search For Help On..."));
  // The entry is hidden, but its trigger stays connected.
  SearchForHelpOn1->setVisible(false);
  connect(SearchForHelpOn1, &QAction::triggered, this, [this] { Help()->ShowSearch(QString()); });
  FeatureOverview1 = help->addAction(QStringLiteral("Feature Overview..."));
  connect(FeatureOverview1, &QAction::triggered, this, [this] { Help()->ShowTopic(500); });
  HowToUseHelp1 = help->addAction(QStringLiteral("How To Use Help..."));
  connect(HowToUseHelp1, &QAction::triggered, this, [this] { Help()->ShowHelpOnHelp(); });
  help->addSeparator();
  QMenu* contact = help->addMenu(QStringLiteral("Contacting us..."));
  QAction* web = contact->addAction(QStringLiteral("Go to our web site"));
  connect(web, &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(QStringLiteral(VISTAMO_WEB_ADDRESS))); });
  QAction* mail = contact->addAction(QStringLiteral("email us"));
  connect(mail, &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(QStringLiteral(VISTAMO_MAIL_ADDRESS))); });
  help->addSeparator();
  AboutVistamo1 = help->addAction(QStringLiteral("About Vistamo"));
  connect(AboutVistamo1, &QAction::triggered, this, [this] { RunShowingErrors([this] { AboutClick(); }); });

  // One popup serves both the file list and the pane; each opens it at its own click point.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction(ZoomIn1);
  PopupMenu1->addAction(ZoomOut1);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ViewAllFiles1);
  PopupMenu1->addAction(RefreshList1);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(EditWithVistamo1);
  PopupMenu1->addAction(EditWithExternal1);
  PopupMenu1->addAction(ConvertWithVisConverter1);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(RenameFile1);
  PopupMenu1->addAction(IncrementalRename1);
  PopupMenu1->addAction(DeleteFiles1);
  PopupMenu1->addAction(FileAttributes1);
  PopupMenu1->addAction(ImageProperties1);
  PopupMenu1->addSeparator();
  SetAsWallpaper1 = PopupMenu1->addMenu(QStringLiteral("Set As Wallpaper"));
  for (QAction* how : {Centered1, Tiled1, Stretched1}) SetAsWallpaper1->addAction(how);
  PopupMenu1->addAction(RemoveWallpaper1);
  // As with the File menu, entry states are refreshed on every opening.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { RunIgnoringErrors([this] { PopupMenu1Popup(); }); });

  TreeMenu = new QMenu(this);
  TreeMenu->addAction(AddFolder1);
  TreeMenu->addAction(DeleteFolder1);
  TreeMenu->addSeparator();
  TreeMenu->addAction(TreeRefresh1);
}

void TForm1::CreateToolBar() {
  ToolBar1 = addToolBar(QStringLiteral("Toolbar"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  // Fixed in place: it can be neither moved nor floated.
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(20, 20));
  ToolBar1->setContentsMargins(2, 0, 0, 0);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->addAction(PreviousImageButton);
  ToolBar1->addAction(NextImageButton);
  ToolBar1->addSeparator();
  Seconds = new QSpinBox(ToolBar1);
  Seconds->setObjectName(QStringLiteral("Seconds"));
  // The 1..60 range matches the bounds ReadSettings uses for "Seconds"; the slideshow interval is
  // this value times 1000 milliseconds.
  Seconds->setRange(1, 60);
  Seconds->setSingleStep(1);
  Seconds->setWrapping(false);
  Seconds->setGroupSeparatorShown(false);
  Seconds->setValue(4);
  Seconds->setFixedWidth(46);
  Seconds->setAlignment(Qt::AlignRight);
  // The text is read-only; only the arrows change it.
  if (auto* edit = Seconds->findChild<QLineEdit*>()) edit->setReadOnly(true);
  connect(Seconds, &QSpinBox::valueChanged, this, [this] { RunIgnoringErrors([this] { UpDown1Click(); }); });
  ToolBar1->addWidget(Seconds);
  ToolBar1->addAction(VistamoBtn);
  ToolBar1->addSeparator();
  for (QAction* a : {MoveButton, tbAcquire, tbPhotoAlbum, ToolButton1, SearchButton, tbThumbVis, ToolButton5})
    ToolBar1->addAction(a);
  ToolBar1->addSeparator();
  ToolBar1->addAction(SetColor);
  ToolBar1->addAction(AutoZoom);
  ToolBar1->addSeparator();
  ToolBar1->addAction(CopyClipButton);
}

void TForm1::CreateLayout() {
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(3);
  // Panes can be shrunk but never collapsed to nothing.
  Splitter1->setChildrenCollapsible(false);

  LeftMain = new QWidget(Splitter1);
  auto* leftLayout = new QVBoxLayout(LeftMain);
  leftLayout->setContentsMargins(4, 4, 4, 4);
  Splitter2 = new QSplitter(Qt::Vertical, LeftMain);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setHandleWidth(3);
  Splitter2->setChildrenCollapsible(false);
  leftLayout->addWidget(Splitter2);

  STV1 = new TFolderTree(Splitter2);
  STV1->setObjectName(QStringLiteral("STV1"));
  STV1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Item views report the click point in viewport coordinates, so the tree's viewport maps it to
  // screen; the pane maps from itself.
  connect(STV1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TreeMenu->popup(STV1->viewport()->mapToGlobal(at)); });
  connect(STV1, &TFolderTree::FolderChanged, this, [this] { RunIgnoringErrors([this] { STV1Change(); }); });

  SLV1 = new TFileListView(Splitter2);
  SLV1->setObjectName(QStringLiteral("SLV1"));
  // The tag marks this list as the browser's own, whose drags are answered through the tree source
  // set in the constructor.
  SLV1->SetTag(kBrowserListTag);
  SLV1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SLV1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(SLV1->viewport()->mapToGlobal(at)); });
  connect(SLV1, &TFileListView::ItemChanged, this, [this] { RunIgnoringErrors([this] { SLV1Change(); }); });
  connect(SLV1->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { RunShowingErrors([&] { SLV1ColumnClick(column); }); });
  // On resize only the list grows in height and only the pane grows in width; the tree and the
  // left side keep their sizes.
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);

  RightMain = new TImagePane(Splitter1);
  RightMain->setObjectName(QStringLiteral("RightMain"));
  RightMain->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RightMain, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(RightMain->mapToGlobal(at)); });
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  setCentralWidget(Splitter1);
}

void TForm1::CreateStatusBar() {
  SB1 = new TStatusPanels(this);
  SB1->setObjectName(QStringLiteral("SB1"));
  ALed1 = new TALed;
  // The LED is the first panel and is followed by four text panels; ConnectPane needs both ALed1
  // and SB1 to exist, so it runs last.
  SB1->AddWidgetPanel(25, ALed1);
  SB1->AddTextPanel(60, Qt::AlignCenter);
  SB1->AddTextPanel(80, Qt::AlignCenter);
  SB1->AddTextPanel(250);
  SB1->AddTextPanel(50);
  setStatusBar(SB1);
  ConnectPane();
}

// The pane reports its loads on the LED and in panels 1 and 3.
void TForm1::ConnectPane() {
  connect(RightMain, &TImagePane::LedChanged, ALed1, &TALed::SetLit);
  connect(RightMain, &TImagePane::FileSizeTextChanged, this, [this](const QString& t) { SB1->SetPanelText(1, t); });
  connect(RightMain, &TImagePane::PictureTextChanged, this, [this](const QString& t) { SB1->SetPanelText(3, t); });
  connect(RightMain, &TImagePane::EditCommandsEnabledChanged, this, [this](bool enabled) {
    // A pane that enables editing never releases an action that is still pending.
    for (QAction* a : {ConvertWithVisConverter1, EditWithVistamo1}) a->setEnabled(enabled && !IsPending(a));
  });
  connect(RightMain, &TImagePane::BackgroundColorChanged, this, [this](const QColor& color) {
    // Recording the colour and the flag lets WriteSettings store a colour chosen in the pane.
    fPaneColor = color;
    BackgroundColorChanged = true;
  });
  connect(RightMain, &TImagePane::PaneResized, this, [this] { RunIgnoringErrors([this] { PaneResized(); }); });
  // A click on a large picture shows its highlight and the lit LED before
  // the decode holds the event loop.
  connect(RightMain, &TImagePane::LoadStarting, this, [this] {
    // repaint, not update: the decode that follows blocks the event loop, so a queued paint would
    // only appear after it.
    ALed1->repaint();
    SLV1->viewport()->repaint();
  });
  // While a message box is up the slideshow waits; it goes on, a full
  // interval later, once the box is closed.
  connect(RightMain, &TImagePane::ErrorBoxShown, this, [this](bool up) {
    // On close, the timer restarts only while the slideshow button is still checked.
    if (up)
      Timer1->stop();
    else if (SlideshowRunning())
      Timer1->start(Seconds->value() * 1000);
  });
}

void TForm1::ReadSettings() {
  const QString key = SettingsKey;
  DeleteMode = ReadIntSetting(key, QStringLiteral("Deletions"), 0, 0, 1);
  // Geometry: numbers that do not read fall back to the first-run values;
  // the window is kept whole on the screens there are.
  QRect desktop(0, 0, 620, 460);
  if (QScreen* screen = QGuiApplication::primaryScreen()) desktop = screen->availableVirtualGeometry();
  // Bounding the minimum by the desktop keeps each lower limit at or below its upper limit on a
  // small screen.
  const QSize least = minimumSizeHint().boundedTo(desktop.size());
  const int width = ReadIntSetting(key, QStringLiteral("Width"), 620, least.width(), desktop.width());
  const int height = ReadIntSetting(key, QStringLiteral("Height"), 460, least.height(), desktop.height());
  // right() is left+width-1, so the +1 gives the edge: with a desktop of (0, 0, 1920, 1040) and
  // width 620, Left is kept within 0..1300.
  const int left = ReadIntSetting(key, QStringLiteral("Left"), 0, desktop.left(), desktop.right() + 1 - width);
  const int top = ReadIntSetting(key, QStringLiteral("Top"), 0, desktop.top(), desktop.bottom() + 1 - height);
  resize(width, height);
  move(left, top);
  // WriteSettings falls back to this place when the window closes non-normal and no frame offset
  // was ever noted.
  fStartPlace = QRect(left, top, width, height);
  // A window closed maximised comes back maximised over the place it had
  // before; the panels are kept inside the size it will have.
  const bool maximised = ReadSetting(key, QStringLiteral("Maximized"), QStringLiteral("0")) == QLatin1String("1");
  // A window that will be maximised lays out its panels for the whole desktop rather than for the
  // stored size.
  const QSize room = maximised ? desktop.size() : QSize(width, height);
  const TPanelSizes panels =
      PanelSizesWithin(room, ReadIntSetting(key, QStringLiteral("LeftWidth"), 180, 0, 1 << 20),
                       ReadIntSetting(key, QStringLiteral("LeftHeight"), 120, 0, 1 << 20), Splitter1->handleWidth());
  // The pane gets whatever is left after the left side and the handle, never less than zero.
  Splitter1->setSizes({panels.leftWidth, std::max(0, room.width() - panels.leftWidth - Splitter1->handleWidth())});
  Splitter2->setSizes({panels.leftHeight, std::max(1, room.height() - panels.leftHeight)});
  // Maximising after the normal geometry is set keeps that geometry as the place to restore.
  if (maximised) setWindowState(windowState() | Qt::WindowMaximized);
  Seconds->setValue(ReadIntSetting(key, QStringLiteral("Seconds"), 4, 1, 60));
  ConfirmDeletions = ReadSetting(key, QStringLiteral("Confirm Deletions"), QStringLiteral("1")) == QLatin1String("1");
  int bg = -1;
  // A value that is not a number reads as -1; outside 0..0xFFFFFF the pane keeps its own colour
  // and fPaneColor stays unset.
  if (!SettingToInt(ReadSetting(key, QStringLiteral("BG Color"), QStringLiteral("-1")), &bg)) bg = -1;
  if (bg >= 0 && bg <= 0xFFFFFF) {
    fPaneColor = ColorOfNumber(bg);
    RightMain->SetPaneColor(fPaneColor);
  }
}

void TForm1::WriteSettings() {
  const QString key = SettingsKey;
  // Only the left side's width and the tree's height are stored; the other sizes follow from the
  // window.
  const QList<int> across = Splitter1->sizes();
  const QList<int> down = Splitter2->sizes();
  if (!across.isEmpty()) WriteSetting(key, QStringLiteral("LeftWidth"), QString::number(across.front()));
  if (!down.isEmpty()) WriteSetting(key, QStringLiteral("LeftHeight"), QString::number(down.front()));
  // cleanText drops any prefix or suffix, so the stored value reads back as a plain number.
  WriteSetting(key, QStringLiteral("Seconds"), Seconds->cleanText());
  // With no folder chosen (the stored one was missing at start) the stored
  // folder stays, so a drive that comes back is shown again next time.
  if (!TreeFolder().isEmpty()) WriteSetting(key, QStringLiteral("Directory"), TreeFolder());
  // The place of the normal window, frame and all, as move() takes it back;
  // a maximised window keeps the place it had before it was maximised.
  const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
  QRect place = fStartPlace;
  // Example: maximised, with a noted offset of (8, 31) and normalGeometry (108, 131, 800, 600),
  // the stored place is (100, 100, 800, 600).
  if (normal)
    place = QRect(pos(), size());
  else if (fNormalFrameOffset && normalGeometry().isValid())
    // normalGeometry() is the client area; the frame it had when normal
    // (or, not known then, the one it has now) goes around it.
    place = normalGeometry().translated(-(fNormalFrameOffset->isNull() ? geometry().topLeft() - pos()
                                                                       : *fNormalFrameOffset));
  // The Maximized flag comes from the current state, whichever place is stored.
  WriteSetting(key, QStringLiteral("Maximized"), windowState() & Qt::WindowMaximized ? QStringLiteral("1") : QStringLiteral("0"));
  WriteSetting(key, QStringLiteral("Left"), QString::number(place.x()));
  WriteSetting(key, QStringLiteral("Top"), QString::number(place.y()));
  WriteSetting(key, QStringLiteral("Width"), QString::number(place.width()));
  WriteSetting(key, QStringLiteral("Height"), QString::number(place.height()));
  // The colour is written only when changed during this run, so a stored colour is left untouched
  // otherwise.
  if (BackgroundColorChanged && fPaneColor.isValid())
    WriteSetting(key, QStringLiteral("BG Color"), QString::number(ColorNumber(fPaneColor)));
}

void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The frame offset is taken again after each move or resize, but only while the window is
  // normal.
  NoteFrame();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  NoteFrame();
}

void TForm1::NoteFrame() {
  // How far the client area sits inside the frame, seen while the window
  // is normal (a maximised window may lose its frame).
  if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
    fNormalFrameOffset = geometry().topLeft() - pos();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  NoteFrame();
  // Later shows, such as restoring from minimised, only note the frame; FirstShow runs once.
  if (fShown) return;
  fShown = true;
  RunShowingErrors([this] { FirstShow(); });
}

void TForm1::FirstShow() {
  SLV1->setFocus();
  // The mask must be built before any listing, since ListFolder filters with fImageMask.
  BuildImageMask();
  // With exactly one parameter it is opened; with none or several, the stored Directory (home by
  // default) is listed.
  if (fParameters.size() == 1) {
    const QFileInfo info(fParameters.front());
    if (info.isDir()) {  // a folder given instead of a file: browse it
      ShowFolder(info.absoluteFilePath());
      return;
    }
    // The file is selected in its folder's list, which has the keyboard,
    // so F8 and the file commands act on it at once.
    ShowInList(IncludeBackslash(info.absolutePath()) + info.fileName());
    SLV1->setFocus();
    return;
  }
  const QString directory = ReadSetting(SettingsKey, QStringLiteral("Directory"), QDir::homePath());
  // A stored folder that is missing now is skipped, leaving TreeFolder empty, so WriteSettings
  // keeps the stored one.
  if (!directory.isEmpty() && QFileInfo(directory).isDir()) ShowFolder(directory);
}

// Selects the folder in the tree, lists it and sorts the list.
void TForm1::ShowFolder(const QString& folder) {
  {
    // Blocking the tree's signals stops STV1Change from running; the list is filled directly
    // below, and a folder that cannot be selected leaves it unchanged.
    const QSignalBlocker blocker(STV1);
    if (!STV1->SelectFolder(folder)) return;
  }
  ListFolder(SLV1, TreeFolder(), SB1);
  SortList();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // MayClose is optional; when set and it returns false, the window stays open and no settings are
  // written.
  if (MayClose && !MayClose()) {
    event->ignore();
    return;
  }
  RunIgnoringErrors([this] {
    // Clearing the selection first, then stopping the timer and any clip, leaves nothing to start
    // a load while the settings are written.
    if (SLV1->SelectedCount() > 0) SLV1->SelectNone();  // no load may start while closing
    Timer1->stop();
    if (RightMain->AVIPlay1()) RightMain->AVIPlay1()->Stop();
    RightMain->PGImage1()->hide();
    WriteSettings();
  });
  event->accept();
  // Closed is emitted only for a close that was accepted.
  emit Closed();
}

QString TForm1::TreeFolder() const { return STV1->SelectedFolder(); }

bool TForm1::SingleSelection() const { return SLV1->SelectedCount() == 1; }

// IncludeBackslash joins the folder and the row's caption into one path.
QString TForm1::PathOfItem(int row) const { return IncludeBackslash(TreeFolder()) + SLV1->Caption(row); }

void TForm1::BuildImageMask() {
  // File types come from the "FileTypes" setting, or kDefaultFileTypes when it is not stored.
  fImageMask = ImageMaskFromFileTypes(ReadSetting(SettingsKey, QStringLiteral("FileTypes"), kDefaultFileTypes));
}

void TForm1::ListFolder(TFileListView* list, const QString& folder, TStatusPanels* statusBar) {
  ::ListFolder(list, folder, statusBar, fImageMask, ViewAllFiles1->isChecked());
}

void TForm1::LoadFile(const QString& path) {
  // The window's own record is set before the pane queues the load, which runs only after the
  // current handler returns.
  fFileToLoad = path;
  emit FileLoadRequested(path);
  RightMain->LoadFile(path);
}

void TForm1::ChoosePaneColor(const QColor& color) {
  // An invalid colour, such as a cancelled choice, changes nothing.
  if (!color.isValid()) return;
  fPaneColor = color;
  BackgroundColorChanged = true;
  RightMain->SetPaneColor(color);
}

// A chosen colour comes back through BackgroundColorChanged, which ConnectPane records for
// WriteSettings.
void TForm1::SetColorClick() { RightMain->ChooseBackgroundColor(); }

void TForm1::FileMenuPopup() {
  // The submenu is enabled again at every opening before DisableEmptySubmenus judges it, so a
  // state from one opening does not stick.
  EditFile1->menuAction()->setEnabled(true);
  DisableEmptySubmenus(FileMenu);
}

void TForm1::PaneResized() {
  // With no selection or several, a resize leaves the shown picture's size alone.
  if (SingleSelection()) RightMain->FitToPane();
}

THelpWindow* TForm1::Help() {
  // Built on first use and owned by this window; later calls return the same one.
  if (!fHelp) fHelp = new THelpWindow(this);
  return fHelp;
}

void TForm1::AboutClick() {
  TAboutBox box(this);
  box.exec();
}

// The slideshow counts as running exactly while its button is checked.
bool TForm1::SlideshowRunning() const { return VistamoBtn->isChecked(); }
