/*
 * Runs the search window. The constructor lays out the controls and offers the roots of mounted
 * volumes that are not pseudo file systems. btnFindClick builds a request and starts a worker
 * thread running SearchFiles, which posts batches and then the final outcome back to the GUI
 * thread as queued calls. Each run has a generation number, so TakeBatch and Finish ignore posts
 * from an earlier run. A shared atomic flag lets Stop, Esc or the destructor end the walk. Finish
 * joins the thread, puts in the final list and restores the buttons and cursor.
 */
#include "filetools/file_search.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

#include "files/browser_link.h"
#include "filetools/search_volumes.h"
#include "platform/guard.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/status_panels.h"

// The result list: lines arrive in batches while the walk runs (appended, in
// walk order) and are replaced by the sorted list when it ends.
class TSearchResultModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // The list is flat: only the invisible root has rows.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(fLines.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    // Rows past the end and roles other than display give an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= fLines.size()) return {};
    return fLines[index.row()];
  }
  void Append(const QStringList& lines) {
    // An empty batch is skipped because it would give beginInsertRows a last row below its first.
    // With 3 lines and 2 new ones, rows 3 to 4 are inserted.
    if (lines.isEmpty()) return;
    beginInsertRows({}, int(fLines.size()), int(fLines.size() + lines.size() - 1));
    fLines += lines;
    endInsertRows();
  }
  void Reset(QStringList lines) {
    beginResetModel();
    fLines = std::move(lines);
    endResetModel();
  }
  const QStringList& Lines() const { return fLines; }

 private:
  QStringList fLines;
};

namespace {
const QString kIdleText = QStringLiteral("Double click filename after a search to view the file");
}

