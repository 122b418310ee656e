/*
 * Implements the scrollable image view: it holds the image, lays out and scrolls the picture box,
 * and paints either the held image or a display copy built by a worker. Loads, assignments and
 * exchanges follow the same sequence: ReleaseHeld, then TakeHeld, then PixelGraphicChanged.
 * PixelGraphicChanged re-reads the image size, emits the auto size, marks the display copy stale,
 * and then either resizes the control or calls Arrange. Each paint asks PreparePaintPixelGraphic
 * whether to draw a copy, and that call may start a build tagged with a new fRunId. The build's
 * results come back through PaintCopyReady and PaintProgress, which drop anything carrying an
 * older run id. The methods here that release, save, copy or hand out the held image for editing
 * stop the worker first, because the worker reads it.
 */
#include "view/pg_image.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "engine/pg_stream.h"
#include "platform/hour_glass.h"
#include "platform/paths.h"
#include "platform/warning_box.h"
#include "view/graphic_draw.h"
#include "view/paint_copy.h"
#include "view/progress_clocks.h"
#include "view/view_layout.h"

namespace {

// The engine takes std::string paths, so the Qt name goes through EncodeFileName and is then
// converted with toStdString.
std::string LocalPath(const QString& name) { return EncodeFileName(name).toStdString(); }

// This works for negative tile indices because the remainder is nonzero for odd negatives: Odd(-1)
// gives -1 % 2 = -1, which is true.
bool Odd(int n) { return (n % 2) != 0; }

}  // namespace

// The picture box is a child of the viewport, not the scroll area's widget. Its place and the
// scroll bar ranges are therefore set by hand in Arrange and UpdateScrollBars.
TPGImage::TPGImage(QWidget* parent) : QScrollArea(parent), fPicBox(new TPicBox(viewport())) {
  resize(100, 100);
  setWidgetResizable(false);
  // The view paints every pixel of its client area itself.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setBackgroundRole(QPalette::Window);
  setBackgroundRole(QPalette::Window);
  // Both scroll bars start hidden; UpdateScrollBars turns on the ones the layout needs.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fPicBox->setGeometry(0, 0, 0, 0);
  fPicBoxFrameColor = palette().color(QPalette::Dark);
  fProgressClockBkColor = palette().color(QPalette::Button);
  fProgressClockLineColor = palette().color(QPalette::Dark);
  // The placeholder makes sure fPaintThread is never null. PreparePaintPixelGraphic calls
  // Terminated() on it without checking.
  fPaintThread = std::make_unique<TCreatePaintPGThread>(fRunId);  // idle placeholder
  // The box forwards its mouse events and its own paint to the view, which draws the selection
  // over the picture.
  fPicBox->ViewMouseDown = [this](QMouseEvent* e) { PicBoxMouseDown(e); };
  fPicBox->ViewMouseMove = [this](QMouseEvent* e) { PicBoxMouseMove(e); };
  fPicBox->ViewMouseUp = [this](QMouseEvent* e) { PicBoxMouseUp(e); };
  fPicBox->ViewPaint = [this](QPainter& p) { PaintSelection(p); };
  viewport()->setMouseTracking(true);  // the margins' cursor follows the mouse
}

TPGImage::~TPGImage() {
  // The picture box outlives this part of the view by a moment.
  fPicBox->ViewMouseDown = fPicBox->ViewMouseMove = fPicBox->ViewMouseUp = nullptr;
  fPicBox->ViewPaint = nullptr;
  // The worker holds a raw pointer to the held image, so it is stopped before fHeld goes away with
  // this object.
  StopPaintThread();
  // The held image is shared and may outlive the view, for example after ExchangePixelGraphic
  // hands it out, so its callback into this view is cleared.
  if (fHeld) fHeld->OnChange = nullptr;
}

// ------------------------------------------------------------------ the image

void TPGImage::StopPaintThread() {
  if (fPaintThread) fPaintThread->TerminateAndWait();
}

