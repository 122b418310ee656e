// TPGCanvas: drawing into an engine image with QPainter.
//
// The painter works on a top-down scratch copy of the pixels (Qt cannot paint
// on bottom-up rows without shifting aliased lines by a pixel); the drawing
// is written back when the canvas lets go of its handle: on ReleaseHandle, on
// every change of the image's size or palette, and when the image goes.
// Paletted images are painted in RGB and written back through the nearest
// palette colour; pixels whose colour did not change keep their index.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "engine/pixel_graphic.h"

class TPGCanvas final : public TPGCanvasLink {
 public:
  explicit TPGCanvas(TPixelGraphic& graphic);
  ~TPGCanvas() override;
  TPGCanvas(const TPGCanvas&) = delete;
  TPGCanvas& operator=(const TPGCanvas&) = delete;

  // The painter, made on first use after each release. Its coordinates are
  // image pixels, (0, 0) the top-left pixel. An empty image gives a painter
  // on a throw-away pixel.
  QPainter& Painter();
  bool HandleAllocated() const { return fPainter != nullptr; }
  // Ends the painter and writes the drawing into the image.
  void ReleaseHandle() override;

 private:
  void CreateHandle();
  void WriteBack();

  TPixelGraphic& fGraphic;
  QImage fScratch;
  std::unique_ptr<QPainter> fPainter;
  bool fHasPixels = false;
};

// The image's canvas, attached to the image on first use.
TPGCanvas& Canvas(TPixelGraphic& graphic);

// Releases every canvas holding a painter, writing their drawings back.
void ReleaseAllCanvases();
