/*
 * Builds the picture open dialog on Qt's non-native file dialog and drives its preview. A
 * selection change stops the current worker, clears both panes and restarts a 150 ms single-shot
 * timer. When the timer fires, StartPreview waits for the old worker and starts a new one with a
 * fresh run id; its queued results are dropped unless their id is still the latest. Execute and
 * RunDialog carry the name, folder and filter into and out of the dialog.
 */
#include "view/dialogs/pg_open_dialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/file_format.h"
#include "platform/paths.h"
#include "view/dialogs/pg_open_dialog_names.h"

namespace {

// Dialog units of the dialog's font: a quarter of the average character
// width across, an eighth of the line height down.
QSize DialogUnits(const QFontMetrics& m, int across, int down) {
  // Example: with an average character width of 6 and a line height of 16, 92x85 units give
  // 138x170 pixels.
  return QSize(across * m.averageCharWidth() / 4, down * m.height() / 8);
}

}  // namespace

TPGOpenDialog::TPGOpenDialog(QWidget* parent)
    : QFileDialog(parent),
      fPreviewPane(new TPreviewPane(this)),
      fInfoPane(new TInfoPane(this)),
      fThread(std::make_unique<TCreateOpenSaveDialogPaintPGThread>(0)) {
  // Only the non-native dialog has a widget layout that the panes can be added to.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::HideNameFilterDetails);  // the types read as their names
  setFileMode(QFileDialog::ExistingFile);
  // The default clock colours are taken from the palette here, and the setters can replace them
  // before the dialog runs.
  fProgressClockBkColor = palette().color(QPalette::Window);
  fProgressClockLineColor = palette().color(QPalette::Dark);

  fPreviewPane->setFixedSize(DialogUnits(fontMetrics(), 92, 85));
  fInfoPane->setFixedSize(DialogUnits(fontMetrics(), 92, 33));
  auto* side = new QWidget(this);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(fPreviewPane);
  column->addWidget(fInfoPane);
  column->addStretch(1);
  // The file list and its controls keep their grid; the panes take a new column.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);

  fDelay.setObjectName(QStringLiteral("previewDelay"));
  fDelay.setSingleShot(true);
  fDelay.setInterval(150);
  connect(&fDelay, &QTimer::timeout, this, &TPGOpenDialog::StartPreview);
  connect(this, &QFileDialog::currentChanged, this, &TPGOpenDialog::SelectionChanged);
}

// Destroying a QThread that is still running aborts the program, so the worker is stopped and
// joined first.
TPGOpenDialog::~TPGOpenDialog() { fThread->TerminateAndWait(); }

void TPGOpenDialog::SetShowInfo(bool v) {
  if (v == fShowInfo) return;
  fShowInfo = v;
  ShowInformation();
}

int TPGOpenDialog::ScreenDepth() const {
  if (fScreenDepth > 0) return fScreenDepth;
  const QScreen* s = screen();
  // Without a screen, 24 bits is assumed, which is above the 8-bit limit for making a display
  // copy.
  return s ? s->depth() : 24;
}

bool TPGOpenDialog::Execute() {
  fInfo = TPreviewFileInfo{};
  // With the default filter on, the filter is rebuilt from the engine's reader list on every run,
  // which overwrites any filter set before.
  if (fUseDefaultFilter) fFilter = QString::fromStdString(OpenFilterString());
  return RunDialog();
}

bool TPGOpenDialog::RunDialog() {
  const QStringList filters = NameFilters(fFilter);
  setNameFilters(filters);
  // FilterIndex counts from 1, and an index out of range leaves the dialog's own choice in place.
  if (fFilterIndex >= 1 && fFilterIndex <= filters.size()) selectNameFilter(filters[fFilterIndex - 1]);
  if (!fInitialDir.isEmpty()) setDirectory(fInitialDir);
  if (!fFileName.isEmpty()) selectFile(fFileName);
  const bool confirmed = exec() == QDialog::Accepted;
  if (confirmed) {
    fFiles = selectedFiles();
    // value(0) gives an empty name when nothing was selected.
    fFileName = fFiles.value(0);
    // A chosen filter that is not found in Filter gives index 0 and keeps the previous index.
    if (const int index = ChosenFilterIndex()) fFilterIndex = index;
  }
  return confirmed;
}

