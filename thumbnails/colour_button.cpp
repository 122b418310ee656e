/*
 * Shows a colour as a 16×16 swatch icon beside the caption and lets a click replace it through the
 * desktop colour dialog. SetColour keeps the stored colour and the swatch in step.
 */
#include "thumbnails/colour_button.h"

#include <QColorDialog>
#include <QPixmap>

TColourButton::TColourButton(const QString& caption, TRGB colour, QWidget* parent)
    : QToolButton(parent), fColour(colour) {
  setText(caption);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SetColour(colour);
  connect(this, &QToolButton::clicked, this, [this] {
    const QColor picked = QColorDialog::getColor(QColor(RedOf(fColour), GreenOf(fColour), BlueOf(fColour)), this);
    // A cancelled dialog returns an invalid colour, so the old colour stays.
    if (picked.isValid()) SetColour(RGBOf(picked.red(), picked.green(), picked.blue()));
  });
}

void TColourButton::SetColour(TRGB colour) {
  fColour = colour;
  QPixmap swatch(16, 16);
  swatch.fill(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
  setIcon(QIcon(swatch));
}
