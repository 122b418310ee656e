/*
 * Converts rows decoded by image libraries into the engine's three-byte B, G, R rows or one-byte
 * gray rows, composing any alpha onto a background colour with ComposeChannel. TopDownBgrRows goes
 * the other way, giving encoders the picture as packed B, G, R rows. Each row function handles
 * `count` pixels, advancing the input by 4 or 2 bytes and the output by 3 or 1 byte per pixel; the
 * buffers must hold that many.
 */
#include "alpha_rows.h"

#include <algorithm>

#include "pixel_graphic.h"

void ComposeRgbaRow(const std::uint8_t* rgba, int count, TRGB background, std::uint8_t* bgr) {
  const unsigned r = RedOf(background), g = GreenOf(background), b = BlueOf(background);
  for (int i = 0; i < count; ++i, rgba += 4, bgr += 3) {
    const unsigned a = rgba[3];
    // Fully opaque pixels are copied without any arithmetic; all others are blended channel by
    // channel.
    if (a == 255) {
      bgr[0] = rgba[2];
      bgr[1] = rgba[1];
      bgr[2] = rgba[0];
    } else {
      bgr[0] = ComposeChannel(rgba[2], a, b);
      bgr[1] = ComposeChannel(rgba[1], a, g);
      bgr[2] = ComposeChannel(rgba[0], a, r);
    }
  }
}

void ComposeBgraRow(const std::uint8_t* bgra, int count, TRGB background, std::uint8_t* bgr) {
  const unsigned r = RedOf(background), g = GreenOf(background), b = BlueOf(background);
  for (int i = 0; i < count; ++i, bgra += 4, bgr += 3) {
    const unsigned a = bgra[3];
    if (a == 255) {
      bgr[0] = bgra[0];
      bgr[1] = bgra[1];
      bgr[2] = bgra[2];
    } else {
      bgr[0] = ComposeChannel(bgra[0], a, b);
      bgr[1] = ComposeChannel(bgra[1], a, g);
      bgr[2] = ComposeChannel(bgra[2], a, r);
    }
  }
}

void ComposePremultipliedBgraRow(const std::uint8_t* bgra, int count, TRGB background, std::uint8_t* bgr) {
  const unsigned bg[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
  for (int i = 0; i < count; ++i, bgra += 4, bgr += 3) {
    // Premultiplied colour already carries its alpha, so only background times (255 - a) is added,
    // divided by 255 with rounding through (t + (t >> 8)) >> 8. For a = 0 and a background channel
    // of 200 this adds 200.
    const unsigned rest = 255 - bgra[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned t = bg[c] * rest + 128;
      const unsigned v = bgra[c] + ((t + (t >> 8)) >> 8);
      // The sum can pass 255 when a channel exceeds its alpha, so it is clamped.
      bgr[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
}

void RgbToBgrRow(const std::uint8_t* rgb, int count, std::uint8_t* bgr) {
  for (int i = 0; i < count; ++i, rgb += 3, bgr += 3) {
    bgr[0] = rgb[2];
    bgr[1] = rgb[1];
    bgr[2] = rgb[0];
  }
}

void ComposeGrayAlphaRow(const std::uint8_t* grayAlpha, int count, unsigned backgroundGray, std::uint8_t* gray) {
  // The background gray is worked out by the caller, for example with GrayOfColour.
  for (int i = 0; i < count; ++i, grayAlpha += 2) gray[i] = ComposeChannel(grayAlpha[0], grayAlpha[1], backgroundGray);
}

std::vector<std::uint8_t> TopDownBgrRows(const TPixelGraphic& graphic) {
  const int width = graphic.Width(), height = graphic.Height();
  // The size is computed in size_t so that width * height * 3 cannot overflow int; rows are packed
  // without padding.
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = bgr.data() + static_cast<std::size_t>(y) * width * 3;
    if (graphic.ColorResolution() == cr24Bit) {
      // 24-bit scan lines are copied as they are stored; other resolutions are looked up pixel by
      // pixel through Colors.
      std::copy_n(graphic.ScanLine(y), static_cast<std::size_t>(width) * 3, out);
      continue;
    }
    for (int x = 0; x < width; ++x, out += 3) {
      const TRGB c = graphic.Colors(x, y);
      out[0] = static_cast<std::uint8_t>(BlueOf(c));
      out[1] = static_cast<std::uint8_t>(GreenOf(c));
      out[2] = static_cast<std::uint8_t>(RedOf(c));
    }
  }
  return bgr;
}
