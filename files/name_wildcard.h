// Wildcards matched against a file name's own bytes, so that names which are
// not valid UTF-8 (written on a Latin-1 system) match as well as any other.
// "*" is any run of characters, "?" one character, "[...]" one character of
// a set ("a-z" ranges; "[!...]" or "[^...]" one outside it); every other
// character stands for itself, letters without regard to case. In the name,
// each valid UTF-8 sequence is one character and each byte that belongs to
// none is a character of its own.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

class TNameWildcard {
 public:
  explicit TNameWildcard(const QString& pattern);
  bool Matches(const char* name, std::size_t length) const;

 private:
  struct TToken {
    enum class Kind { Literal, One, Run, Set } kind = Kind::Literal;
    char32_t literal = 0;  // case-folded
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool Takes(char32_t c) const;
  };
  std::vector<TToken> fTokens;
};
