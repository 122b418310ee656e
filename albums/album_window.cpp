/*
 * Main window of the album maker. The QTreeWidget is the album's only store: column 0 holds the
 * file, column 1 the caption and kRotationRole the quarter turns, and Entries reads them back for
 * saving, printing and the web wizard. The frame setup comes from the stored settings and is
 * changed by the Frame Setup dialog, an opened album, the contact sheet and the wizard, which gets
 * a pointer to it. Printing runs through the print preview into PrintAlbum; fRunning, cleared by
 * Esc, is read by its progress callback to stop early. A file name of "*.alb" marks an album not
 * yet saved to a file.
 */
#include "albums/album_window.h"

#include "albums/album_folders.h"
#include "albums/pub_wizard.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QToolBar>
#include <QTreeWidget>

#include "files/browser_link.h"
#include "files/list_drag.h"
#include "platform/message_box.h"
#include "platform/status_panels.h"

namespace {

// Item data role under column 0 that holds the rotation, 0 to 3.
constexpr int kRotationRole = Qt::UserRole + 1;
const QString kAlbumFilter = QStringLiteral("Vistamo Photo Album (*.alb)");

}  // namespace

TfAlbum::TfAlbum(TBrowserLink* browser, QWidget* parent)
    : QMainWindow(parent), fBrowser(browser), fPrinter(QPrinter::HighResolution) {
  setWindowTitle(QStringLiteral("Vistamo VisAlbum Maker"));
  resize(478, 401);
  fList = new QTreeWidget(this);
  fList->setColumnCount(2);
  fList->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Caption")});
  fList->header()->resizeSection(0, 220);
  fList->header()->resizeSection(1, 240);
  fList->setRootIsDecorated(false);
  fList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // No edit trigger: captions are edited only through EditCaption, by double click or Insert.
  fList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fList->setAcceptDrops(true);
  fList->viewport()->setAcceptDrops(true);
  // The viewport receives drags and drops, the list itself the key presses; eventFilter handles
  // both.
  fList->viewport()->installEventFilter(this);
  fList->installEventFilter(this);
  setCentralWidget(fList);
  connect(fList, &QTreeWidget::itemDoubleClicked, this, [this] { EditCaption(); });

  fStatus = new TStatusPanels(this);
  fStatus->AddTextPanel(300);
  fStatus->AddTextPanel(100, Qt::AlignRight | Qt::AlignVCenter);
  fProgress = new QProgressBar;
  fStatus->addPermanentWidget(fProgress);
  setStatusBar(fStatus);

  auto* tools = addToolBar(QStringLiteral("Album"));
  // Adds a tool button whose tooltip repeats its text and connects it to slot.
  const auto tool = [&](const QString& hint, auto slot) {
    QAction* a = tools->addAction(hint);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  tool(QStringLiteral("Page Setup"), [this] { QPageSetupDialog(&fPrinter, this).exec(); });
  tool(QStringLiteral("Frame Setup"), [this] { ShowFrameSetup(); });
  tool(QStringLiteral("Clear List"), [this] { fList->clear(), UpdateCount(); });
  tool(QStringLiteral("Import Directory"), [this] { ImportDirectory(); });
  tool(QStringLiteral("Move Up"), [this] { MoveSelected(-1); });
  tool(QStringLiteral("Move Down"), [this] { MoveSelected(1); });
  tool(QStringLiteral("Rotate Counter Clockwise"), [this] { RotateSelected(-1); });
  tool(QStringLiteral("Rotate Clockwise"), [this] { RotateSelected(1); });
  tool(QStringLiteral("Preview"), [this] { Preview(); });
  tool(QStringLiteral("Contact Sheet"), [this] { ContactSheet(); });
  tool(QStringLiteral("Create Web Photo Album"), [this] {
    // Passing the setup lets the wizard's columns, rows and frames option write back into this
    // window's frame setup.
    Wizard().Start(Entries(), &fSetup);
    Wizard().exec();
  });

  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  file->addAction(QStringLiteral("New"), this, [this] { NewAlbum(); });
  file->addAction(QStringLiteral("Open"), this, [this] { Open(); });
  file->addAction(QStringLiteral("Save"), this, [this] { Save(); });
  file->addAction(QStringLiteral("Save as..."), this, [this] { SaveAs(); });
  file->addSeparator();
  file->addAction(QStringLiteral("Select Printer..."), this, [this] { QPrintDialog(&fPrinter, this).exec(); });
  file->addAction(QStringLiteral("Page Setup..."), this, [this] { QPageSetupDialog(&fPrinter, this).exec(); });
  file->addAction(QStringLiteral("Preview Current Album"), this, [this] { Preview(); });
  file->addSeparator();
  file->addAction(QStringLiteral("Close"), this, &QWidget::close);
  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  edit->addAction(QStringLiteral("Clear All Entries"), this, [this] { fList->clear(), UpdateCount(); });
  edit->addAction(QStringLiteral("Import All Files"), this, [this] { ImportDirectory(); });
  edit->addSeparator();
  edit->addAction(QStringLiteral("Frame Setup..."), this, [this] { ShowFrameSetup(); });

  // The last used frame setup, from the stored settings.
  fSetup = ReadFrameSetup();
  UpdateCount();
}

TfAlbum::~TfAlbum() = default;

std::vector<TAlbumEntry> TfAlbum::Entries() const {
  std::vector<TAlbumEntry> entries;
  for (int i = 0; i < fList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = fList->topLevelItem(i);
    // An item without rotation data reads 0.
    entries.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->data(0, kRotationRole).toInt()});
  }
  return entries;
}

