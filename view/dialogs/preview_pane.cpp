/*
 * Paints the two side panes. The preview pane draws a sunken two-line frame and the preview fitted
 * and centred inside it. On top it draws a 16x16 progress clock while fClock is set; SetPreview
 * turns the clock off and ShowProgress turns it on. The info pane draws each line in its own equal
 * band of the pane's height.
 */
#include "view/dialogs/preview_pane.h"

#include <QPainter>

#include "view/dialogs/preview_rules.h"
#include "view/graphic_draw.h"
#include "view/progress_clocks.h"

// paintEvent fills every pixel with the inner fill and the four frame edges, which is what opaque
// painting requires.
TPreviewPane::TPreviewPane(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TPreviewPane::SetPreview(TPixelGraphicPtr preview) {
  fPreview = std::move(preview);
  fClock = false;
  update();
}

void TPreviewPane::ShowProgress(int step, int percent, const QColor& lineColor, const QColor& backColor) {
  fClock = true;
  fStep = step;
  fPercent = percent;
  fClockLine = lineColor;
  fClockBack = backColor;
  update();
}

void TPreviewPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor face = palette().color(QPalette::Window);
  const QColor shadow = palette().color(QPalette::Dark);
  const int w = width(), h = height();
  // The frame lines below overwrite the outer two pixels on every side.
  painter.fillRect(rect().adjusted(2, 2, -1, -1), face);
  // A sunken frame two lines deep.
  painter.fillRect(0, 0, w, 1, shadow);
  painter.fillRect(0, 0, 1, h, shadow);
  painter.fillRect(1, 1, w - 2, 1, Qt::black);
  painter.fillRect(1, 1, 1, h - 2, Qt::black);
  painter.fillRect(0, h - 1, w, 1, Qt::white);
  painter.fillRect(w - 1, 0, 1, h, Qt::white);
  painter.fillRect(1, h - 2, w - 2, 1, face);
  painter.fillRect(w - 2, 1, 1, h - 2, face);
  if (fPreview && !fPreview->Empty()) {
    const QRect at = PreviewPlacement(QSize(fPreview->Width(), fPreview->Height()), Inside());
    Draw(painter, *fPreview, at);
  }
  if (fClock) {
    // The clock is centred in a 16x16 square cleared to the face colour, so it is drawn over any
    // partial picture.
    const QPoint corner(width() / 2 - 8, height() / 2 - 8);
    painter.fillRect(QRect(corner, QSize(16, 16)), face);
    DrawProgressClock(painter, corner, fStep, fPercent, fClockLine, fClockBack);
  }
}

TInfoPane::TInfoPane(QWidget* parent) : QWidget(parent) {
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
}

void TInfoPane::SetLines(const QStringList& lines) {
  // Equal lines skip the repaint.
  if (lines == fLines) return;
  fLines = lines;
  update();
}

void TInfoPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const int n = int(fLines.size());
  painter.setPen(palette().color(QPalette::WindowText));
  for (int k = 0; k < n; ++k) {
    // Example: three lines in a 60-pixel pane start at 0, 20 and 40.
    const int y = k * height() / n;
    // A line wider than the pane ends in an ellipsis rather than mid-letter.
    const QString text = fontMetrics().elidedText(fLines[k], Qt::ElideRight, width());
    painter.drawText(QRect(0, y, width(), height() - y), Qt::AlignLeft | Qt::AlignTop, text);
  }
}
