// Names of thumbnail files.
#pragma once

#include <string>

// `name` (a file name without folder) with its extension replaced by `ext`
// (lower case, no dot) and `prefix` in front: "sunset.bmp", "thm_", "jpg"
// gives "thm_sunset.jpg". Only the last extension goes ("a.b.jpg" gives
// "thm_a.b.png"), so two pictures never share a thumbnail name unless they
// differ in their extension alone; a name without one gains it.
std::string ThumbnailFileName(const std::string& name, const std::string& prefix, const std::string& ext);
