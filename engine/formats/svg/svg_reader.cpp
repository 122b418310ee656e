#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "alpha_rows.h"
#include "coded_limits.h"
#include "format_errors.h"
#include "formats/svg/svg.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

using ESvg = EPGSVGFileFormatReader;
constexpr const char* kSvgName = "SVG";
constexpr TRGB kBackground = 0xFFFFFF;
// The resolution lengths in physical units (mm, pt) are taken at.
constexpr double kDpi = 96;
// A fast load (thumbnails' previews) fits the drawing into this square.
constexpr int kFastLoadLimit = 130;

[[noreturn]] void SvgError(const std::string& text) { FormatError<ESvg>(kSvgName, text); }

struct TGObjectDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct TCairoDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The parsed drawing: librsvg loads nothing outside the data, as it has no
// base file to resolve references against.
std::unique_ptr<RsvgHandle, TGObjectDeleter> ParseSvg(const std::vector<std::uint8_t>& data) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(data.data(), data.size(), &error);
  if (!handle) {
    const std::string text = error && error->message ? error->message : "Invalid SVG data";
    if (error) g_error_free(error);
    SvgError(text);
  }
  rsvg_handle_set_dpi(handle, kDpi);
  return std::unique_ptr<RsvgHandle, TGObjectDeleter>(handle);
}

// The drawing's own size in pixels: its width and height, else its view
// box, else the extent of what it draws.
bool OwnSize(RsvgHandle* handle, double& width, double& height) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) return true;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w{}, h{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
    width = viewBox.width;
    height = viewBox.height;
    return true;
  }
  const RsvgRectangle viewport{0, 0, 100, 100};
  RsvgRectangle ink{}, logical{};
  if (rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, nullptr) && logical.width > 0 &&
      logical.height > 0) {
    width = logical.x + logical.width;
    height = logical.y + logical.height;
    return width > 0 && height > 0;
  }
  return false;
}

void FitInto(TSvgSize& size, int limit) {
  if (size.width <= limit && size.height <= limit) return;
  const double scale = std::min(static_cast<double>(limit) / size.width, static_cast<double>(limit) / size.height);
  size.width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  size.height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
}

void ReadSvgBody(TStream& stream, TPixelGraphic& graphic, int index) {
  if (index != 0) SvgError(EngineMessageFmt(7, "Index"));
  graphic.ProgressStart();
  try {
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    const auto handle = ParseSvg(data);
    graphic.Progress(1, 3);
    double width = 0, height = 0;
    if (!OwnSize(handle.get(), width, height)) SvgError("The drawing has no size");
    TSvgSize size = SvgDrawingSize(width, height, static_cast<std::int64_t>(data.size()));
    if (graphic.FastLoad) FitInto(size, kFastLoadLimit);
    RequireImageFits(size.width, size.height, cr24Bit);

    const std::unique_ptr<cairo_surface_t, TCairoDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
    {
      const std::unique_ptr<cairo_t, TCairoDeleter> cr(cairo_create(surface.get()));
      cairo_set_source_rgb(cr.get(), 1, 1, 1);
      cairo_paint(cr.get());
      // The drawing's viewport is its own size scaled, so the whole drawing
      // fills the picture.
      const RsvgRectangle viewport{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
      GError* error = nullptr;
      if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        const std::string text = error && error->message ? error->message : "Drawing failed";
        if (error) g_error_free(error);
        SvgError(text);
      }
    }
    cairo_surface_flush(surface.get());
    graphic.Progress(2, 3);
    graphic.SetBackGroundColor(kBackground);
    graphic.SetSize(size.width, size.height, cr24Bit);
    const std::uint8_t* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < size.height; ++y)
      ComposePremultipliedBgraRow(pixels + static_cast<std::int64_t>(y) * stride, size.width, kBackground,
                                  graphic.ScanLine(y));
    graphic.Progress(3, 3);
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

void GetSvgInfoBody(TStream& stream, int index, TFileInfo& info) {
  info = TFileInfo{};
  if (index != 0) SvgError(EngineMessageFmt(20, "Index"));
  const std::vector<std::uint8_t> data = ReadCodedFile(stream);
  const auto handle = ParseSvg(data);
  double width = 0, height = 0;
  if (!OwnSize(handle.get(), width, height)) SvgError("The drawing has no size");
  info.ImageCount = 1;
  info.Width = static_cast<int>(std::clamp(std::lround(width), 1L, static_cast<long>(INT32_MAX)));
  info.Height = static_cast<int>(std::clamp(std::lround(height), 1L, static_cast<long>(INT32_MAX)));
  info.BitsPerPixel = 24;
  info.ColorsText = "16.7M";
  info.SubformatText = data.size() >= 2 && data[0] == 0x1F && data[1] == 0x8B ? "gzip-compressed" : "";
  const TSvgSize drawn = SvgDrawingSize(width, height, static_cast<std::int64_t>(data.size()));
  if (drawn.width != info.Width || drawn.height != info.Height)
    info.ExtraText = "(drawn at " + std::to_string(drawn.width) + " x " + std::to_string(drawn.height) + ")";
}

}  // namespace

TSVGFileFormatReader::TSVGFileFormatReader() {
  Extension = "svg";
  Description = "Scalable Vector Graphics";
  DetectsContent = false;
}

void TSVGFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<ESvg>(kSvgName, [&] { ReadSvgBody(stream, graphic, index); });
}

void TSVGFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<ESvg>(kSvgName, [&] { GetSvgInfoBody(stream, index, info); });
}
