/*
 * Integer layout for printed album pages. ComputeFrames splits the printable area into a grid, and
 * PictureRect fits a picture's aspect ratio into one frame. LayoutFrame reserves a caption band
 * and centres picture and caption together. RoundEven does every double-to-pixel rounding, so the
 * results do not depend on the process's rounding mode.
 */
#include "albumcore/frame_layout.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

int RoundEven(double value) {
  // nearbyint follows the rounding mode, which is to-nearest-even unless
  // someone changed it; rint of the value with the mode set makes it sure.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(mode);
  // Clamped to int's range so that a huge product does not overflow the cast.
  return static_cast<int>(std::clamp(r, -2147483648.0, 2147483647.0));
}

std::vector<TFrameRect> ComputeFrames(const TPageGeometry& page, int cols, int rows) {
  cols = std::clamp(cols, 1, 6);
  rows = std::clamp(rows, 1, 6);
  const int left = RoundEven(page.dpiX * page.marginLeft), right = RoundEven(page.dpiX * page.marginRight);
  const int top = RoundEven(page.dpiY * page.marginTop), bottom = RoundEven(page.dpiY * page.marginBottom);
  // Integer division drops the remainder, so a few pixels may stay unused at the right and bottom.
  // For example, 2550 pixels at 300 dpi with 1-inch margins leave 1950; at 2 cols the frames are
  // 975 wide, starting at x 300 and 1275.
  const int fw = std::max(0, (page.pageWidth - left - right) / cols);
  const int fh = std::max(0, (page.pageHeight - top - bottom) / rows);
  std::vector<TFrameRect> frames;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) frames.push_back({left + c * fw, top + r * fh, left + (c + 1) * fw, top + (r + 1) * fh});
  return frames;
}

TFrameRect PictureRect(const TFrameRect& frame, int width, int height, int border) {
  const int roomW = frame.Width() - 2 * border, roomH = frame.Height() - 2 * border;
  if (width <= 0 || height <= 0 || roomW <= 0 || roomH <= 0) return {};
  const double q = double(height) / width;
  // Fits the width first, then falls back to the height. A 4000 x 3000 picture in a 775 x 800 room
  // gets 775 x 581 (0.75 x 775, rounded).
  int w = roomW, h = RoundEven(q * w);
  if (h > roomH) {
    h = roomH;
    w = std::min(roomW, RoundEven(h / q));
  }
  // Held to 1 pixel so that a very thin picture still gives a non-empty rectangle.
  w = std::max(w, 1);
  h = std::max(h, 1);
  const int left = frame.left + (frame.Width() - w) / 2, top = frame.top + (frame.Height() - h) / 2;
  return {left, top, left + w, top + h};
}

TWorkSize WorkImageSize(const TFrameRect& rect, double dpiX, double dpiY, int quality) {
  static const int kDpi[3] = {150, 200, 250};
  const int dpi = kDpi[std::clamp(quality, 0, 2)];
  const auto side = [dpi](int pixels, double perInch) {
    // Truncates: 775 printer pixels at 300 dpi and quality 1 give 775 / 300 x 200 = 516.
    return perInch > 0 ? std::max(1, static_cast<int>(pixels / perInch * dpi)) : 1;
  };
  return {side(rect.Width(), dpiX), side(rect.Height(), dpiY)};
}

TFramedEntry LayoutFrame(const TFrameRect& frame, int width, int height, int border, int captionHeight, int gap) {
  if (captionHeight <= 0) return {PictureRect(frame, width, height, border), {}};
  gap = std::max(0, gap);
  const TFrameRect inner{frame.left + border, frame.top + border, frame.right - border, frame.bottom - border};
  const int band = captionHeight + gap;
  TFramedEntry e;
  // The picture gets the inner area less the caption band. When the band takes all of it, the
  // picture stays empty and the else branch places the caption alone.
  if (inner.Height() > band) {
    const TFrameRect room{inner.left, inner.top, inner.right, inner.bottom - band};
    e.picture = PictureRect(room, width, height, 0);
  }
  const int lineLeft = inner.Width() > 0 ? inner.left : frame.left;
  const int lineRight = inner.Width() > 0 ? inner.right : frame.right;
  if (e.picture.Width() > 0) {
    // Picture and line as one block, centred between the border's edges.
    const int top = inner.top + (inner.Height() - (e.picture.Height() + band)) / 2;
    // Moves the picture down without changing its height; PictureRect had centred it only in the
    // room above the band.
    e.picture.bottom += top - e.picture.top;
    e.picture.top = top;
    const int lineTop = e.picture.bottom + gap;
    e.caption = {lineLeft, lineTop, lineRight, lineTop + captionHeight};
  } else {
    // No room for a picture: the line alone at the frame's foot.
    const int lineTop = std::max(frame.top, frame.bottom - std::max(0, border) - captionHeight);
    e.caption = {lineLeft, lineTop, lineRight, std::min(frame.bottom, lineTop + captionHeight)};
  }
  return e;
}

int AlbumPageCount(int entries, int perPage) {
  if (entries <= 0 || perPage <= 0) return 1;
  // Ceiling division: 13 entries at 6 per page give 3 pages.
  return (entries + perPage - 1) / perPage;
}
