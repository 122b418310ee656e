/*
 * A window that collects picture paths dropped from the explorer's list drag and draws them into
 * one contact sheet with RenderSheet on a single-thread pool. Each Generate replaces the shared
 * stop flag and bumps a run counter. The worker reports progress and errors through
 * TQueuedSheetEvents, which queues them onto the window's thread. Its finished sheet is applied
 * only if its run number is still the latest. The sheet is shown in the image view and can be
 * saved or cleared. Listed pictures can be viewed or inspected from a context menu.
 */
#include "thumbnails/sheet_creator.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>

#include "engine/pixel_graphic.h"
#include "files/file_dialogs.h"
#include "files/list_drag.h"
#include "platform/message_box.h"
#include "platform/status_panels.h"
#include "thumbnails/sheet_options_window.h"
#include "thumbnails/thumb_view_window.h"
#include "view/dialogs/pg_save_dialog.h"
#include "view/pg_image.h"

namespace {

// Hands what the drawing thread reports to the window, by queued calls.
class TQueuedSheetEvents : public TSheetEvents {
 public:
  // The stop flag is held by shared pointer, so reports of one run keep reading that run's flag
  // after Generate installs a new one.
  TQueuedSheetEvents(QObject* window, TStatusPanels* status, std::shared_ptr<std::atomic<bool>> stop)
      : fWindow(window), fStatus(status), fStop(std::move(stop)) {}
  void SheetSized(const TSheetLayout& layout) override {
    Post(0, QStringLiteral("ThumbVis size : %1 X %2").arg(layout.width).arg(layout.height));
  }
  void Processing(int k, int n) override { Post(1, QStringLiteral("Processing %1 of %2").arg(k + 1).arg(n)); }
  void LoadFailed(const std::string& path) override {
    Message(QStringLiteral("Error loading file ") + QString::fromStdString(path));
  }
  void BackgroundFailed(const std::string& path) override {
    Message(QStringLiteral("Could not load Background Image file ") + QString::fromStdString(path));
  }
  // Polled by the renderer. It is true once the destructor or a newer Generate has set this run's
  // flag.
  bool Stopped() override { return *fStop; }

 private:
  void Post(int panel, const QString& text) {
    // This runs later on the window's thread. Capturing status, stop and text by value keeps the
    // call independent of this object, which lives on the worker's stack.
    QMetaObject::invokeMethod(fWindow, [status = fStatus, stop = fStop, panel, text] {
      if (!*stop) status->SetPanelText(panel, text);
    }, Qt::QueuedConnection);
  }
  void Message(const QString& text) {
    QMetaObject::invokeMethod(fWindow, [window = fWindow, stop = fStop, text] {
      // The window is cast back to a widget so the message box gets it as parent.
      if (!*stop) ShowMessage(text, qobject_cast<QWidget*>(window));
    }, Qt::QueuedConnection);
  }
  QObject* fWindow;
  TStatusPanels* fStatus;
  std::shared_ptr<std::atomic<bool>> fStop;
};

}  // namespace

