/*
 * Shows one file at a time in one of four controls at (4, 4): TPGImage for pixel pictures,
 * TGifView for GIFs and other animations, TPictureView for WMF and ICO, and a TAviPlayer made on
 * first need for AVI clips. LoadFile stores the path and starts TLoadFile, which calls
 * LoadIntoPane back. LoadIntoPane empties every control, picks one by file type, sizes it and
 * emits the status texts, with the LED lit meanwhile. fShownFileType and fShowsMovie record which
 * control holds the file, and sizing and copying choose by them. A clip is sized only once its
 * player reports the frame size.
 */
#include "browser/image_pane.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QResizeEvent>
#include <stdexcept>

#include "platform/avi_player.h"
#include "platform/gif_view.h"
#include "browser/load_file.h"
#include "platform/picture_view.h"
#include "platform/clipboard_glue.h"
#include "platform/guard.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "view/pg_image.h"
#include "view/view_layout.h"

namespace {

constexpr int kMargin = 4;  // controls sit at (4, 4); fitting leaves 8 pixels

// The message of the exception is shown in the pane, so a missing file is told apart from a folder
// or other path that is not a regular file.
void RequireReadablePicture(const QString& path) {
  if (!QFileInfo::exists(path)) throw std::runtime_error("The file is not there (any more).");
  if (!IsRegularFile(path)) throw std::runtime_error("It is not a regular file.");
}

}  // namespace

TImagePane::TImagePane(QWidget* parent)
    : QWidget(parent),
      fPGImage1(new TPGImage(this)),
      fGIFImage1(new TGifView(this)),
      fImage1(new TPictureView(this)),
      fFailure(new QLabel(this)),
      fLoader(new TLoadFile([this] { LoadIntoPane(); }, this)) {
  // File names are shown as they are, never read as markup.
  fFailure->setTextFormat(Qt::PlainText);
  fFailure->setWordWrap(true);
  fFailure->setAlignment(Qt::AlignCenter);
  fFailure->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fFailure->hide();
  // Decoding runs on the GUI thread, one load at a time; the pane's own
  // LED shows it, not the cursor.
  fPGImage1->setFrameShape(QFrame::NoFrame);
  fPGImage1->SetUseThread(false);
  fPGImage1->SetShowHourGlass(false);
  fPGImage1->SetReadWarningAction(pgwaIgnore);
  fPGImage1->SetStretch(sAlwaysKAR);
  fPGImage1->SetAutoSize(true);
  // Every control starts hidden at the margin; the load path shows the one that holds the file.
  for (QWidget* control : {static_cast<QWidget*>(fPGImage1), static_cast<QWidget*>(fGIFImage1),
                           static_cast<QWidget*>(fImage1)}) {
    control->move(kMargin, kMargin);
    control->hide();
  }
}

TImagePane::~TImagePane() = default;

// ----------------------------------------------------------------- loading

void TImagePane::LoadFile(const QString& folder, const QString& name) {
  LoadFile(QDir(folder).filePath(name));
}

void TImagePane::LoadFile(const QString& path) {
  fFileToLoad = path;
  // LoadIntoPane reads fFileToLoad when the loader calls it back, not at the moment LoadFile was
  // called.
  fLoader->Start();
}

bool TImagePane::LoadPending() const { return fLoader->Pending(); }

// Runs the whole load of the current path again, so the picture is decoded and sized afresh;
// before the first load it does nothing.
void TImagePane::Reload() {
  if (!fFileToLoad.isEmpty()) LoadFile(fFileToLoad);
}

QString TImagePane::FileSizeText(const QString& path) {
  const qint64 size = RegularFileSize(path);
  // Whole kibibytes plus one: 1500 bytes gives 1 + 1, shown as "2K", and an empty file gives "1K".
  const qint64 kilo = static_cast<qint64>(static_cast<long double>(size) / 1024.0L) + 1;  // truncated toward zero
  return QString::number(kilo) + QLatin1Char('K');
}

QString TImagePane::PictureText(const QString& name, int width, int height) {
  return QStringLiteral(" %1  (%2 x %3)").arg(name).arg(width).arg(height);
}

void TImagePane::SetLed(bool on) { emit LedChanged(on); }

void TImagePane::HideControls() {
  // A hidden control lets go of its picture: a 100-megapixel photo must not
  // stay in memory behind the GIF that follows it.
  if (fAVIPlay1) {
    fAVIPlay1->Release();
    fAVIPlay1->hide();
  }
  fImage1->Clear();
  fImage1->hide();
  fGIFImage1->Clear();
  fGIFImage1->hide();
  fShowsMovie = false;
  fPGImage1->hide();
  // Dropping the pixel graphic is skipped when the control holds none.
  if (!fPGImage1->IsEmpty()) fPGImage1->AssignPixelGraphic(nullptr);
  fFailure->clear();
  fFailure->hide();
}