// The order matters: the worker reads the image through a raw pointer, so it is stopped before the
// reset. The change callback is cleared because another owner may keep the image alive.
void TPGImage::ReleaseHeld() {
  StopPaintThread();
  if (fHeld) fHeld->OnChange = nullptr;
  fHeld.reset();
  // A kept copy stays on screen (stale) until its successor arrives.
  if (fKeepOldPaintPixelGraphic && fUseThread)
    fPaintStale = true;
  else
    fPaintCopy.reset();
}

// Turns the image's progress callbacks into this view's signals. The abort flag is passed on by
// reference, so a directly connected handler's change reaches the caller of OnProgress.
void TPGImage::RouteEvents(TPixelGraphic& graphic) {
  graphic.OnProgressStart = [this](TPixelGraphic* sender) { emit OnPixelGraphicProgressStart(sender); };
  graphic.OnProgress = [this](TPixelGraphic* sender, int step, int max, bool& abort) {
    emit OnPixelGraphicProgress(sender, step, max, abort);
  };
  graphic.OnProgressEnd = [this](TPixelGraphic* sender) { emit OnPixelGraphicProgressEnd(sender); };
}

// A null graphic is accepted and leaves the view empty. This method does not call
// PixelGraphicChanged; each caller does that after it.
void TPGImage::TakeHeld(std::shared_ptr<TPixelGraphic> graphic) {
  if (graphic) {
    RouteEvents(*graphic);
    graphic->OnChange = [this](TPixelGraphic*) { PixelGraphicChanged(); };
  }
  fHeld = std::move(graphic);
}

// The new image is fully read before anything in the view changes, so an exception from
// LoadFromFile leaves the caller's state as it was.
std::shared_ptr<TPixelGraphic> TPGImage::ReadFile(const QString& fileName) {
  // A warning box the read raises belongs to this view's window.
  const TWarningOwner owner(this);
  auto graphic = std::make_shared<TPixelGraphic>();
  // The warning action and background are copied onto the image before the read starts.
  graphic->ReadWarningAction = fReadWarningAction;
  graphic->SetBackGroundColor(fBackGroundColor);
  RouteEvents(*graphic);
  graphic->LoadFromFile(LocalPath(fileName));
  return graphic;
}

void TPGImage::LoadFromFile(const QString& fileName) {
  // The name is cleared and the image released before reading. A failed read therefore leaves the
  // view empty with an empty FileName.
  fFileName.clear();
  THourGlass busy(fShowHourGlass);
  ReleaseHeld();
  try {
    // A name with no file part, such as "pics/", gives an empty fileName(), so nothing is read and
    // the view stays empty.
    if (!QFileInfo(fileName).fileName().isEmpty()) TakeHeld(ReadFile(fileName));
    fFileName = fileName;
  } catch (...) {
    // The empty state is still laid out and announced before the exception goes on to the caller.
    PixelGraphicChanged();
    throw;
  }
  PixelGraphicChanged();
}

void TPGImage::LoadFromFileOrKeep(const QString& fileName) {
  THourGlass busy(fShowHourGlass);
  // Reading comes first. If ReadFile throws, the held image, FileName and layout are left
  // untouched.
  std::shared_ptr<TPixelGraphic> graphic = ReadFile(fileName);
  ReleaseHeld();
  TakeHeld(std::move(graphic));
  fFileName = fileName;
  PixelGraphicChanged();
}

void TPGImage::SaveToFile(const QString& fileName) {
  if (IsEmpty()) throw EPGEmpty(EngineMessageFmt(16, "PixelGraphic"));
  // The worker is stopped so it is not reading the image while it is written.
  StopPaintThread();
  // The current setting is copied onto the image at every save, so later changes to the property
  // take effect.
  fHeld->SaveColorResWarningAction = fSaveColorResWarningAction;
  const TWarningOwner owner(this);
  fHeld->SaveToFile(LocalPath(fileName));
  fFileName = fileName;
}

void TPGImage::AssignPixelGraphic(const TPixelGraphic* source) {
  // The copy is a new image made through Assign, and the caller keeps its source.
  ReleaseHeld();
  if (source) {
    auto copy = std::make_shared<TPixelGraphic>();
    copy->Assign(source);
    TakeHeld(std::move(copy));
  }
  PixelGraphicChanged();
}

