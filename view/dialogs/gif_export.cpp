/*
 * Prepares a picture for the GIF writer and writes it, and asks for the name to save under.
 * GifReady either copies the picture as it is or, for a 24-bit picture, builds an 8-bit copy with
 * an optimised palette, dithering and RGB weighting. ExportAsGif hands that copy to
 * WriteBitmapAsGIF and turns a failure into a message that carries GIFWriteStatus.
 */
#include "view/dialogs/gif_export.h"

#include <QFileDialog>

#include "engine/formats/gif/gif_writer.h"
#include "engine/pixel_graphic.h"

bool GifNeedsReduction(const TPixelGraphic& graphic) { return graphic.ColorResolution() == cr24Bit; }

std::unique_ptr<TPixelGraphic> GifReady(TPixelGraphic& graphic) {
  auto ready = std::make_unique<TPixelGraphic>();
  if (!GifNeedsReduction(graphic)) {
    ready->Assign(&graphic);
    return ready;
  }
  // Size, palette, dithering and weighting are all set before CopyFrom fills in the pixels.
  ready->SetSize(graphic.Width(), graphic.Height(), cr8Bit);
  CreateOptimizedPalette(*ready, graphic, 252, true);
  ready->Dither = true;
  ready->SetRGBWeighting(true);
  ready->CopyFrom(graphic);
  return ready;
}

bool ExportAsGif(TPixelGraphic& graphic, const QString& fileName, QString* error) {
  const auto ready = GifReady(graphic);
  if (WriteBitmapAsGIF(QFile::encodeName(fileName).toStdString(), AssignToBitmap(*ready), false, 0, false)) return true;
  if (error) *error = QStringLiteral("Error exporting GIF  (code %1)").arg(GIFWriteStatus);
  return false;
}

QString AskGifExportName(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QStringLiteral("GIF89a Export"), folder, QStringLiteral("GIF (*.gif)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("gif"));
  dialog.selectFile(QString());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}
