// Writing a picture as a GIF89a file: pictures of more than 256 colours are
// first reduced to an optimised palette of 252 colours plus the 16 system
// colours (dithered, RGB-weighted); others are written as they are.
#pragma once

#include <QString>
#include <memory>

class QWidget;
class TPixelGraphic;

// True when `graphic` must be reduced before a GIF can hold it (24 bit).
bool GifNeedsReduction(const TPixelGraphic& graphic);
// The picture as the GIF writer will get it.
std::unique_ptr<TPixelGraphic> GifReady(TPixelGraphic& graphic);
// Writes `graphic` to `fileName`, not interlaced and without transparency.
// False with the message "Error exporting GIF  (code N)" in `error`.
bool ExportAsGif(TPixelGraphic& graphic, const QString& fileName, QString* error);
// The save dialog "GIF89a Export" starting in `folder` with an empty name;
// the chosen file, or "" for Cancel.
QString AskGifExportName(QWidget* parent, const QString& folder);