void TPGImage::SetPixelGraphic(std::unique_ptr<TPixelGraphic> graphic) {
  ReleaseHeld();
  // The unique_ptr becomes the view's shared ownership; a null pointer empties the view.
  TakeHeld(std::shared_ptr<TPixelGraphic>(std::move(graphic)));
  PixelGraphicChanged();
}

TPixelGraphic* TPGImage::GetPixelGraphic() {
  // The worker is stopped so the caller can change the image without racing a build. The caller
  // must then call PixelGraphicChanged unless the image notifies by itself.
  StopPaintThread();
  return fHeld.get();
}

std::unique_ptr<TPixelGraphic> TPGImage::CopyPixelGraphic() {
  StopPaintThread();
  if (!fHeld) return nullptr;
  auto copy = std::make_unique<TPixelGraphic>();
  copy->Assign(fHeld.get());
  return copy;
}

std::shared_ptr<TPixelGraphic> TPGImage::ExchangePixelGraphic(std::shared_ptr<TPixelGraphic> next) {
  // This extra reference keeps the old image alive through ReleaseHeld. ReleaseHeld also clears
  // its OnChange, so later edits by the caller no longer reach this view.
  std::shared_ptr<TPixelGraphic> before = fHeld;
  ReleaseHeld();
  TakeHeld(std::move(next));
  PixelGraphicChanged();
  return before;
}

void TPGImage::PixelGraphicChanged() {
  StopPaintThread();
  // An absent or empty image counts as 0 by 0 for layout and coordinate mapping.
  const bool has = fHeld && !fHeld->Empty();
  fPGWidth = has ? fHeld->Width() : 0;
  fPGHeight = has ? fHeld->Height() : 0;
  TAutoSizeInput in;
  in.imageWidth = fPGWidth;
  in.imageHeight = fPGHeight;
  in.border = BorderSize();
  in.hBar = HorzScrollBarHeight();
  in.vBar = VertScrollBarWidth();
  in.maxWidth = fAutoSizeMaxWidth;
  in.maxHeight = fAutoSizeMaxHeight;
  in.minWidth = fAutoSizeMinWidth;
  in.minHeight = fAutoSizeMinHeight;
  const TSize size = AutoSizeFor(in);
  // The auto size is emitted even when AutoSize is off, so listeners always learn the preferred
  // size.
  emit OnNewAutoSize(size.width, size.height);
  // Marking the copy stale makes the next paint rebuild it for the new image or options.
  fPaintStale = true;
  // When the size will not change, Arrange(false) keeps the box's place and scroll position as
  // long as the box size is the same. A real resize goes through SetBounds, which arranges with
  // force.
  if (!fAutoSize || (size.width == width() && size.height == height()))
    Arrange(false);
  else
    SetBounds(x(), y(), size.width, size.height);
  emit OnPixelGraphicChange();
}

// ---------------------------------------------------------------- coordinates

int TPGImage::PicBoxToPixelGraphicX(int x) const { return MapBoxToImage(x, fPGWidth, fBoxWidth); }
// All four mappings use the image size from the last PixelGraphicChanged and the box size from the
// last Arrange.
int TPGImage::PicBoxToPixelGraphicY(int y) const { return MapBoxToImage(y, fPGHeight, fBoxHeight); }
int TPGImage::PixelGraphicToPicBoxX(int x) const { return MapImageToBox(x, fPGWidth, fBoxWidth); }
int TPGImage::PixelGraphicToPicBoxY(int y) const { return MapImageToBox(y, fPGHeight, fBoxHeight); }

// -------------------------------------------------------------------- layout

int TPGImage::HorzScrollBarHeight() const { return horizontalScrollBar()->sizeHint().height(); }
// The sizes come from size hints, so the layout can reserve room for a bar before it is shown.
int TPGImage::VertScrollBarWidth() const { return verticalScrollBar()->sizeHint().width(); }