void TfAlbum::ShowEntry(QTreeWidgetItem* item, const TAlbumEntry& e) {
  item->setText(0, QString::fromStdString(e.file));
  item->setText(1, QString::fromStdString(e.caption));
  // Only the low two bits are kept, so the stored rotation is always 0 to 3.
  item->setData(0, kRotationRole, e.rotation & 3);
  item->setToolTip(0, e.rotation ? QStringLiteral("Rotated %1°").arg(90 * (e.rotation & 3)) : QString());
  // The editable flag is what lets editItem open the caption editor despite the absent edit
  // triggers.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
}

void TfAlbum::AddEntry(const TAlbumEntry& e) { ShowEntry(new QTreeWidgetItem(fList), e); }

void TfAlbum::UpdateCount() { fStatus->SetPanelText(1, QString::number(fList->topLevelItemCount())); }

void TfAlbum::AddFiles(const QStringList& paths) {
  // New entries get no caption and no rotation and go after the existing ones.
  for (const QString& p : paths) AddEntry({p.toStdString(), "", 0});
  UpdateCount();
}

void TfAlbum::ImportDirectory() {
  // Nothing happens without a browser or when it has no current folder.
  if (!fBrowser || fBrowser->CurrentFolder().isEmpty()) return;
  const QDir folder(fBrowser->CurrentFolder());
  QStringList paths;
  // Files only, sorted by name; AVI files are skipped whatever their case, as is any name the
  // list's extension check refuses.
  for (const QFileInfo& f : folder.entryInfoList(QDir::Files, QDir::Name))
    if (f.suffix().compare(QStringLiteral("avi"), Qt::CaseInsensitive) != 0 && ExtensionAcceptedFromList(f.fileName()))
      paths << f.absoluteFilePath();
  AddFiles(paths);
}

void TfAlbum::NewAlbum() {
  // The frame setup is kept; only font, file name and entries are reset.
  fFont = TAlbumFont{};
  fFileName = QStringLiteral("*.alb");
  fList->clear();
  UpdateCount();
}

bool TfAlbum::OpenAlbum(const QString& path) {
  // Cleared first, so a file that cannot be read at all leaves an empty list.
  fList->clear();
  TAlbumReadResult r;
  try {
    r = ReadAlbumFile(path.toStdString());
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromStdString(e.what()), this);
    UpdateCount();
    return false;
  }
  for (const TAlbumEntry& e : r.album.entries) AddEntry(e);
  UpdateCount();
  // The file's folder becomes the start of later open and save dialogs, even for a partly read
  // album.
  fFolder = QFileInfo(path).absolutePath();
  // A partly read album keeps its entries but takes no file name, font or frame values.
  if (!r.complete) {
    fFileName = QStringLiteral("*.alb");
    ShowErrorMessage(QString::fromStdString(r.error), this);
    return false;
  }
  fFileName = path;
  fFont = r.album.font;
  bool ok = false;
  // The values are text; one that does not parse leaves the current value, others are held to the
  // Frame Setup ranges, so a stored 9 columns becomes 6.
  if (const int v = QString::fromStdString(r.album.cols).toInt(&ok); ok) fSetup.cols = std::clamp(v, 1, 6);
  if (const int v = QString::fromStdString(r.album.rows).toInt(&ok); ok) fSetup.rows = std::clamp(v, 1, 6);
  if (const int v = QString::fromStdString(r.album.border).toInt(&ok); ok) fSetup.border = std::clamp(v, 20, 500);
  fSetup.frames = r.album.printFrames;
  fSetup.caption = r.album.captionOption;
  return true;
}

