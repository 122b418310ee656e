/*
 * Turns the text and face-name bytes of metafile records into UTF-8. Record text comes back as a
 * vector with one UTF-8 string per character. Single bytes go through AnsiToUnicode, which sends
 * the symbol character set to SymbolToUnicode and otherwise remaps 0x80..0x9F through the
 * code-page table. UTF-16LE units are built from byte pairs, surrogate pairs are joined, and the
 * same symbol mapping is applied. Every code point finally passes through Utf8Of.
 */
#include "text_decode.h"

namespace {

// Windows-1252 0x80..0x9F (0 where the code page leaves a gap).
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The symbol font's letters A..Z and a..z.
constexpr std::uint16_t kSymbolUpper[26] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
                                            0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
                                            0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
constexpr std::uint16_t kSymbolLower[26] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
                                            0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
                                            0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};

// Letters index the two 26-entry tables by their offset from 'A' or 'a'. The listed bytes have
// their own code points, and any other byte is returned unchanged as the same code point.
std::uint32_t SymbolToUnicode(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return kSymbolUpper[c - 'A'];
  if (c >= 'a' && c <= 'z') return kSymbolLower[c - 'a'];
  switch (c) {
    case 0x22: return 0x2200;  // for all
    case 0x24: return 0x2203;  // there exists
    case 0x27: return 0x220B;
    case 0x2A: return 0x2217;
    case 0x2D: return 0x2212;  // minus
    case 0x40: return 0x2245;
    case 0x5C: return 0x2234;
    case 0x5E: return 0x22A5;
    case 0x60: return 0xF8E5;
    case 0xA3: return 0x2264;  // less or equal
    case 0xA5: return 0x221E;  // infinity
    case 0xAB: return 0x2194;
    case 0xAC: return 0x2190;
    case 0xAD: return 0x2191;
    case 0xAE: return 0x2192;
    case 0xAF: return 0x2193;
    case 0xB0: return 0x00B0;
    case 0xB1: return 0x00B1;
    case 0xB3: return 0x2265;  // greater or equal
    case 0xB4: return 0x00D7;  // times
    case 0xB5: return 0x221D;
    case 0xB6: return 0x2202;  // partial
    case 0xB7: return 0x2022;
    case 0xB8: return 0x00F7;
    case 0xB9: return 0x2260;  // not equal
    case 0xBA: return 0x2261;
    case 0xBB: return 0x2248;
    case 0xC5: return 0x2295;
    case 0xC6: return 0x2205;
    case 0xC7: return 0x2229;
    case 0xC8: return 0x222A;
    case 0xCE: return 0x2208;
    case 0xCF: return 0x2209;
    case 0xD0: return 0x2220;
    case 0xD1: return 0x2207;
    case 0xD5: return 0x220F;  // product
    case 0xD6: return 0x221A;  // square root
    case 0xD7: return 0x22C5;
    case 0xD8: return 0x00AC;
    case 0xD9: return 0x2227;
    case 0xDA: return 0x2228;
    case 0xDB: return 0x21D4;
    case 0xDE: return 0x21D2;
    case 0xE1: return 0x2329;
    case 0xE5: return 0x2211;  // sum
    case 0xF1: return 0x232A;
    case 0xF2: return 0x222B;  // integral
    default: return c;
  }
}

// Outside the symbol set only 0x80..0x9F are remapped, and a zero table entry there becomes
// U+FFFD. Every other byte keeps its own value, as in Latin-1.
std::uint32_t AnsiToUnicode(std::uint8_t c, int charset) {
  if (charset == SYMBOL_CHARSET) return SymbolToUnicode(c);
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD;
  return c;
}

}  // namespace

// Out-of-range values and lone surrogates become U+FFFD first, so the result is always one to four
// bytes. Example: 0xE9 is below 0x800, giving 0xC0|(0xE9>>6)=0xC3 and then 0x80|(0xE9&0x3F)=0xA9.
std::string Utf8Of(std::uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Gives one entry per input byte, in order, and the caller must supply count readable bytes.
std::vector<std::string> DecodeAnsiText(const std::uint8_t* bytes, std::size_t count, int charset) {
  std::vector<std::string> chars;
  chars.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t cp = AnsiToUnicode(bytes[i], charset);
    // A zero would end the string handed to the font code.
    chars.push_back(cp == 0 ? std::string(" ") : Utf8Of(cp));
  }
  return chars;
}

// Reads 2*units bytes. Example pair: 0xD83D then 0xDE00 gives 0x10000+(0x3D<<10)+0x200=0x1F600 and
// consumes both units. A high surrogate with no low one after it, or a lone low one, stays as it
// is and becomes U+FFFD in Utf8Of.
std::vector<std::string> DecodeUtf16Text(const std::uint8_t* bytes, std::size_t units, int charset) {
  std::vector<std::string> chars;
  chars.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t cp = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
      const std::uint32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    } else if (cp >= 0xF020 && cp <= 0xF0FF) {
      cp = SymbolToUnicode(static_cast<std::uint8_t>(cp & 0xFF));
    } else if (charset == SYMBOL_CHARSET && cp < 0x100) {
      cp = SymbolToUnicode(static_cast<std::uint8_t>(cp));
    }
    chars.push_back(cp == 0 ? std::string(" ") : Utf8Of(cp));
  }
  return chars;
}

// Stops at the first zero unit. Surrogates are not paired here, so each one becomes U+FFFD.
std::string FaceNameUtf16(const std::uint8_t* bytes, std::size_t units) {
  std::string s;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t cp = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    if (cp == 0) break;
    s += Utf8Of(cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp);
  }
  return s;
}

std::string FaceNameAnsi(const std::uint8_t* bytes, std::size_t count) {
  std::string s;
  // Charset 0 keeps the symbol mapping from ever applying to face names. Reading stops at count or
  // at a zero byte.
  for (std::size_t i = 0; i < count && bytes[i]; ++i) s += Utf8Of(AnsiToUnicode(bytes[i], 0));
  return s;
}