void TPGImage::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  // setGeometry alone could skip arranging when no resize event arrives, for example when the size
  // is unchanged, so the box is arranged here directly.
  Arrange(true);
}

bool TPGImage::event(QEvent* e) {
  const bool result = QScrollArea::event(e);
  // The base class handles the event first. Resizes caused while Arrange is running are ignored so
  // the arrange is not re-entered.
  if (e->type() == QEvent::Resize && !fArranging) {
    try {
      Arrange(true);
    } catch (...) {
      // The box keeps its old place; the next change arranges it again.
    }
  }
  return result;
}

void TPGImage::Arrange(bool force) {
  if (fArranging) return;
  const int border = BorderSize();
  TArrangeInput in;
  in.imageWidth = fPGWidth;
  in.imageHeight = fPGHeight;
  // The frame is taken off both sides: a width of 300 with a border of 2 leaves 296.
  in.availWidth = width() - 2 * border;
  in.availHeight = height() - 2 * border;
  in.hBar = HorzScrollBarHeight();
  in.vBar = VertScrollBarWidth();
  in.stretch = fStretch;
  in.zoomFactor = fZoomFactor;
  in.center = fCenter;
  const TArrangeResult r = ArrangeLayout(in);
  // OnZoomFactorChange fires only when the scale actually used changes, not on every arrange.
  if (r.scale != fEffectiveZoom) {
    fEffectiveZoom = r.scale;
    emit OnZoomFactorChange();
  }

  const bool sameSize = fBoxWidth == r.width && fBoxHeight == r.height;
  bool keep = false;
  if (sameSize) {
    // With the same box size and no force (and RearrangeAlways off), the box keeps its place and
    // scroll position. A forced arrange keeps them only when both already match what a fresh
    // arrange would set.
    if (!(force || fRearrangeAlways)) {
      keep = true;
    } else if (fBoxLeft == r.left && fBoxTop == r.top) {
      const int cw = viewport()->width(), ch = viewport()->height();
      const int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
      if (fCenter)
        keep = (!r.hFlag || h == (r.width - cw) / 2) && (!r.vFlag || v == (r.height - ch) / 2);
      else
        keep = h == 0 && v == 0;
    }
  }

  // Changing scroll bar values and policies triggers scrollContentsBy, resizes and paints. The
  // flag makes paintEvent and Arrange skip while the geometry is half updated. It is reset before
  // rethrowing, or the view would stop painting.
  fArranging = true;
  try {
    if (!keep) {
      fBoxLeft = r.left;
      fBoxTop = r.top;
      fBoxWidth = r.width;
      fBoxHeight = r.height;
    }
    UpdateScrollBars();
    if (!keep) {
      horizontalScrollBar()->setValue(0);
      verticalScrollBar()->setValue(0);
      if (fCenter) {
        // The page steps hold the client extent UpdateScrollBars just computed for the new bar
        // policy. The viewport itself may not have resized yet.
        const int cw = horizontalScrollBar()->pageStep(), ch = verticalScrollBar()->pageStep();
        if (r.hFlag) horizontalScrollBar()->setValue((r.width - cw) / 2);
        if (r.vFlag) verticalScrollBar()->setValue((r.height - ch) / 2);
      }
    }
  } catch (...) {
    fArranging = false;
    throw;
  }
  fArranging = false;
  // The box is placed only after the flag is cleared and the final scroll values are known.
  PlacePicBox();
  viewport()->update();
}