QString TImagePane::FailureText() const { return fFailure->isVisible() ? fFailure->text() : QString(); }

void TImagePane::ShowFailure(const QString& name, const QString& reason) {
  fFailure->setText(QStringLiteral("%1 cannot be shown:\n%2").arg(name, reason));
  // The label takes the whole room inside the margins and never gets a negative size in a pane
  // narrower or lower than 8 pixels.
  fFailure->setGeometry(kMargin, kMargin, std::max(width() - 2 * kMargin, 0), std::max(height() - 2 * kMargin, 0));
  fFailure->show();
}

// Runs once for each loader callback. The LED is on from here to the end, and LoadFinished is
// emitted whether the load worked, failed with a reason or threw anything else.
void TImagePane::LoadIntoPane() {
  SetLed(true);
  // The lit LED and the list's new selection are painted before a long
  // decode starts.
  emit LoadStarting();
  // Everything below uses this local copy of the path.
  const QString path = fFileToLoad;
  const QString name = DisplayFileName(QFileInfo(path).fileName());
  try {
    const QString type = FileTypeOf(path);
    emit FileSizeTextChanged(FileSizeText(path));
    // Set before anything can throw, so after a failed load the sizing and copy code still choose
    // the control by this file's type, and that control is empty by then.
    fShownFileType = type;
    HideControls();
    // Paths are always full: the process's current folder never decides
    // what is read.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) throw std::runtime_error("No full path to load.");
    if (type == QLatin1String("AVI")) {
      LoadAvi(path, name);
    } else {
      emit EditCommandsEnabledChanged(true);
      // For a GIF the animation loader is never called. A composed type whose LoadAnimation
      // returns false is read like any other picture below.
      if (type == QLatin1String("GIF") || (IsComposedAnimationType(type) && fGIFImage1->LoadAnimation(path, PaneColor()))) {
        // A WebP or JPEG XL animation plays in the GIF control; a still one
        // is an ordinary picture.
        fShowsMovie = true;
        // LoadAnimation has already read a composed animation in the condition above; only a GIF
        // is read here.
        if (type == QLatin1String("GIF")) fGIFImage1->LoadFromFile(path);
        const QSize size = fGIFImage1->PictureSize();
        emit PictureTextChanged(PictureText(name, size.width(), size.height()));
        ShowFitted(fGIFImage1, size);
        fGIFImage1->show();
        // A GIF with a single frame is shown still, without running the animation.
        fGIFImage1->SetAnimate(fGIFImage1->HasSeveralFrames());
      } else if (type == QLatin1String("WMF") || type == QLatin1String("ICO")) {
        // WMF and ICO failures are caught here and not in the outer catch: besides the reason
        // shown in the pane they raise the error box through ReportReadError.
        try {
          RequireReadablePicture(path);
          fImage1->LoadFromFile(path);
          const QSize size = fImage1->PictureSize();
          emit PictureTextChanged(PictureText(name, size.width(), size.height()));
          ShowFitted(fImage1, size);
          fImage1->show();
        } catch (const std::exception& e) {
          emit PictureTextChanged(QStringLiteral(" ") + name);
          SetLed(false);
          ShowFailure(name, QString::fromStdString(e.what()));
          ReportReadError(path);
        }
      } else {
        // An exception from decoding reaches the outer catch, which shows the reason in the pane
        // but raises no box.
        fPGImage1->LoadFromFile(path);
        emit PictureTextChanged(PictureText(name, fPGImage1->PixelGraphicWidth(), fPGImage1->PixelGraphicHeight()));
        ShowFitted(fPGImage1, QSize(fPGImage1->PixelGraphicWidth(), fPGImage1->PixelGraphicHeight()));
        fPGImage1->show();
      }
    }
  } catch (const std::exception& e) {
    // A file that cannot be shown says why in the pane, without a box (a
    // slideshow goes on); panel 3 names it.
    emit PictureTextChanged(QStringLiteral(" ") + name);
    // With an empty path the pane stays blank, and only the status text names the file.
    if (!path.isEmpty()) ShowFailure(name, QString::fromStdString(e.what()));
  } catch (...) {
    // Anything that is not a std::exception leaves only the file's name in the status text, with
    // no reason in the pane.
    emit PictureTextChanged(QStringLiteral(" ") + name);
  }
  SetLed(false);
  emit LoadFinished();
}

void TImagePane::SetReportEachFailureOnce(bool once) {
  fReportEachFailureOnce = once;
  fReportedFailures.clear();
}