// The window stays above other windows and has only the system menu, minimise and close buttons.
TfSearch::TfSearch(TBrowserLink* browser, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      fBrowser(browser),
      fModel(new TSearchResultModel(this)) {
  setObjectName(QStringLiteral("TfSearch"));
  setWindowTitle(QStringLiteral("File Search"));
  resize(345, 399);

  auto* group = new QGroupBox(QStringLiteral("Search"), this);
  AllDrives = new QRadioButton(QStringLiteral("All Drives"), group);
  SelectedDrive = new QRadioButton(QStringLiteral("Selected Drive"), group);
  SelectedDrive->setChecked(true);
  DriveComboBox1 = new QComboBox(this);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(AllDrives);
  groupLayout->addWidget(SelectedDrive);
  SearchFor = new QLineEdit(QStringLiteral("*.jpg"), this);
  btnFind = new QPushButton(QStringLiteral("Find"), this);
  btnStop = new QPushButton(QStringLiteral("Stop"), this);
  btnStop->hide();
  ListBox1 = new QListView(this);
  ListBox1->setModel(fModel);
  ListBox1->setUniformItemSizes(true);
  // Long lists are laid out a batch at a time between other events.
  ListBox1->setLayoutMode(QListView::Batched);
  ListBox1->setBatchSize(2000);
  ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StatusBar1 = new TStatusPanels(this);
  StatusBar1->AddTextPanel(345);
  StatusBar1->SetPanelText(0, kIdleText);

  auto* grid = new QGridLayout(this);
  grid->addWidget(group, 0, 0, 2, 1);
  grid->addWidget(DriveComboBox1, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Search for"), this), 1, 1);
  grid->addWidget(SearchFor, 1, 2);
  grid->addWidget(btnFind, 2, 2);
  // Find and Stop share one cell, and the code keeps exactly one of them visible.
  grid->addWidget(btnStop, 2, 2);
  grid->addWidget(ListBox1, 3, 0, 1, 3);
  grid->addWidget(StatusBar1, 4, 0, 1, 3);

  connect(SelectedDrive, &QRadioButton::toggled, this, [this] { UpdateDriveBox(); });
  connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
  connect(SearchFor, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
  connect(ListBox1, &QListView::doubleClicked, this, [this](const QModelIndex& index) { ListBox1DblClick(index.row()); });

  // A root is listed once even when several mounts report it.
  std::vector<TMountedVolume> volumes = MountedVolumes();
  QStringList drives;
  for (const TMountedVolume& v : volumes)
    if (!IsPseudoFileSystem(v.fsType) && !drives.contains(v.root)) drives << v.root;
  SetDrives(drives);
}

TfSearch::~TfSearch() {
  // The destructor stops the walk and waits for it, because the worker's lambda uses this. Queued
  // calls still pending are dropped by Qt once this context object is destroyed.
  if (fStop) fStop->store(true);
  JoinWorker();
  // The override cursor stacks, so a run that never reached Finish must pop the cursor it pushed.
  if (fRunning) QApplication::restoreOverrideCursor();
}

void TfSearch::SetDrives(const QStringList& roots) {
  DriveComboBox1->clear();
  DriveComboBox1->addItems(roots);
  UpdateDriveBox();
}

void TfSearch::UpdateDriveBox() { DriveComboBox1->setEnabled(SelectedDrive->isChecked()); }

void TfSearch::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SearchFor->setFocus();
}

QStringList TfSearch::Results() const { return fModel->Lines(); }

void TfSearch::JoinWorker() {
  if (!fWorker) return;
  fWorker->wait();
  delete fWorker;
  fWorker = nullptr;
}

void TfSearch::btnFindClick() {
  // A click during a run does nothing; otherwise any earlier thread is reaped first.
  if (fRunning) return;
  JoinWorker();
  TSearchRequest request;
  request.pattern = SearchFor->text();
  request.cap = fCap;
  const std::vector<TMountedVolume> volumes = MountedVolumes();
  request.prunedRoots = PseudoRoots(volumes);
  // For all drives, the pseudo volumes are passed along with the offered roots, so SearchRoots
  // sees what lies between them.
  if (AllDrives->isChecked()) {
    // The offered drives, with the pseudo file systems that may lie between them.
    std::vector<TMountedVolume> offered;
    for (const TMountedVolume& v : volumes)
      if (IsPseudoFileSystem(v.fsType)) offered.push_back(v);
    for (int i = 0; i < DriveComboBox1->count(); ++i) offered.push_back({DriveComboBox1->itemText(i), "drive"});
    request.roots = SearchRoots(offered);
  } else if (!DriveComboBox1->currentText().isEmpty()) {
    request.roots << DriveComboBox1->currentText();
  }
  fModel->Reset({});
  btnFind->hide();
  btnStop->show();
  fRunning = true;
  // Each run gets its own flag. The worker holds its own shared_ptr copy, so the flag outlives its
  // replacement here.
  fStop = std::make_shared<std::atomic<bool>>(false);
  const unsigned generation = ++fGeneration;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  auto stop = fStop;
  // The request is copied into the lambda, so the worker never reads widgets.
  fWorker = QThread::create([this, request, stop, generation] {
    TSearchOutcome outcome = SearchFiles(request, *stop, [this, generation](QStringList batch, const QString& folder) {
      // Each batch is moved into a call queued on this object's GUI thread, tagged with the run's
      // generation.
      QMetaObject::invokeMethod(
          this, [this, generation, batch = std::move(batch), folder] { TakeBatch(generation, batch, folder); },
          Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        this, [this, generation, outcome = std::move(outcome)]() mutable { Finish(generation, std::move(outcome)); },
        Qt::QueuedConnection);
  });
  fWorker->start();
}

void TfSearch::TakeBatch(unsigned generation, const QStringList& batch, const QString& folder) {
  // Posts from an older run, or arriving after this run finished, are dropped.
  if (generation != fGeneration || !fRunning) return;
  fModel->Append(batch);
  StatusBar1->SetPanelText(0, folder);
}

void TfSearch::Finish(unsigned generation, TSearchOutcome outcome) {
  if (generation != fGeneration) return;
  // Finish is the worker's last post, so wait returns once the thread has left the lambda.
  JoinWorker();
  // The streamed lines are replaced wholesale by the outcome's list.
  fModel->Reset(std::move(outcome.found));
  btnStop->hide();
  btnFind->show();
  fRunning = false;
  QApplication::restoreOverrideCursor();
  StatusBar1->SetPanelText(0, QString::number(fModel->rowCount()) +
                                  QStringLiteral(" files found - Double click filename to view."));
  if (outcome.capped) ShowMessage(QStringLiteral("Number of files exceeds list box capacity."), this);
  emit SearchFinished();
}

void TfSearch::btnStopClick() {
  // Only the flag is set; the walk notices it and posts Finish, which resets the window.
  if (fStop) fStop->store(true);
}

void TfSearch::keyPressEvent(QKeyEvent* event) {
  // Esc is taken only while a search runs; otherwise the default handling applies.
  if (event->key() == Qt::Key_Escape && fRunning) {
    btnStopClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfSearch::ListBox1DblClick(int row) {
  // Double clicks during a run, out of range, or with no browser are ignored.
  if (fRunning || row < 0 || row >= fModel->rowCount() || !fBrowser) return;
  const QString path = fModel->Lines()[row];
  // The hourglass lasts for the ShowInList call, which runs under RunShowingErrors.
  THourGlass hourGlass;
  RunShowingErrors([&] { fBrowser->ShowInList(path); });
}