void TPGImage::UpdateScrollBars() {
  const int border = BorderSize();
  const int aw = width() - 2 * border, ah = height() - 2 * border;
  const int hBar = HorzScrollBarHeight(), vBar = VertScrollBarWidth();
  // The scrollable extent reaches the box's right and bottom edges, so it includes the box's left
  // and top offsets.
  const int right = fBoxLeft + fBoxWidth, bottom = fBoxTop + fBoxHeight;
  const TScrollBars bars = ScrollBarsFor(right, bottom, aw, ah, hBar, vBar);
  setHorizontalScrollBarPolicy(bars.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(bars.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Each axis loses the other bar's thickness when that bar shows. For example, right 800, aw 300
  // and a 16-pixel vertical bar give cw 284, a range of 0 to 516, a page step of 284 and a single
  // step of 14.
  const int cw = std::max(aw - (bars.vertical ? vBar : 0), 0);
  const int ch = std::max(ah - (bars.horizontal ? hBar : 0), 0);
  horizontalScrollBar()->setRange(0, std::max(right - cw, 0));
  horizontalScrollBar()->setPageStep(std::max(cw, 1));
  horizontalScrollBar()->setSingleStep(std::max(cw / 20, 1));
  verticalScrollBar()->setRange(0, std::max(bottom - ch, 0));
  verticalScrollBar()->setPageStep(std::max(ch, 1));
  verticalScrollBar()->setSingleStep(std::max(ch / 20, 1));
}

void TPGImage::PlacePicBox() {
  // The box's viewport position is its layout position minus the scroll values.
  fPicBox->setGeometry(fBoxLeft - horizontalScrollBar()->value(), fBoxTop - verticalScrollBar()->value(), fBoxWidth,
                       fBoxHeight);
}

// The base implementation is not called, so the viewport is not pixel-scrolled. The box is moved
// from the scroll values and everything is repainted.
void TPGImage::scrollContentsBy(int, int) {
  PlacePicBox();
  viewport()->update();
}

// ---------------------------------------------------------------- properties

void TPGImage::SetAllow24BitStretch(bool v) {
  // Options that change how the display copy is built go through PixelGraphicChanged to mark it
  // stale. Layout options call Arrange(true), and flips and tiling only repaint.
  if (v == fAllow24BitStretch) return;
  fAllow24BitStretch = v;
  PixelGraphicChanged();
}

void TPGImage::SetAutoSize(bool v) {
  fAutoSize = v;
  PixelGraphicChanged();
}

void TPGImage::SetAutoSizeMaxWidth(int v) {
  if (v == fAutoSizeMaxWidth) return;
  fAutoSizeMaxWidth = v;
  // The limits affect layout only while AutoSize is on, so nothing is redone otherwise.
  ReShowIf(fAutoSize);
}

void TPGImage::SetAutoSizeMaxHeight(int v) {
  if (v == fAutoSizeMaxHeight) return;
  fAutoSizeMaxHeight = v;
  ReShowIf(fAutoSize);
}

void TPGImage::SetAutoSizeMinWidth(int v) {
  if (v == fAutoSizeMinWidth) return;
  fAutoSizeMinWidth = v;
  ReShowIf(fAutoSize);
}

void TPGImage::SetAutoSizeMinHeight(int v) {
  if (v == fAutoSizeMinHeight) return;
  fAutoSizeMinHeight = v;
  ReShowIf(fAutoSize);
}

void TPGImage::SetCenter(bool v) {
  if (v == fCenter) return;
  fCenter = v;
  Arrange(true);
}

void TPGImage::SetDither(bool v) {
  if (v == fDither) return;
  fDither = v;
  PixelGraphicChanged();
}

void TPGImage::SetDitherErrorLimit(std::uint8_t v) {
  if (v == fDitherErrorLimit) return;
  fDitherErrorLimit = v;
  // The error limit settings affect the copy only while dithering is on.
  ReShowIf(fDither);
}

void TPGImage::SetDitherErrorLimitAuto(bool v) {
  if (v == fDitherErrorLimitAuto) return;
  fDitherErrorLimitAuto = v;
  ReShowIf(fDither);
}

void TPGImage::SetDitherErrorLimitSoft(bool v) {
  if (v == fDitherErrorLimitSoft) return;
  fDitherErrorLimitSoft = v;
  ReShowIf(fDither);
}

void TPGImage::SetFlipHorizontal(bool v) {
  if (v == fFlipHorizontal) return;
  fFlipHorizontal = v;
  viewport()->update();
}

void TPGImage::SetFlipVertical(bool v) {
  if (v == fFlipVertical) return;
  fFlipVertical = v;
  viewport()->update();
}

void TPGImage::SetPalette8BitSys24BitGraphic(TPalette8BitSys24BitGraphic v) {
  if (v == fPalette8BitSys24BitGraphic) return;
  fPalette8BitSys24BitGraphic = v;
  PixelGraphicChanged();
}

void TPGImage::SetPalette8BitSys8BitGraphic(TPalette8BitSys8BitGraphic v) {
  if (v == fPalette8BitSys8BitGraphic) return;
  fPalette8BitSys8BitGraphic = v;
  PixelGraphicChanged();
}

void TPGImage::SetRGBWeighting(bool v) {
  if (v == fRGBWeighting) return;
  fRGBWeighting = v;
  PixelGraphicChanged();
}

void TPGImage::SetStretch(TStretch v) {
  if (v == fStretch) return;
  fStretch = v;
  Arrange(true);
}

void TPGImage::SetStretchMode(TStretchMode v) {
  if (v == fStretchMode) return;
  fStretchMode = v;
  PixelGraphicChanged();
}

void TPGImage::SetTiling(TTiling v) {
  if (v == fTiling) return;
  fTiling = v;
  viewport()->update();
}

void TPGImage::SetUseThread(bool v) {
  if (v == fUseThread) return;
  fUseThread = v;
  // The current build belongs to the old mode, so it is stopped and the next paint starts again.
  StopPaintThread();
  fPaintStale = true;
  viewport()->update();
}

void TPGImage::SetZoomFactor(Extended v) {
  if (v == fZoomFactor) return;
  fZoomFactor = v;
  Arrange(true);
}

int TPGImage::ScreenDepth() const {
  // Zero or a negative value asks the widget's screen; without a screen, 24 bits is assumed.
  if (fScreenDepth > 0) return fScreenDepth;
  const QScreen* s = screen();
  return s ? s->depth() : 24;
}

void TPGImage::SetScreenDepth(int depth) {
  if (depth == fScreenDepth) return;
  fScreenDepth = depth;
  // A new depth needs a new copy but no new layout.
  fPaintStale = true;
  viewport()->update();
}

// ---------------------------------------------------------- painting pipeline

bool TPGImage::PreparePaintPixelGraphic() {
  // An empty view is described as a 24-bit true-colour image of size 0, so DecidePaintCopy gets a
  // full query either way.
  TPaintCopyQuery q;
  q.hasImage = !IsEmpty();
  q.screenDepth = ScreenDepth();
  q.imageBits = q.hasImage ? fHeld->BitCount() : 24;
  q.imagePalette = q.hasImage ? fHeld->PaletteIdent() : pTrueColor;
  q.stretchMode = fStretchMode;
  q.reduceOnLoad = fReduceOnLoad;
  q.stale = fPaintStale;
  q.copyWidth = fCopyWidth;
  q.copyHeight = fCopyHeight;
  q.boxWidth = fBoxWidth;
  q.boxHeight = fBoxHeight;
  q.imageWidth = q.hasImage ? fHeld->Width() : 0;
  q.imageHeight = q.hasImage ? fHeld->Height() : 0;
  q.palette8BitSys8BitGraphic = fPalette8BitSys8BitGraphic;
  const TPaintCopyDecision d = DecidePaintCopy(q);
  fPaintStale = d.stale;
  const bool keepOld = fKeepOldPaintPixelGraphic && fUseThread;
  // The old copy is dropped when no copy is needed any more, or when it is stale and not being
  // kept on screen until its successor arrives.
  if (fPaintCopy && (!d.needed || (fPaintStale && !keepOld))) {
    StopPaintThread();
    fPaintCopy.reset();
  }
  // No build is started when no copy is needed, or when the copy is current and either exists or
  // the worker has not yet terminated.
  if (!d.needed || (!fPaintStale && (fPaintCopy || !fPaintThread->Terminated()))) return d.needed;
  StartBuild(d.resample);
  return d.needed;
}

// Every build gets a new run id. Deliveries carrying an older id are ignored, so a superseded
// worker cannot overwrite a newer copy.
void TPGImage::StartBuild(bool resample) {
  StopPaintThread();
  if (!(fKeepOldPaintPixelGraphic && fUseThread)) fPaintCopy.reset();
  fStepNumber = 1;
  fStepCount = 1;
  fPercent = 0;
  auto thread = std::make_unique<TCreatePaintPGThread>(++fRunId);
  thread->Idle = !fUseThread;
  thread->Threaded = fUseThread;
  thread->Source = fHeld.get();
  // Queued connections deliver the worker's results on the GUI thread.
  connect(thread.get(), &TCreatePaintPGThread::CopyReady, this, &TPGImage::PaintCopyReady, Qt::QueuedConnection);
  connect(thread.get(), &TCreatePaintPGThread::ProgressReport, this, &TPGImage::PaintProgress, Qt::QueuedConnection);
  // Without a thread the build runs inline, and its result reaches PaintCopyReady directly with
  // the same id.
  if (!fUseThread) thread->DoneHandler = [this, id = fRunId](TPixelGraphicPtr copy) { PaintCopyReady(id, copy); };
  fPaintThread = std::move(thread);
  TCreatePaintPGThread& t = *fPaintThread;
  try {
    TPaintCopyPlanInput in;
    in.screenDepth = ScreenDepth();
    in.resample = resample;
    in.allow24BitStretch = fAllow24BitStretch;
    in.sourceBits = fHeld->BitCount();
    in.stretchMode = fStretchMode;
    in.boxWidth = fBoxWidth;
    in.boxHeight = fBoxHeight;
    in.imageWidth = fHeld->Width();
    in.imageHeight = fHeld->Height();
    in.palette8BitSys24BitGraphic = fPalette8BitSys24BitGraphic;
    in.palette8BitSys8BitGraphic = fPalette8BitSys8BitGraphic;
    const TPaintCopyPlan plan = PlanPaintCopy(in);
    fStepCount = plan.stepCount;
    // When stretching comes first, the worker is given a 24-bit intermediate the size of the box,
    // with the view's stretch mode.
    if (plan.stretchFirst) {
      t.OwnedIntermediate = std::make_unique<TPixelGraphic>();
      SetSizeOrOnePixel(*t.OwnedIntermediate, fBoxWidth, fBoxHeight, cr24Bit);
      t.OwnedIntermediate->StretchMode = fStretchMode;
      t.StretchFirst = true;
    }
    std::unique_ptr<TPixelGraphic> copy = NewDisplayCopy(plan, t.Intermediate());
    fCopyWidth = plan.width;
    fCopyHeight = plan.height;
    copy->StretchMode = fStretchMode;
    copy->Dither = fDither;
    copy->DitherErrorLimit = fDitherErrorLimit;
    copy->DitherErrorLimitAuto = fDitherErrorLimitAuto;
    copy->DitherErrorLimitSoft = fDitherErrorLimitSoft;
    copy->SetRGBWeighting(fRGBWeighting);
    t.Copy = std::move(copy);
    t.OptimizePalette = plan.optimizePalette;
    // The copy counts as current from the moment its build starts, so paints during the build do
    // not restart it.
    fPaintStale = false;
    if (fUseThread) {
      t.Idle = false;
      t.start(QThread::LowPriority);
    } else {
      t.Build();
    }
  } catch (...) {
    // The view shows the empty frame; the next change tries again.
    t.Copy.reset();
    t.OwnedIntermediate.reset();
    fPaintStale = false;
  }
}

void TPGImage::PaintCopyReady(quint64 runId, TPixelGraphicPtr copy) {
  // The run id is checked before anything else, so results from a superseded build are never used.
  if (runId != fRunId || !copy) return;  // a superseded build
  // With ReduceOnLoad, the copy replaces the held image. fPGWidth and fPGHeight are not re-read
  // here, so the coordinate mappings keep the size from before the swap.
  if (fReduceOnLoad) {
    // The full image goes after its first display copy.
    if (fHeld) fHeld->OnChange = nullptr;
    fPaintCopy.reset();
    TakeHeld(std::move(copy));
  } else {
    fPaintCopy = std::move(copy);
  }
  viewport()->update();
}

void TPGImage::PaintProgress(quint64 runId, int step, int percent) {
  if (runId != fRunId) return;
  fStepNumber = step;
  fPercent = percent;
  // Only the box is repainted, because that is where the progress clocks are drawn.
  viewport()->update(QRect(fBoxLeft - horizontalScrollBar()->value(), fBoxTop - verticalScrollBar()->value(),
                           fBoxWidth, fBoxHeight));
}

void TPGImage::paintEvent(QPaintEvent* event) {
  // Nothing is painted while Arrange is changing the geometry.
  if (fArranging) return;
  emit OnPainting();
  {
    // The painter lives in its own scope so it has ended before OnPaint is emitted.
    QPainter painter(viewport());
    try {
      PaintView(painter, event->rect());
    } catch (...) {
      // A failed paint leaves what was drawn; the next one tries again.
    }
  }
  emit OnPaint();
}

void TPGImage::PaintView(QPainter& painter, const QRect& exposed) {
  // A needed copy that is still being built leaves image null. The view then draws the frame with
  // the progress clocks.
  const TPixelGraphic* image = PreparePaintPixelGraphic() ? fPaintCopy.get() : fHeld.get();
  if (image && image->Empty()) image = nullptr;
  const QRect client = viewport()->rect();
  const QRect box(fBoxLeft - horizontalScrollBar()->value(), fBoxTop - verticalScrollBar()->value(), fBoxWidth,
                  fBoxHeight);

  // Margins are filled only when no tiles are drawn, since tiles cover the client area. The top
  // and bottom strips span the full width; the left and right strips span only the box height.
  if (fTiling == tNone || !image) {
    const QColor colour = palette().color(QPalette::Window);
    const QRect margins[] = {
        QRect(client.left(), client.top(), client.width(), box.top() - client.top()),
        QRect(client.left(), box.bottom() + 1, client.width(), client.bottom() - box.bottom()),
        QRect(client.left(), box.top(), box.left() - client.left(), box.height()),
        QRect(box.right() + 1, box.top(), client.right() - box.right(), box.height())};
    for (const QRect& m : margins)
      if (m.width() > 0 && m.height() > 0) painter.fillRect(m, colour);
  }

  if (image) {
    TTileRange rows, cols;
    if (fTiling != tNone) {
      rows = TileRange(box.top(), box.height(), client.height());
      cols = TileRange(box.left(), box.width(), client.width());
    }
    const bool mirrorColumns = fTiling == tMirrorHorizontal || fTiling == tMirror;
    const bool mirrorRows = fTiling == tMirrorVertical || fTiling == tMirror;
    for (int row = rows.first; row <= rows.last; ++row) {
      for (int col = cols.first; col <= cols.last; ++col) {
        // Tiles step in whole box sizes from the box, so column -1 is the tile just left of it.
        const QRect tile = box.translated(col * box.width(), row * box.height());
        // Each tile is grown by one pixel on the right and bottom before the test; tiles outside
        // the exposed area are skipped.
        if (!tile.adjusted(0, 0, 1, 1).intersects(exposed)) continue;
        // The mirroring of odd tiles combines with the flip by exclusive-or. With a horizontal
        // flip on and tMirror tiling, column 1 is drawn unflipped.
        const bool mh = fFlipHorizontal != (mirrorColumns && Odd(col));
        const bool mv = fFlipVertical != (mirrorRows && Odd(row));
        Draw(painter, *image, tile, mh, mv, exposed);
      }
    }
    return;
  }

  if (box.width() > 0 && box.height() > 0) {
    // A width of 0 gives a cosmetic one-pixel pen. The rectangle is shrunk by one because the pen
    // draws one pixel past its right and bottom edges.
    painter.setPen(QPen(fPicBoxFrameColor, 0));
    painter.setBrush(fPicBox->Color());
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (fProgressClockVisible)
      DrawProgressClocks(painter, box, fProgress5Clocks, fStepNumber, fPercent, fProgressClockLineColor,
                         fProgressClockBkColor);
  }
}
