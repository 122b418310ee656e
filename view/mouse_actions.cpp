// What the view does with the mouse on its picture: panning, drawing, moving
// and resizing the selection, the drag auto-scroll and the cursors.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "view/cursors.h"
#include "view/pg_image.h"

namespace {

QCursor CursorOf(TViewCursor c, const QCursor& own) {
  switch (c) {
    case vcOpenHand: return PGCursor(TPGCursorShape::OpenHand);
    case vcClosedHand: return PGCursor(TPGCursorShape::ClosedHand);
    case vcCrossHair: return PGCursor(TPGCursorShape::CrossHair);
    case vcMove: return PGCursor(TPGCursorShape::Move);
    case vcSizeNS: return QCursor(Qt::SizeVerCursor);
    case vcSizeWE: return QCursor(Qt::SizeHorCursor);
    case vcSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case vcSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case vcOwn: break;
  }
  return own;
}

}  // namespace

bool TPGImage::Overflows() const {
  // The page steps hold the client size the layout computed, also while hidden.
  return (horizontalScrollBar()->pageStep() < fBoxWidth && horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) ||
         (verticalScrollBar()->pageStep() < fBoxHeight && verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
}

TPointerInput TPGImage::PointerAt(const QPoint& boxPos) const {
  const QRect frame = SelectionFrame();
  TPointerInput in;
  in.mode = fActionMode;
  in.selection = fSelection;
  in.inSelection = fSelection && InFrame(frame, boxPos);
  in.overflow = Overflows();
  in.handle = fSelection ? HandleAt(frame, boxPos) : mdNone;
  in.drag = fDragState;
  return in;
}

void TPGImage::UpdatePicBoxCursor(const QPoint& boxPos) {
  QCursor c = CursorOf(PicBoxCursorFor(PointerAt(boxPos)), fPicBoxCursor);
  emit PicBoxOnSetCursor(c);
  fPicBox->setCursor(c);
}

bool TPGImage::viewportEvent(QEvent* event) {
  // The margins around the picture: the view's own cursor, which a handler may replace.
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
    QCursor c = cursor();
    emit OnSetCursor(c);
    viewport()->setCursor(c);
  }
  return QScrollArea::viewportEvent(event);
}

void TPGImage::PicBoxMouseDown(QMouseEvent* event) {
  // Only the left button drags; a press during a drag changes nothing.
  if (event->button() != Qt::LeftButton || fDragState != mdNone) return;
  const QPoint p = event->position().toPoint();
  fLastMouse = fPicBox->mapTo(viewport(), p);
  const TDragState state = PressState(PointerAt(p));
  if (state == mdNone) return;
  const int ix = PicBoxToPixelGraphicX(p.x()), iy = PicBoxToPixelGraphicY(p.y());
  fDragState = state;
  fDragStart = p;
  if (state == mdPan) {
    if (!QGuiApplication::overrideCursor()) {
      QCursor c = PGCursor(TPGCursorShape::ClosedHand);
      emit PicBoxOnSetCursor(c);
      fPicBox->setCursor(c);
    }
    return;
  }
  if (state == mdCreateSelection) {
    SetSelection(true);
    fAnchor = QPoint(ix, iy);
    DragTo(p);  // one pixel at the anchor
  } else {
    fGrab = GrabOffset(state, ix, iy, SelectionRect());
  }
  fDragTimer = std::make_unique<QTimer>();
  fDragTimer->setInterval(50);
  connect(fDragTimer.get(), &QTimer::timeout, this, &TPGImage::DragTick);
  fDragTimer->start();
}

void TPGImage::PicBoxMouseMove(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  fLastMouse = fPicBox->mapTo(viewport(), p);
  // While a drag holds the mouse the cursor stays as the press left it.
  if (fDragState == mdNone)
    UpdatePicBoxCursor(p);
  else
    DragTo(p);
}

void TPGImage::PicBoxMouseUp(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || fDragState == mdNone) return;
  if (fDragState > mdPan) {
    SetSelection(true);
    emit OnSelectionMade();
  }
  fDragTimer.reset();
  fDragState = mdNone;
  UpdatePicBoxCursor(event->position().toPoint());
}

void TPGImage::DragTo(const QPoint& boxPos) {
  if (fDragState == mdPan) {
    Pan(boxPos);
    return;
  }
  TDragInput in;
  in.state = fDragState;
  in.selection = SelectionRect();
  in.ix = PicBoxToPixelGraphicX(boxPos.x());
  in.iy = PicBoxToPixelGraphicY(boxPos.y());
  in.grab = fGrab;
  in.anchor = fAnchor;
  in.imageWidth = fPGWidth;
  in.imageHeight = fPGHeight;
  const QRect r = DragSelection(in);
  SetSelectionBounds(r.x(), r.y(), r.width(), r.height());
}

void TPGImage::Pan(const QPoint& boxPos) {
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const int oldH = h->value(), oldV = v->value();
  h->setValue(oldH + fDragStart.x() - boxPos.x());  // the bars keep to their ranges
  v->setValue(oldV + fDragStart.y() - boxPos.y());
  // The box moved under the mouse by what the bars moved.
  fDragStart = QPoint(boxPos.x() + h->value() - oldH, boxPos.y() + v->value() - oldV);
}

void TPGImage::DragTick() {
  if (fDragState < mdMoveSelection) return;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const int dx = AutoScrollStep(fLastMouse.x(), h->pageStep(), h->value(), h->maximum());
  const int dy = AutoScrollStep(fLastMouse.y(), v->pageStep(), v->value(), v->maximum());
  if (dx == 0 && dy == 0) return;
  h->setValue(h->value() + dx);
  v->setValue(v->value() + dy);
  // The picture moved under the resting mouse: the drag follows it.
  DragTo(fPicBox->mapFrom(viewport(), fLastMouse));
}