bool TfAlbum::SaveAlbumTo(const QString& path) {
  if (fList->topLevelItemCount() == 0) {
    ShowMessage(QStringLiteral("You need to have entries in the Album to save"), this);
    return false;
  }
  TAlbum album;
  // Numbers are written as text, as OpenAlbum parses them; the resize quality is not part of the
  // album.
  album.rows = std::to_string(fSetup.rows);
  album.cols = std::to_string(fSetup.cols);
  album.border = std::to_string(fSetup.border);
  album.printFrames = fSetup.frames;
  album.captionOption = fSetup.caption;
  album.font = fFont;
  album.entries = Entries();
  try {
    SaveAlbumFile(path.toStdString(), album);
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromStdString(e.what()), this);
    return false;
  }
  // The file name changes only after a successful write.
  fFileName = path;
  return true;
}

void TfAlbum::Open() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Vistamo Open Album"),
                                                    fFolder.isEmpty() ? StartFolder() : fFolder,
                                                    kAlbumFilter);
  if (!path.isEmpty()) OpenAlbum(path);
}

void TfAlbum::Save() {
  // The placeholder name means no file yet, so the user is asked for one.
  if (fFileName != QStringLiteral("*.alb")) SaveAlbumTo(fFileName);
  else SaveAs();
}

void TfAlbum::SaveAs() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Vistamo Save Album"),
                                              fFolder.isEmpty() ? StartFolder() : fFolder,
                                              kAlbumFilter);
  if (path.isEmpty()) return;
  // A name without extension gets ".alb": "holiday" becomes "holiday.alb", while "holiday.txt" is
  // kept as it is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".alb");
  SaveAlbumTo(path);
}

void TfAlbum::RotateSelected(int quarterTurns) {
  const QList<QTreeWidgetItem*> selected = fList->selectedItems();
  // Rotation needs exactly one selected entry; otherwise nothing happens.
  if (selected.size() != 1) return;
  // The extra + 4 and % 4 keep the result in 0..3 for negative turns: 0 turned by -1 gives -1 % 4
  // = -1, then 3.
  const int r = ((selected[0]->data(0, kRotationRole).toInt() + quarterTurns) % 4 + 4) % 4;
  TAlbumEntry e{selected[0]->text(0).toStdString(), selected[0]->text(1).toStdString(), r};
  ShowEntry(selected[0], e);
}

void TfAlbum::MoveSelected(int delta) {
  const QList<QTreeWidgetItem*> selected = fList->selectedItems();
  if (selected.size() != 1) return;
  const int from = fList->indexOfTopLevelItem(selected[0]), to = from + delta;
  // Moving past either end does nothing.
  if (to < 0 || to >= fList->topLevelItemCount()) return;
  // The rotation moves with the entry.
  QTreeWidgetItem* item = fList->takeTopLevelItem(from);
  fList->insertTopLevelItem(to, item);
  // Taking the item out drops its selection, so it is selected and made current again, ready for
  // the next move.
  fList->clearSelection();
  item->setSelected(true);
  fList->setCurrentItem(item);
}

void TfAlbum::DeleteSelected() {
  // Deleting an item removes it from the list.
  for (QTreeWidgetItem* item : fList->selectedItems()) delete item;
  UpdateCount();
}

void TfAlbum::EditCaption() {
  const QList<QTreeWidgetItem*> selected = fList->selectedItems();
  // Opens the editor on the caption column, only when exactly one item is selected.
  if (selected.size() == 1) fList->editItem(selected[0], 1);
}

TAlbumPrintSettings TfAlbum::PrintSettings() const {
  TAlbumPrintSettings s;
  s.cols = fSetup.cols, s.rows = fSetup.rows, s.border = fSetup.border;
  // The resize quality comes only from the frame setup, never from the album file.
  s.captionOption = fSetup.caption, s.quality = fSetup.quality, s.printFrames = fSetup.frames;
  s.font = fFont;
  return s;
}