void TImagePane::ReportReadError(const QString& path) {
  // One box at a time: a load that fails while a box is up (the slideshow
  // timer, a click behind the box) does not pile another one on it.
  if (fErrorBoxUp) return;
  // In once mode each path gets at most one box until SetReportEachFailureOnce runs again and
  // empties the remembered set.
  if (fReportEachFailureOnce) {
    if (fReportedFailures.contains(path)) return;
    fReportedFailures.insert(path);
  }
  // The flag and ErrorBoxShown bracket ShowMessage, so the guard above holds for as long as the
  // box is up.
  fErrorBoxUp = true;
  emit ErrorBoxShown(true);
  ShowMessage(QStringLiteral("Error reading image file"), this);
  fErrorBoxUp = false;
  emit ErrorBoxShown(false);
}

// In a 1000 x 700 pane an 800 x 600 picture needs 808 x 608, so it is shown at natural size
// (fitted only with auto zoom on). A 1200 x 600 picture needs 1208 pixels of width, so it is
// fitted.
void TImagePane::ShowFitted(QWidget* control, QSize natural) {
  if (width() < natural.width() + 2 * kMargin || height() < natural.height() + 2 * kMargin) {
    FitToPane();
  } else {
    SizeControl(control, natural.width(), natural.height());
    if (fAutoZoom) FitToPane();
  }
}

void TImagePane::LoadAvi(const QString& path, const QString& name) {
  // Edit commands are off for clips; every other branch of LoadIntoPane turns them on.
  emit EditCommandsEnabledChanged(false);
  // The player is made for the first clip and reused afterwards, so its signals are connected only
  // once.
  if (!fAVIPlay1) {
    fAVIPlay1 = new TAviPlayer(this);
    fAVIPlay1->move(kMargin, kMargin);
    fAVIPlay1->hide();
    connect(fAVIPlay1, &TAviPlayer::FrameSizeKnown, this, &TImagePane::AviFrameSizeKnown);
    connect(fAVIPlay1, &TAviPlayer::PlaybackFailed, this, [this](const QString&) { AviFailed(); });
  }
  // A missing file or one that is not regular throws to the catch in LoadIntoPane, which shows the
  // reason.
  RequireReadablePicture(path);
  emit PictureTextChanged(QStringLiteral(" ") + name);
  // Sizing and playing go on once the player knows the clip's frame size.
  fAVIPlay1->Open(path);
  if (fAVIPlay1->HasFailed()) AviFailed();
}

void TImagePane::AviFrameSizeKnown(QSize size) {
  // The player's signals can arrive after another file was asked for; they are dropped unless this
  // clip is still the current one.
  if (fShownFileType != QLatin1String("AVI") || fAVIPlay1->FileName() != fFileToLoad) return;
  RunIgnoringErrors([&] {
    SizeControl(fAVIPlay1, size.width(), size.height());
    // A frame larger than the room inside the margins is shrunk to the box from FitAviToBox.
    if (height() - 2 * kMargin < size.height() || width() - 2 * kMargin < size.width()) FitAviToBox();
    emit PictureTextChanged(
        PictureText(DisplayFileName(QFileInfo(fAVIPlay1->FileName()).fileName()), size.width(), size.height()));
    if (fAutoZoom) FitToPane();
    fAVIPlay1->show();
    fAVIPlay1->Play();
  });
}

void TImagePane::AviFailed() {
  if (fShownFileType != QLatin1String("AVI") || fAVIPlay1->FileName() != fFileToLoad) return;
  // The player's message takes the pane's room.
  SizeControl(fAVIPlay1, std::max(width() - 2 * kMargin, 0), std::max(height() - 2 * kMargin, 0));
  fAVIPlay1->show();
}

// ------------------------------------------------------------------ sizing

QWidget* TImagePane::ShownControl() const {
  // The checks run in the same order as in NaturalSize and CopyToClipboard: AVI first, then the
  // movie flag, then WMF and ICO, and TPGImage for everything else.
  if (fShownFileType == QLatin1String("AVI")) return fAVIPlay1;
  if (fShowsMovie) return fGIFImage1;
  if (fShownFileType == QLatin1String("WMF") || fShownFileType == QLatin1String("ICO")) return fImage1;
  return fPGImage1;
}

QSize TImagePane::NaturalSize() const {
  if (fShownFileType == QLatin1String("AVI"))
    return fAVIPlay1 && fAVIPlay1->FrameSize().isValid() ? fAVIPlay1->FrameSize() : QSize(0, 0);
  if (fShowsMovie) return fGIFImage1->PictureSize().isValid() ? fGIFImage1->PictureSize() : QSize(0, 0);
  if (fShownFileType == QLatin1String("WMF") || fShownFileType == QLatin1String("ICO")) return fImage1->PictureSize();
  return QSize(fPGImage1->PixelGraphicWidth(), fPGImage1->PixelGraphicHeight());
}

