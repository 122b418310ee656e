// Text of metafile records to UTF-8, one string per character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int SYMBOL_CHARSET = 2;

// Single-byte text in the font's character set: Windows-1252, or the
// symbol font's Greek and mathematical signs for the symbol character set.
std::vector<std::string> DecodeAnsiText(const std::uint8_t* bytes, std::size_t count, int charset);
// UTF-16LE text (surrogate pairs make one character); characters of the
// symbol font's private area (U+F020..U+F0FF) map as in the symbol set.
std::vector<std::string> DecodeUtf16Text(const std::uint8_t* bytes, std::size_t units, int charset);
std::string Utf8Of(std::uint32_t codePoint);
// A face name given as UTF-16LE (up to `units`, ending at a zero).
std::string FaceNameUtf16(const std::uint8_t* bytes, std::size_t units);
// A face name given as bytes (up to `count`, ending at a zero).
std::string FaceNameAnsi(const std::uint8_t* bytes, std::size_t count);
