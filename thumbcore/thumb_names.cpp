#include "thumbcore/thumb_names.h"

std::string ThumbnailFileName(const std::string& name, const std::string& prefix, const std::string& ext) {
  const std::size_t dot = name.rfind('.');
  // A leading dot starts a name, not an extension.
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return prefix + stem + "." + ext;
}