void TImagePane::SizeControl(QWidget* control, int width, int height) {
  // TPGImage is placed through its own SetBounds, and every other control through setGeometry.
  if (control == fPGImage1)
    fPGImage1->SetBounds(kMargin, kMargin, width, height);
  else
    control->setGeometry(kMargin, kMargin, width, height);
}

void TImagePane::FitToPane() {
  QWidget* control = ShownControl();
  const QSize natural = NaturalSize();
  // Without a picture, or in a pane with no room inside its margins, there
  // is nothing to fit (and no ratio to divide by).
  if (!control || natural.width() <= 0 || natural.height() <= 0) return;
  if (width() <= 2 * kMargin || height() <= 2 * kMargin) return;
  // r is the picture's height over its width and p the pane's. In a 1000 x 700 pane (p 0.7) a 1600
  // x 1200 picture (r 0.75) gives p < r, so the height fills: h = 692 and w = round(692 / 0.75) =
  // 923. A 1600 x 900 picture (r 0.5625) fills the width instead: w = 992 and h = round(0.5625 x
  // 992) = 558.
  const Extended r = Extended(natural.height()) / natural.width();
  const Extended p = Extended(height()) / width();
  int w, h;
  if (p >= r) {
    w = width() - 2 * kMargin;
    h = static_cast<int>(RoundHalfEven(r * w));
  } else {
    h = height() - 2 * kMargin;
    w = static_cast<int>(RoundHalfEven(h / r));
  }
  SizeControl(control, w, h);
}

QSize TImagePane::AviBoxSize(const QSize& frame) {
  const TSize box = FitIntoSquare(frame.width(), frame.height(), 145);
  // When FitIntoSquare gives no width the size is invalid, and FitAviToBox then leaves the player
  // as it is.
  if (box.width <= 0) return {};
  return QSize(box.width, box.height);
}

void TImagePane::FitAviToBox() {
  if (!fAVIPlay1) return;
  const QSize box = AviBoxSize(fAVIPlay1->FrameSize());
  if (box.isValid()) SizeControl(fAVIPlay1, box.width(), box.height());
}

void TImagePane::ZoomIn() { RunIgnoringErrors([this] { FitToPane(); }); }

void TImagePane::SetAutoZoom(bool down, bool reloadWhenUp) {
  if (down == fAutoZoom) return;
  // Turning auto zoom off reloads the file so that ShowFitted sizes it again, back to natural size
  // when it fits. With reloadWhenUp false the fitted size stays.
  fAutoZoom = down;
  if (down)
    RunIgnoringErrors([this] { FitToPane(); });
  else if (reloadWhenUp)
    Reload();
}

void TImagePane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the failure label follows the new size here; refitting the picture is left to whatever
  // receives PaneResized.
  if (fFailure->isVisible())
    fFailure->setGeometry(kMargin, kMargin, std::max(width() - 2 * kMargin, 0), std::max(height() - 2 * kMargin, 0));
  emit PaneResized();
}

// ------------------------------------------------------------ colour, copy

QColor TImagePane::PaneColor() const { return palette().color(QPalette::Window); }

void TImagePane::SetPaneColor(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  setPalette(p);
  // Auto-fill makes the widget paint its background in the palette's Window colour; without it the
  // new colour would not show.
  setAutoFillBackground(true);
}

bool TImagePane::ChooseBackgroundColor() {
  const QColor colour = QColorDialog::getColor(PaneColor(), this);
  // A cancelled dialog returns an invalid colour, so nothing changes and the result is false.
  if (!colour.isValid()) return false;
  SetPaneColor(colour);
  emit BackgroundColorChanged(colour);
  return true;
}

void TImagePane::CopyToClipboard() {
  RunShowingErrors([this] {
    // A movie or a clip copies the frame on screen at that moment. Both are turned into a packed
    // DIB, like WMF and ICO pictures.
    if (fShowsMovie) {
      const QImage frame = fGIFImage1->CurrentImage();
      if (!frame.isNull()) PutPackedDibOnClipboard(ImageToPackedDib(frame));
    } else if (fShownFileType == QLatin1String("AVI")) {
      const QImage frame = fAVIPlay1 ? fAVIPlay1->CurrentFrame() : QImage();
      if (!frame.isNull()) PutPackedDibOnClipboard(ImageToPackedDib(frame));
    } else if (fShownFileType == QLatin1String("WMF") || fShownFileType == QLatin1String("ICO")) {
      if (!fImage1->Picture().isNull()) PutPackedDibOnClipboard(ImageToPackedDib(fImage1->Picture()));
    } else if (TPixelGraphic* picture = fPGImage1->GetPixelGraphic(); picture && !picture->Empty()) {
      CopyGraphicToClipboard(*picture);
    }
  });
}