TfrmThumbEdit::TfrmThumbEdit(TFileDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      fDialogs(dialogs),
      fOptions(new TfrmThumbVisOptions(this)),
      fStop(std::make_shared<std::atomic<bool>>(false)) {
  setWindowTitle(QStringLiteral("ThumbVis Creator"));
  resize(605, 437);
  setAcceptDrops(true);
  // Only one task runs at a time. A new Generate's task waits until a superseded one, told to
  // stop, has returned.
  fWorker.setMaxThreadCount(1);

  auto* split = new QSplitter(this);
  // The list keeps the desktop theme's colours, readable under a dark theme.
  ListBox1 = new QListWidget(split);
  PGImage1 = new TPGImage(split);
  PGImage1->SetCenter(true);
  PGImage1->SetStretch(sNeverKAR);
  split->addWidget(ListBox1);
  split->addWidget(PGImage1);
  split->setSizes({180, 425});
  setCentralWidget(split);

  auto* bar = addToolBar(QStringLiteral("ThumbVis"));
  bar->setMovable(false);
  btnMakeThumbVis = bar->addAction(QStringLiteral("Generate ThumbVis"), this, &TfrmThumbEdit::Generate);
  SaveToFile1 = bar->addAction(QStringLiteral("Save to File..."), this, &TfrmThumbEdit::SaveAs);
  sbKAR = bar->addAction(QStringLiteral("Stretch To Fit"));
  sbKAR->setCheckable(true);
  connect(sbKAR, &QAction::toggled, this, &TfrmThumbEdit::SetStretchToFit);
  // The options window is made once in the constructor and only shown and raised here, so its
  // values persist between openings.
  Options1 = bar->addAction(QStringLiteral("Options"), fOptions, [this] {
    fOptions->show();
    fOptions->raise();
  });

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("Generate ThumbVis"), this, &TfrmThumbEdit::Generate);
  file->addAction(QStringLiteral("Save As..."), this, &TfrmThumbEdit::SaveAs);
  file->addSeparator();
  file->addAction(QStringLiteral("Close"), this, &QWidget::close);

  PopupMenu1 = new QMenu(this);
  ViewImage1 = PopupMenu1->addAction(QStringLiteral("View Image..."), this, &TfrmThumbEdit::ViewImage);
  ImageProperties1 = PopupMenu1->addAction(QStringLiteral("Image Properties..."), this, &TfrmThumbEdit::ImageProperties);
  PopupMenu1->addSeparator();
  DeleteSelectedItem1 = PopupMenu1->addAction(QStringLiteral("Delete Selected Item"), this, &TfrmThumbEdit::DeleteSelectedItem);
  ClearAllItems1 = PopupMenu1->addAction(QStringLiteral("Clear All Items"), this, &TfrmThumbEdit::ClearAllItems);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu(ListBox1->viewport()->mapToGlobal(at)); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmThumbEdit::ViewImage);

  StatusBar1 = new TStatusPanels(this);
  // Panel 0 receives the sheet size, and panel 1 the progress text or this hint.
  StatusBar1->AddTextPanel(160);
  StatusBar1->AddTextPanel(300);
  StatusBar1->SetPanelText(1, QStringLiteral("Drag and drop files from the Thumbnail Explorer"));
  setStatusBar(StatusBar1);
}

TfrmThumbEdit::~TfrmThumbEdit() {
  *fStop = true;
  fWorker.waitForDone();
}

void TfrmThumbEdit::AddFiles(const QStringList& paths) { ListBox1->addItems(paths); }

QStringList TfrmThumbEdit::Files() const {
  QStringList files;
  for (int i = 0; i < ListBox1->count(); ++i) files << ListBox1->item(i)->text();
  return files;
}

