/*
 * Radial adjustment dialog with four coefficient edits whose texts are loaded from the settings
 * and saved back to them, an original view and an adjusted view, and a worker that computes the
 * adjusted picture. Apply validates the texts, stops any run and starts a TPictureJobThread that
 * reads the left view's picture. The worker's Progress and Finished signals come back queued and
 * carry the run id. Every stop bumps fRunId, so a signal still queued from an older run is
 * recognised and dropped. Drops onto the left view go through an event filter and the
 * editor-supplied ReadListDrop and AcceptsFile callbacks.
 */
#include "view/dialogs/dlg_barrel.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "engine/effects/effects.h"
#include "engine/pixel_graphic.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"
#include "view/dialogs/dlg_buttons.h"
#include "view/pg_image.h"

namespace {

// Each entry holds the caption above an edit, the settings key for its text, and the text used
// when that key is absent; these defaults give the same values as the member defaults of
// TRadialCoefficients.
struct TCoefficientSetting {
  const char* caption;
  const char* name;
  const char* defaultValue;
};
constexpr TCoefficientSetting kCoefficients[4] = {
    {"Outer", "RAOuter", "-0.02"},
    {"Middle", "RAMiddle", "0"},
    {"Inner", "RAInner", "0"},
    {"Scaling", "RAScaling", "1"},
};

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Uses the C locale, so only a point separates decimals whatever the user's locale: "0.5" parses
// and "0,5" does not. Surrounding blanks are ignored, and a result that is not finite counts as a
// failure.
bool ParseNumber(const QString& text, double* value) {
  bool ok = false;
  *value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(*value);
}

}  // namespace

bool ParseRadialCoefficients(const QString& outer, const QString& middle, const QString& inner,
                             const QString& scaling, TRadialCoefficients* k) {
  // Parsed into a local first, so *k is left untouched when any of the four texts fails.
  TRadialCoefficients read;
  if (!ParseNumber(outer, &read.outer) || !ParseNumber(middle, &read.middle) || !ParseNumber(inner, &read.inner) ||
      !ParseNumber(scaling, &read.scaling))
    return false;
  *k = read;
  return true;
}

TfrmBarrel::TfrmBarrel(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("Radial Adjustment (Barrel Distortion)"));
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(8, 8, 8, 0);

  auto* settings = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    auto* column = new QVBoxLayout;
    column->addWidget(BoldLabel(QString::fromLatin1(kCoefficients[i].caption), this));
    // Each edit starts with the text last saved under its key, or with the default on first use;
    // the text is not checked until Apply.
    fEdits[i] = new QLineEdit(ReadSetting(SettingsKey, QString::fromLatin1(kCoefficients[i].name),
                                          QString::fromLatin1(kCoefficients[i].defaultValue)),
                              this);
    fEdits[i]->setMaximumWidth(90);
    column->addWidget(fEdits[i]);
    settings->addLayout(column);
  }
  auto* viewColumn = new QVBoxLayout;
  viewColumn->addWidget(BoldLabel(QStringLiteral("View"), this));
  fView = new QComboBox(this);
  fView->addItems({QStringLiteral("Original Size"), QStringLiteral("Shrink to fit")});
  // Index 1 is "Shrink to fit", which matches the sAlwaysKAR the views are given below.
  fView->setCurrentIndex(1);
  connect(fView, &QComboBox::currentIndexChanged, this, &TfrmBarrel::ViewChanged);
  viewColumn->addWidget(fView);
  settings->addLayout(viewColumn);
  settings->addStretch();
  fApply = new QPushButton(QStringLiteral("Apply"), this);
  connect(fApply, &QPushButton::clicked, this, &TfrmBarrel::Apply);
  settings->addWidget(fApply, 0, Qt::AlignBottom);
  main->addLayout(settings);

  auto* views = new QHBoxLayout;
  const QString titles[2] = {QStringLiteral("Original"), QStringLiteral("Adjusted")};
  // Lets one loop build both views and store each in its own member.
  TPGImage** targets[2] = {&fPGImage1, &fPGImage2};
  for (int i = 0; i < 2; ++i) {
    auto* column = new QVBoxLayout;
    QLabel* title = BoldLabel(titles[i], this);
    title->setStyleSheet(QStringLiteral("color: navy"));
    column->addWidget(title);
    auto* view = new TPGImage(this);
    view->setFixedSize(305, 305);
    view->SetStretch(sAlwaysKAR);
    column->addWidget(view);
    views->addLayout(column);
    *targets[i] = view;
  }
  main->addLayout(views);
  // Only the left view takes drops, through eventFilter; the right view only shows results.
  fPGImage1->viewport()->setAcceptDrops(true);
  fPGImage1->viewport()->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  AddOkCancelButtons(*this, *buttons);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });
  buttons->addWidget(help);
  main->addLayout(buttons);

  fStatus = new TStatusPanels(this);
  fStatus->AddTextPanel(200);
  fStatus->AddProgressPanel(50);
  main->addWidget(fStatus);

  const QSize hint = sizeHint();
  // The dialog is at least 633 x 452 and grows only if the layout needs more room.
  setFixedSize(std::max(633, hint.width()), std::max(452, hint.height()));
}

