#include "files/name_wildcard.h"

#include <QChar>

namespace {

// A byte outside every valid UTF-8 sequence: a value no text character has.
constexpr char32_t kLoneByte = 0x110000;

char32_t Folded(char32_t c) { return c >= kLoneByte ? c : QChar::toCaseFolded(c); }

// The characters of the name: valid UTF-8 sequences decoded (shortest
// forms only, no surrogates), every other byte on its own.
std::vector<char32_t> CharactersOf(const char* name, std::size_t length) {
  std::vector<char32_t> out;
  out.reserve(length);
  const auto* s = reinterpret_cast<const unsigned char*>(name);
  std::size_t i = 0;
  while (i < length) {
    const unsigned char b = s[i];
    int extra = 0;
    char32_t c = b;
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07, least = 0x10000;
    } else if (b >= 0x80) {
      out.push_back(kLoneByte + b);
      ++i;
      continue;
    }
    bool valid = true;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + std::size_t(k) >= length || (s[i + std::size_t(k)] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (s[i + std::size_t(k)] & 0x3F);
    }
    if (valid && extra > 0 && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
    if (!valid) {
      out.push_back(kLoneByte + b);
      ++i;
      continue;
    }
    out.push_back(Folded(c));
    i += std::size_t(extra) + 1;
  }
  return out;
}

// The code points of the pattern (QString holds UTF-16).
std::vector<char32_t> CodePointsOf(const QString& text) {
  std::vector<char32_t> out;
  for (char32_t c : text.toUcs4()) out.push_back(c);
  return out;
}

}  // namespace

bool TNameWildcard::TToken::Takes(char32_t c) const {
  switch (kind) {
    case Kind::Literal: return c == literal;
    case Kind::One: return true;
    case Kind::Run: return true;
    case Kind::Set: {
      bool in = false;
      // The folded character, and for letters its upper case too ("[A-Z]"
      // takes "a").
      const char32_t upper = c >= kLoneByte ? c : QChar::toUpper(c);
      for (const auto& [low, high] : ranges)
        if ((c >= low && c <= high) || (upper >= low && upper <= high)) in = true;
      return in != negated;
    }
  }
  return false;
}

TNameWildcard::TNameWildcard(const QString& pattern) {
  const std::vector<char32_t> p = CodePointsOf(pattern);
  for (std::size_t i = 0; i < p.size(); ++i) {
    TToken t;
    if (p[i] == U'*') {
      if (!fTokens.empty() && fTokens.back().kind == TToken::Kind::Run) continue;
      t.kind = TToken::Kind::Run;
    } else if (p[i] == U'?') {
      t.kind = TToken::Kind::One;
    } else if (p[i] == U'[') {
      // A set runs to the first "]" after its first character; without one
      // the "[" is a plain character.
      std::size_t j = i + 1;
      const bool negated = j < p.size() && (p[j] == U'!' || p[j] == U'^');
      if (negated) ++j;
      std::size_t end = j + 1;
      while (end < p.size() && p[end] != U']') ++end;
      if (j >= p.size() || end >= p.size()) {
        t.literal = Folded(p[i]);
      } else {
        t.kind = TToken::Kind::Set;
        t.negated = negated;
        for (std::size_t k = j; k < end; ++k) {
          if (k + 2 < end && p[k + 1] == U'-') {
            t.ranges.emplace_back(p[k], p[k + 2]);
            k += 2;
          } else {
            t.ranges.emplace_back(p[k], p[k]);
          }
        }
        i = end;
      }
    } else {
      t.literal = Folded(p[i]);
    }
    fTokens.push_back(std::move(t));
  }
}

bool TNameWildcard::Matches(const char* name, std::size_t length) const {
  const std::vector<char32_t> s = CharactersOf(name, length);
  // The usual glob walk: on a mismatch, let the last "*" take one more
  // character and go on from there.
  std::size_t ti = 0, si = 0;
  std::size_t starToken = std::size_t(-1), starText = 0;
  while (si < s.size()) {
    if (ti < fTokens.size() && fTokens[ti].kind == TToken::Kind::Run) {
      starToken = ti++;
      starText = si;
    } else if (ti < fTokens.size() && fTokens[ti].Takes(s[si])) {
      ++ti;
      ++si;
    } else if (starToken != std::size_t(-1)) {
      ti = starToken + 1;
      si = ++starText;
    } else {
      return false;
    }
  }
  while (ti < fTokens.size() && fTokens[ti].kind == TToken::Kind::Run) ++ti;
  return ti == fTokens.size();
}
