// Which files count as images: the ten switchable types, the name mask built
// from them and the matching of names against that mask.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "files/name_wildcard.h"

struct TImageType {
  const char* type;     // "JPG"
  const char* pattern;  // "*.jpg;"
};

// In the order of the ten "FileTypes" flags.
inline constexpr TImageType kImageTypes[10] = {
    {"JPG", "*.jpg;"}, {"GIF", "*.gif;"}, {"BMP", "*.bmp;"}, {"ICO", "*.ico;"}, {"WMF", "*.wmf;"},
    {"AVI", "*.avi;"}, {"PCX", "*.pcx;"}, {"PNG", "*.png;"}, {"TGA", "*.tga;"}, {"TIF", "*.tif;"},
};

inline const QString kDefaultFileTypes = QStringLiteral("1111111111");

// The patterns whose flag is "1", joined in flag order, each ended by ";".
// Positions past the end of a short text count as off.
QString ImageMaskFromFileTypes(const QString& fileTypes);

// One pattern of a mask ("*.jpg", "*.*", "a?c*.png"), matched without regard
// to case. "*.jpg" also takes ".jpeg" and "*.tif" also takes ".tiff": the
// four-letter spellings are the same formats.
class TNamePattern {
 public:
  explicit TNamePattern(const QString& pattern);
  // `name` is the file name as stored on disk (bytes, not always UTF-8).
  bool Matches(const char* name, std::size_t length) const;

 private:
  enum class Kind { Everything, Extension, Wildcard };
  Kind fKind = Kind::Wildcard;
  QByteArray fExtension;       // upper-case, without the dot
  QByteArray fLongExtension;   // the four-letter spelling, or empty
  std::optional<TNameWildcard> fWildcard;
};

// The patterns of a mask in order ("*.jpg;*.gif;" gives two).
std::vector<TNamePattern> PatternsOfMask(const QString& mask);
