/*
 * Prepares outside text for a terminal or a JSON reader, and encodes bytes as base64.
 * TerminalText, IsUtf8 and JsonString each walk the text with Utf8At, stepping by the length it
 * returns, or by one byte when it returns 0; TerminalText escapes that byte, JsonString replaces
 * it and IsUtf8 fails on it.
 */
#include "cli_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence at `text[at]` and its code point, or 0
// when the bytes there are not one.
std::size_t Utf8At(const std::string& text, std::size_t at, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length;
  std::uint32_t min;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Leads 0xC0 and 0xC1 fall to the rejection below, as they only start overlong forms. Example:
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, length 2.
    length = 2, min = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is rejected, and the caller then handles its lead
  // byte alone.
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(at + i) & 0x3F);
  }
  // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

bool IsControl(std::uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string Hex(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string TerminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t c;
    const std::size_t n = Utf8At(text, i, c);
    if (n == 0) {
      // Only the bad byte is escaped and skipped, so a valid sequence that starts right after it
      // still passes unchanged.
      out += Hex("\\x%02x", static_cast<std::uint8_t>(text[i]));
      ++i;
      continue;
    }
    if (!IsControl(c))
      out.append(text, i, n);
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += Hex(c < 0x80 ? "\\x%02x" : "\\u%04x", c);
    i += n;
  }
  return out;
}

bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t c;
    const std::size_t n = Utf8At(text, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t c;
    const std::size_t n = Utf8At(text, i, c);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (IsControl(c)) {
      out += Hex("\\u%04x", c);
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out + "\"";
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // n is 1, 2 or 3; the missing bytes of a short last group count as zero.
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    // n + 1 digits, then padding: the single byte "M" gives group 0x4D0000, digits 19 and 16 ("T",
    // "Q"), then "==", so "TQ==". Empty input gives an empty string.
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}
