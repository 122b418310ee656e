/*
 * Gives an engine image a QPainter working on a scratch QImage, and writes the painting back when
 * the handle is released. A mutex-guarded global list holds each canvas that has a live painter.
 * Creating a handle releases other canvases on the same pixel memory, so two scratch copies of it
 * are never painted at once. Canvas attaches one canvas to an image through its canvas link, and
 * ReleaseAllCanvases drains the list.
 */
#include "view/pg_canvas.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/graphic_qimage.h"

namespace {

// Canvases that hold a painter, so one pixel memory is painted through one
// canvas at a time.
std::mutex gCanvasListMutex;
std::vector<TPGCanvas*> gCanvasList;

// The list is returned as a copy so callers can release canvases without holding the lock;
// RemoveFromCanvasList locks the same non-recursive mutex, which would otherwise deadlock.
std::vector<TPGCanvas*> TakeCanvasList() {
  std::lock_guard<std::mutex> lock(gCanvasListMutex);
  return gCanvasList;
}

void AddToCanvasList(TPGCanvas* canvas) {
  std::lock_guard<std::mutex> lock(gCanvasListMutex);
  gCanvasList.push_back(canvas);
}

void RemoveFromCanvasList(TPGCanvas* canvas) {
  std::lock_guard<std::mutex> lock(gCanvasListMutex);
  gCanvasList.erase(std::remove(gCanvasList.begin(), gCanvasList.end(), canvas), gCanvasList.end());
}

}  // namespace

TPGCanvas::TPGCanvas(TPixelGraphic& graphic) : fGraphic(graphic) {}

TPGCanvas::~TPGCanvas() { ReleaseHandle(); }

QPainter& TPGCanvas::Painter() {
  if (!fPainter) CreateHandle();
  return *fPainter;
}

void TPGCanvas::CreateHandle() {
  fHasPixels = !fGraphic.Empty();
  if (fHasPixels) {
    // Let go of any other canvas painting the same memory, newest first.
    std::vector<TPGCanvas*> others = TakeCanvasList();
    for (auto it = others.rbegin(); it != others.rend(); ++it)
      if (*it != this && (*it)->fHasPixels && (*it)->fGraphic.Bits() == fGraphic.Bits()) (*it)->ReleaseHandle();
    // A 24-bit image gets a BGR888 scratch image, so WriteBack can copy 3 bytes per pixel row by
    // row; paletted images are painted in RGB32.
    fScratch = ToQImage(fGraphic).convertToFormat(
        fGraphic.ColorResolution() == cr24Bit ? QImage::Format_BGR888 : QImage::Format_RGB32);
  } else {
    // fHasPixels is false here, so nothing drawn on this pixel is written back.
    fScratch = QImage(1, 1, QImage::Format_RGB32);
  }
  fPainter = std::make_unique<QPainter>(&fScratch);
  AddToCanvasList(this);
}

void TPGCanvas::ReleaseHandle() {
  if (!fPainter) return;
  // The painter is ended before the write-back, so the scratch image holds the finished drawing.
  fPainter->end();
  fPainter.reset();
  RemoveFromCanvasList(this);
  if (fHasPixels) {
    // Called from destructors and from the engine before it changes the
    // image: a drawing that cannot be written back is dropped.
    try {
      WriteBack();
    } catch (...) {
    }
  }
  fScratch = QImage();
  fHasPixels = false;
}

void TPGCanvas::WriteBack() {
  const int w = fGraphic.Width(), h = fGraphic.Height();
  // If the image is empty or its size changed since the handle was made, the drawing is dropped.
  if (fGraphic.Empty() || fScratch.width() != w || fScratch.height() != h) return;
  if (fGraphic.ColorResolution() == cr24Bit) {
    for (int y = 0; y < h; ++y) std::memcpy(fGraphic.ScanLine(y), fScratch.constScanLine(y), std::size_t(w) * 3);
    return;
  }
  if (fGraphic.PaletteCount() == 0) return;  // no colour to match against
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(fScratch.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const TRGB colour = RGBOf(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
      // Colors gives the colour the current index stands for, so only pixels whose colour changed
      // are matched again.
      if (fGraphic.Colors(x, y) != colour) fGraphic.SetPixel(x, y, fGraphic.ColorToIndex(colour));
    }
  }
}

TPGCanvas& Canvas(TPixelGraphic& graphic) {
  // If the link is absent or of another type, a new canvas is made and attached.
  auto* canvas = dynamic_cast<TPGCanvas*>(graphic.CanvasLink());
  if (!canvas) {
    auto made = std::make_unique<TPGCanvas>(graphic);
    canvas = made.get();
    graphic.SetCanvasLink(std::move(made));
  }
  return *canvas;
}

void ReleaseAllCanvases() {
  // The list is read again on each pass, because each release removes its canvas; the loop ends
  // when no painter is left.
  for (;;) {
    std::vector<TPGCanvas*> list = TakeCanvasList();
    if (list.empty()) return;
    list.front()->ReleaseHandle();
  }
}
