/*
 * Builds the image name mask from the ten type flags and splits a mask back into TNamePattern
 * objects. Each pattern is sorted into one of three kinds when it is built, so the common "*.ext"
 * case is a plain extension compare rather than a wildcard match.
 */
#include "files/image_types.h"

#include <cstring>

QString ImageMaskFromFileTypes(const QString& fileTypes) {
  QString mask;
  for (int i = 0; i < 10; ++i)
    if (i < fileTypes.size() && fileTypes.at(i) == QLatin1Char('1')) mask += QLatin1String(kImageTypes[i].pattern);
  return mask;
}

namespace {

// Only ASCII letters are upper-cased; every other byte, including the bytes of UTF-8 sequences,
// must match exactly.
bool EqualsUpper(const char* text, std::size_t length, const QByteArray& upper) {
  if (length != std::size_t(upper.size())) return false;
  for (std::size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != upper[qsizetype(i)]) return false;
  }
  return true;
}

}  // namespace

TNamePattern::TNamePattern(const QString& pattern) {
  if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
    fKind = Kind::Everything;
    return;
  }
  // Only the text after "*." can be a plain extension: "*.png" becomes PNG, while "*.tar.gz" or
  // "a?c*.png" become wildcards.
  const QString rest = pattern.mid(2);
  const bool plainExtension = pattern.startsWith(QLatin1String("*.")) && !rest.isEmpty() &&
                              !rest.contains(QLatin1Char('*')) && !rest.contains(QLatin1Char('?')) &&
                              !rest.contains(QLatin1Char('.'));
  if (plainExtension) {
    fKind = Kind::Extension;
    fExtension = rest.toUpper().toUtf8();
    if (fExtension == "JPG") fLongExtension = "JPEG";
    if (fExtension == "TIF") fLongExtension = "TIFF";
    return;
  }
  fKind = Kind::Wildcard;
  fWildcard.emplace(pattern);
}

bool TNamePattern::Matches(const char* name, std::size_t length) const {
  switch (fKind) {
    case Kind::Everything:
      return true;
    case Kind::Extension: {
      // The extension is what follows the last dot: "photo.JPeg" gives "JPeg", which matches the
      // JPEG spelling. A name without a dot never matches, and "name." leaves an empty extension
      // that matches nothing.
      const void* dot = memrchr(name, '.', length);
      if (!dot) return false;
      const char* ext = static_cast<const char*>(dot) + 1;
      const std::size_t extLength = length - std::size_t(ext - name);
      return EqualsUpper(ext, extLength, fExtension) ||
             (!fLongExtension.isEmpty() && EqualsUpper(ext, extLength, fLongExtension));
    }
    case Kind::Wildcard:
      return fWildcard->Matches(name, length);
  }
  return false;
}

std::vector<TNamePattern> PatternsOfMask(const QString& mask) {
  std::vector<TNamePattern> patterns;
  QString rest = mask;
  qsizetype semicolon;
  // A pattern is taken each time a ";" closes it, and empty pieces such as ";;" are skipped.
  while ((semicolon = rest.indexOf(QLatin1Char(';'))) >= 0) {
    const QString pattern = rest.left(semicolon);
    rest = rest.mid(semicolon + 1);
    if (!pattern.isEmpty()) patterns.emplace_back(pattern);
  }
  return patterns;
}