void TfrmThumbEdit::Generate() {
  if (ListBox1->count() == 0) {
    ShowMessage(QStringLiteral("You must drag some images into the listbox first!"), this);
    return;
  }
  // A generation still drawing is superseded.
  *fStop = true;
  // The old run keeps its own pointer, already set to true. This fresh flag belongs to the new run
  // only.
  fStop = std::make_shared<std::atomic<bool>>(false);
  // The queued result below compares this tag with fRun and is dropped if another Generate has run
  // since.
  const quint64 run = ++fRun;
  fGenerating = true;
  std::vector<std::string> files;
  // Paths and options are copied into plain values on the window's thread, because Qt widgets must
  // not be read from the worker.
  for (const QString& f : Files()) files.push_back(f.toStdString());
  const TSheetOptions options = fOptions->Options();
  // Passed to the renderer, never below 1.
  const int threads = std::max(1, QThread::idealThreadCount());
  auto stop = fStop;
  fWorker.start([this, run, files, options, threads, stop] {
    // Held by shared pointer so the move-only result can travel inside the copyable queued lambda.
    auto sheet = std::make_shared<std::unique_ptr<TPixelGraphic>>();
    QString failure;
    try {
      TQueuedSheetEvents events(this, StatusBar1, stop);
      *sheet = RenderSheet(options, files, events, threads);
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    QMetaObject::invokeMethod(this, [this, run, sheet, failure] {
      // A superseded result returns here without touching fGenerating or the image and without
      // emitting SheetDone.
      if (run != fRun) return;
      fGenerating = false;
      if (!failure.isEmpty()) ShowMessage(failure, this);
      // An empty result, whether from an exception or no sheet returned, leaves the shown image as
      // it was, and SheetDone gets false.
      const bool made = bool(*sheet);
      if (made) {
        PGImage1->SetPixelGraphic(std::move(*sheet));
        StatusBar1->SetPanelText(1, QString());
      }
      emit SheetDone(made);
    }, Qt::QueuedConnection);
  });
}

void TfrmThumbEdit::SaveAs() {
  // Nothing can be saved until a sheet has been made.
  if (PGImage1->IsEmpty()) return;
  TPGSaveDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Save ThumbVis"));
  dialog.SetUseDefaultFilter(false);
  dialog.SetFilter(kSheetSaveFilter);
  dialog.SetStretchMode(smFast);
  dialog.SetFileName(PGImage1->FileName());
  // False when the dialog was cancelled.
  if (!dialog.Execute()) return;
  try {
    // Save errors surface as exceptions and are shown as a message rather than propagating.
    PGImage1->SaveToFile(dialog.FileName());
  } catch (const std::exception& e) {
    ShowMessage(QString::fromUtf8(e.what()), this);
  }
}

void TfrmThumbEdit::SetStretchToFit(bool on) {
  // Checking first lets code calls update the toggle. When setChecked emits toggled and re-enters,
  // the states already match, so the recursion stops there.
  if (sbKAR->isChecked() != on) sbKAR->setChecked(on);
  // Off returns to sNeverKAR, the mode the constructor set.
  PGImage1->SetStretch(on ? sAlwaysKAR : sNeverKAR);
}

QString TfrmThumbEdit::SelectedPath() const {
  const QListWidgetItem* item = ListBox1->currentItem();
  // Only an item that is both current and selected counts. A current item that has been deselected
  // gives an empty path, which disables the menu actions.
  return item && item->isSelected() ? item->text() : QString();
}

void TfrmThumbEdit::PopupMenu(const QPoint& at) {
  const bool selected = !SelectedPath().isEmpty();
  ViewImage1->setEnabled(selected);
  // Properties also need the file dialogs object, which may be null.
  ImageProperties1->setEnabled(selected && fDialogs);
  DeleteSelectedItem1->setEnabled(selected);
  PopupMenu1->popup(at);
}

void TfrmThumbEdit::DeleteSelectedItem() {
  if (SelectedPath().isEmpty()) return;
  // takeItem detaches the item from the list and hands it to the caller, so it is deleted here.
  delete ListBox1->takeItem(ListBox1->currentRow());
}

void TfrmThumbEdit::ClearAllItems() {
  ListBox1->clear();
  // The shown sheet is cleared in place, and the view is told its graphic changed so it refreshes.
  if (PGImage1->IsEmpty()) return;
  TPixelGraphic* sheet = PGImage1->GetPixelGraphic();
  sheet->Clear();
  PGImage1->PixelGraphicChanged();
}

void TfrmThumbEdit::ViewImage() {
  const QString path = SelectedPath();
  if (path.isEmpty()) return;
  auto* window = new TfrmThumbVis(this);
  // The view window is parented to this window. If ShowPicture fails, it is scheduled for deletion
  // instead of lingering hidden.
  if (!window->ShowPicture(path)) window->deleteLater();
}

void TfrmThumbEdit::ImageProperties() {
  const QString path = SelectedPath();
  if (!path.isEmpty() && fDialogs) fDialogs->ShowImageProperties(path);
}

void TfrmThumbEdit::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags in the list's own format are accepted, so dropEvent sees only those.
  if (IsListDrag(event->mimeData())) event->acceptProposedAction();
}

void TfrmThumbEdit::dropEvent(QDropEvent* event) {
  AddFiles(ListDropFiles(event->mimeData()));
  event->acceptProposedAction();
}

void TfrmThumbEdit::hideEvent(QHideEvent* event) {
  // The options window is a separate top-level window, so it is hidden along with the creator.
  fOptions->hide();
  QMainWindow::hideEvent(event);
}
