/*
 * Colour picker dialog that stays on top of other windows. An event filter on the view's picture
 * box turns each mouse move into a PickAt call, which shows the picked colour's components in
 * three status panels. A mouse press accepts the dialog.
 */
#include "view/dialogs/dlg_gif_trans.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/status_panels.h"
#include "view/pg_image.h"

TfrmGIFTrans::TfrmGIFTrans(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("GIF Transparency Selector"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  resize(400, 320);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QLabel(QStringLiteral("Click on the color you want to be transparent..."), this);
  top->setFrameShape(QFrame::Panel);
  top->setMargin(6);
  layout->addWidget(top);
  fView = new TPGImage(this);
  fView->SetCenter(true);
  fView->SetStretch(sAlwaysKAR);
  fView->SetDither(false);
  fView->setFrameShape(QFrame::NoFrame);
  fView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tracking makes move events arrive with no button held, and picking depends on that.
  fView->PicBox()->setMouseTracking(true);
  fView->PicBox()->installEventFilter(this);
  layout->addWidget(fView, 1);
  fStatus = new TStatusPanels(this);
  for (int i = 0; i < 3; ++i) fStatus->AddTextPanel(50);
  layout->addWidget(fStatus);
}

void TfrmGIFTrans::PickAt(int x, int y) {
  const TPixelGraphic* g = fView->PeekPixelGraphic();
  if (!g || g->Empty()) return;
  // Picture-box coordinates become picture pixel coordinates; a point in the margin around a
  // centred, shrunk picture lands outside the picture, and then the background colour is picked.
  const int ix = fView->PicBoxToPixelGraphicX(x), iy = fView->PicBoxToPixelGraphicY(y);
  const bool inside = ix >= 0 && iy >= 0 && ix < g->Width() && iy < g->Height();
  fPicked = inside ? g->Colors(ix, iy) : g->BackGroundColor();
  fStatus->SetPanelText(0, QStringLiteral("R=%1").arg(RedOf(fPicked)));
  fStatus->SetPanelText(1, QStringLiteral("G=%1").arg(GreenOf(fPicked)));
  fStatus->SetPanelText(2, QStringLiteral("B=%1").arg(BlueOf(fPicked)));
}

bool TfrmGIFTrans::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fView->PicBox()) {
    if (event->type() == QEvent::MouseMove) {
      // Not consumed, so the picture box still receives the move.
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      PickAt(p.x(), p.y());
    } else if (event->type() == QEvent::MouseButtonPress) {
      // The press is consumed, so the view gets no click; the colour last picked by moving stays
      // the result.
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