int TPGOpenDialog::ChosenFilterIndex() const { return FilterIndexOf(fFilter, selectedNameFilter()); }

void TPGOpenDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  // Centred across, a third of the free height above.
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    // Example: an available area of 1920x1040 at 0,0 and a 900x600 frame put the dialog at 510,
    // 146.
    move(area.x() + (area.width() - frameGeometry().width()) / 2,
         area.y() + (area.height() - frameGeometry().height()) / 3);
  }
}

void TPGOpenDialog::done(int result) {
  // The timer and the worker are stopped before the dialog closes, so no preview starts or arrives
  // after that.
  fDelay.stop();
  StopPreview();
  QFileDialog::done(result);
}

void TPGOpenDialog::SelectionChanged(const QString& path) {
  fDelay.stop();
  // The running worker is told to stop; it ends at its next progress check.
  // Waiting for it happens when the next preview starts, 150 ms on, so arrow
  // keys never wait for a picture that is half read.
  fThread->Terminate();
  ClearPanes();
  fCurrentPath = path;
  fDelay.start();  // the preview starts once the selection rests
}

void TPGOpenDialog::StopPreview() {
  fThread->TerminateAndWait();
  ClearPanes();
}

void TPGOpenDialog::ClearPanes() {
  fPreviewPane->SetPreview(nullptr);
  fInfo = TPreviewFileInfo{};
  ShowInformation();
}

void TPGOpenDialog::StartPreview() {
  StopPreview();
  if (fCurrentPath.isEmpty()) return;
  // Pre-incrementing gives each run a new id; the three delivery slots ignore results that carry
  // an older id.
  auto thread = std::make_unique<TCreateOpenSaveDialogPaintPGThread>(++fRunId);
  thread->Idle = false;
  thread->Threaded = true;
  thread->FileName = EncodeFileName(fCurrentPath).toStdString();
  const QRect inside = fPreviewPane->Inside();
  // A pane smaller than its frame has an empty inside, so clamping keeps the box at least 1x1.
  thread->BoxWidth = std::max(inside.width(), 1);
  thread->BoxHeight = std::max(inside.height(), 1);
  thread->StretchMode = fStretchMode;
  thread->Palette8BitSys24BitGraphic = fPalette8BitSys24BitGraphic;
  thread->Palette8BitSys8BitGraphic = fPalette8BitSys8BitGraphic;
  thread->ScreenDepth = ScreenDepth();
  // Queued connections run the slots on the dialog's thread, where the panes can be touched.
  connect(thread.get(), &TCreateOpenSaveDialogPaintPGThread::InfoReady, this, &TPGOpenDialog::PreviewInfoReady,
          Qt::QueuedConnection);
  connect(thread.get(), &TCreateOpenSaveDialogPaintPGThread::PreviewReady, this,
          &TPGOpenDialog::PreviewImageReady, Qt::QueuedConnection);
  connect(thread.get(), &TCreateOpenSaveDialogPaintPGThread::ProgressReport, this, &TPGOpenDialog::PreviewProgress,
          Qt::QueuedConnection);
  // This replaces the previous worker, which StopPreview has already joined.
  fThread = std::move(thread);
  fThread->start(QThread::LowPriority);
}

void TPGOpenDialog::PreviewInfoReady(quint64 runId, TPreviewFileInfo info) {
  if (runId != fRunId) return;
  fInfo = std::move(info);
  ShowInformation();
}

void TPGOpenDialog::PreviewImageReady(quint64 runId, TPixelGraphicPtr preview) {
  // A null preview is dropped, which leaves the pane as it was cleared.
  if (runId != fRunId || !preview) return;
  fPreviewPane->SetPreview(std::move(preview));
}

void TPGOpenDialog::PreviewProgress(quint64 runId, int step, int percent) {
  // Progress is drawn only while no preview is shown, so a late report cannot cover the finished
  // picture.
  if (runId != fRunId || !fProgressClockVisible || fPreviewPane->Preview()) return;
  fPreviewPane->ShowProgress(step, percent, fProgressClockLineColor, fProgressClockBkColor);
}

// With ShowInfo off the pane gets no lines and stays empty.
void TPGOpenDialog::ShowInformation() { fInfoPane->SetLines(fShowInfo ? PreviewInfoLines(fInfo) : QStringList()); }
