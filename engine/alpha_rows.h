// Decoded rows of the libraries into the engine's rows. The engine keeps no
// alpha: a transparent pixel is composed onto the image's background, the
// way the PNG reader composes 8-bit samples (out = c·a + bg·(255 − a),
// divided by 255 and rounded).
#pragma once

#include <cstdint>
#include <vector>

#include "pg_types.h"

class TPixelGraphic;

// One 8-bit channel composed over a background channel.
inline std::uint8_t ComposeChannel(unsigned value, unsigned alpha, unsigned background) {
  const unsigned t = value * alpha + background * (255 - alpha) + 128;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// The gray a background stands for in a gray picture, as PNG takes it.
inline unsigned GrayOfColour(TRGB colour) { return (RedOf(colour) + GreenOf(colour) + BlueOf(colour)) / 3; }

// `count` pixels of 4 bytes R, G, B, A (straight alpha) into B, G, R.
void ComposeRgbaRow(const std::uint8_t* rgba, int count, TRGB background, std::uint8_t* bgr);
// The same with the source in B, G, R, A order.
void ComposeBgraRow(const std::uint8_t* bgra, int count, TRGB background, std::uint8_t* bgr);
// Premultiplied B, G, R, A (Cairo's ARGB32 in memory on a little-endian
// machine): out = c + bg·(255 − a) / 255.
void ComposePremultipliedBgraRow(const std::uint8_t* bgra, int count, TRGB background, std::uint8_t* bgr);
// `count` pixels of R, G, B into B, G, R.
void RgbToBgrRow(const std::uint8_t* rgb, int count, std::uint8_t* bgr);
// Gray and alpha pairs into gray.
void ComposeGrayAlphaRow(const std::uint8_t* grayAlpha, int count, unsigned backgroundGray, std::uint8_t* gray);

// A picture's colours as B, G, R rows, top-down (encoders that take rows in
// reading order; paletted pictures through their colour table).
std::vector<std::uint8_t> TopDownBgrRows(const TPixelGraphic& graphic);