TfrmBarrel::~TfrmBarrel() {
  // Stopped before the settings are written, so no worker is still reading a view while the dialog
  // is torn down.
  StopRun();
  for (int i = 0; i < 4; ++i) WriteSetting(SettingsKey, QString::fromLatin1(kCoefficients[i].name), fEdits[i]->text());
}

void TfrmBarrel::ViewChanged(int index) {
  // Index 0 maps to sNeverKAR and any other index to sAlwaysKAR; both views always get the same
  // mode.
  const TStretch stretch = index == 0 ? sNeverKAR : sAlwaysKAR;
  fPGImage1->SetStretch(stretch);
  fPGImage2->SetStretch(stretch);
}

void TfrmBarrel::Apply() {
  TRadialCoefficients k;
  // Invalid text is reported even when the left view is empty; an empty view then makes Apply do
  // nothing, with no message.
  if (!ParseRadialCoefficients(fEdits[0]->text(), fEdits[1]->text(), fEdits[2]->text(), fEdits[3]->text(), &k)) {
    ShowMessage(QStringLiteral("Invalid values entered!"), this);
    return;
  }
  if (fPGImage1->IsEmpty()) return;
  // An older run is stopped first, so its result can no longer reach the right view.
  StopRun();
  // The coefficients are captured by value, so edits made during the run do not affect it.
  auto adjust = [k](const TPixelGraphic& source, const TPictureJobThread::TProgress& progress) {
    auto result = std::make_unique<TPixelGraphic>();
    ApplyRadialAdjustment(source, *result, k.outer, k.middle, k.inner, k.scaling, progress);
    return result;
  };
  // The left view's picture stays as it is while the run reads it.
  fRun = std::make_unique<TPictureJobThread>(++fRunId, *fPGImage1->PeekPixelGraphic(), adjust);
  // Queued because the worker emits from its own thread; the slots then run on the dialog's
  // thread, where the widgets may be touched.
  connect(fRun.get(), &TPictureJobThread::Progress, this, &TfrmBarrel::RunProgress, Qt::QueuedConnection);
  connect(fRun.get(), &TPictureJobThread::Finished, this, &TfrmBarrel::RunFinished, Qt::QueuedConnection);
  setCursor(Qt::BusyCursor);
  fRun->start();
}

void TfrmBarrel::RunProgress(quint64 runId, int percent) {
  // Drops progress from a run that has since been stopped or replaced.
  if (runId != fRunId) return;
  if (QProgressBar* gauge = fStatus->Progress(1)) gauge->setValue(percent);
}

void TfrmBarrel::RunFinished(quint64 runId) {
  // The null check also drops a Finished that arrives after StopRun has already reset the run.
  if (!fRun || runId != fRunId) return;  // superseded
  std::unique_ptr<TPixelGraphic> result = fRun->TakeResult();
  const QString failure = fRun->Failure();
  fRun.reset();
  if (QProgressBar* gauge = fStatus->Progress(1)) gauge->setValue(0);
  unsetCursor();
  // When there is neither a result nor a failure text, nothing is shown and the right view keeps
  // its earlier picture.
  if (result) {
    fPGImage2->SetPixelGraphic(std::move(result));
    emit Applied();
  } else if (!failure.isEmpty()) {
    ShowErrorMessage(failure, this);
  }
}

void TfrmBarrel::StopRun() {
  if (!fRun) return;
  // Waits for the thread to end, so the picture it reads can change, or the dialog go away, only
  // after that.
  fRun->TerminateAndWait();
  fRun.reset();
  // Invalidates any Progress or Finished the stopped run has already queued.
  ++fRunId;
  if (QProgressBar* gauge = fStatus->Progress(1)) gauge->setValue(0);
  unsetCursor();
}

void TfrmBarrel::done(int result) {
  // Covers OK, Cancel and Esc alike, so the worker has ended before the dialog closes.
  StopRun();
  QDialog::done(result);
}

void TfrmBarrel::DropFile(const QMimeData* mime) {
  if (!ReadListDrop) return;
  const TListDrop drop = ReadListDrop(mime);
  // Only a drag from one of the program's lists that carries exactly one path is used; anything
  // else is ignored without a message.
  if (!drop.fromList || drop.paths.size() != 1) return;
  const QString& path = drop.paths.first();
  bool loaded = false;
  if (AcceptsFile && AcceptsFile(path)) {
    StopRun();  // it reads the picture about to go
    try {
      fPGImage1->LoadFromFile(path);
      loaded = true;
    } catch (...) {
    }
  }
  if (!loaded) ShowMessage(QStringLiteral("Can't edit ") + path, this);
}

bool TfrmBarrel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fPGImage1->viewport()) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Returning true for both DragEnter and DragMove keeps the view itself from handling the
      // drag; only drags from the program's lists are accepted.
      if (ReadListDrop && ReadListDrop(drag->mimeData()).fromList)
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      // The drop is accepted before DropFile checks its contents; a drop that DropFile rejects
      // then ends with a message or with nothing.
      drop->acceptProposedAction();
      DropFile(drop->mimeData());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