TAlbumPrintResult TfAlbum::PrintTo(QPrinter& printer) {
  const std::vector<TAlbumEntry> entries = Entries();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // At least 1, so an empty album still gets a valid range.
  fProgress->setRange(0, std::max<int>(1, int(entries.size())));
  fRunning = true;
  const TAlbumPrintResult r = PrintAlbum(printer, entries, PrintSettings(), [&](int done, int total) {
    // done counts finished entries, so entries[done] is the one drawn next; it is shown only while
    // one remains.
    if (done < total) fStatus->SetPanelText(0, QStringLiteral("Hit ESC to break - ") + QString::fromStdString(entries[done].file));
    fStatus->SetPanelText(1, QStringLiteral("%1/%2    ").arg(done).arg(total));
    fProgress->setValue(done);
    // Processing events lets Esc reach keyPressEvent or eventFilter, which clear fRunning;
    // returning it then stops PrintAlbum.
    QApplication::processEvents();
    return fRunning;
  });
  fRunning = false;
  QApplication::restoreOverrideCursor();
  fProgress->setValue(0);
  fStatus->SetPanelText(0, QStringLiteral("Done"));
  // Each load or rotation failure gets its own message box after the run.
  for (const std::string& e : r.errors) ShowErrorMessage(QString::fromStdString(e), this);
  return r;
}

QString TfAlbum::StatusText() const { return fStatus->PanelText(0); }
QString TfAlbum::CountText() const { return fStatus->PanelText(1); }

void TfAlbum::Preview() {
  QPrintPreviewDialog dialog(&fPrinter, this);
  // The preview asks for drawing whenever it needs its pages, so PrintTo may run several times per
  // dialog.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintTo(*printer); });
  dialog.exec();
}

void TfAlbum::ContactSheet() {
  // The landscape page and the 5 × 4 grid with border 20 stay in effect for later prints, though
  // they are not written to the stored settings.
  fPrinter.setPageOrientation(QPageLayout::Landscape);
  fSetup.cols = 5, fSetup.rows = 4, fSetup.border = 20;
  Preview();
}

TfrmPubWizard& TfAlbum::Wizard() {
  // Created on first use as a child of this window, which deletes it with itself.
  if (!fWizard) fWizard = new TfrmPubWizard(this);
  return *fWizard;
}

void TfAlbum::ShowFrameSetup() {
  TfAPrefs dialog(this);
  dialog.SetValues(fSetup);
  // The values are taken however the dialog closes and are stored at once.
  dialog.exec();
  fSetup = dialog.Values();
  WriteFrameSetup(fSetup);
}

void TfAlbum::keyPressEvent(QKeyEvent* event) {
  // Esc with the window focused stops a running print after the current entry.
  if (event->key() == Qt::Key_Escape) fRunning = false;
  QMainWindow::keyPressEvent(event);
}

bool TfAlbum::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fList && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Insert and Delete are consumed here so the list does not handle them itself.
    if (key->key() == Qt::Key_Insert) return EditCaption(), true;
    if (key->key() == Qt::Key_Delete)
      return DeleteSelected(), true;
    // Esc still goes on to the list after stopping a print.
    if (key->key() == Qt::Key_Escape) fRunning = false;
  }
  if (watched == fList->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    auto* drag = static_cast<QDropEvent*>(event);
    // Only the program's list drags and URL drags are accepted.
    if (IsListDrag(drag->mimeData()) || drag->mimeData()->hasUrls()) {
      drag->acceptProposedAction();
      return true;
    }
  }
  if (watched == fList->viewport() && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    QStringList paths;
    int tag = 0;
    QStringList captions;
    // A list drag carries a tag naming its source folder and the file names as captions; they are
    // joined into paths.
    if (ReadListDrag(drop->mimeData(), &tag, &captions)) {
      const QString folder = FolderOfListTag(tag);
      for (const QString& c : captions)
        if (ExtensionAcceptedFromList(c)) paths << QDir(folder).filePath(c);
    } else {
      // Otherwise only local file URLs are taken.
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile() && ExtensionAcceptedFromList(url.toLocalFile())) paths << url.toLocalFile();
    }
    AddFiles(paths);
    // The drop is accepted even when no file passed the extension check.
    drop->acceptProposedAction();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
