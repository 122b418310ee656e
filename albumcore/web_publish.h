// Writes a web gallery into a folder: for every entry a JPEG thumbnail
// "tm_" + F and a full picture F (reduced to the maximum size when larger,
// an unreduced and unrotated JPEG copied byte for byte), then the pages.
// Pictures are made on several threads; every file is written whole or not
// at all, and no source picture is ever replaced.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "albumcore/web_pages.h"

struct TPublishEntry {
  std::string file;
  std::string caption;
  int rotation = 0;  // quarter turns clockwise
};

struct TPublishReport {
  std::vector<std::string> pages;     // page file names, in order
  std::vector<std::string> pictures;  // full picture names, one per entry
  std::vector<std::string> errors;    // one line per failure; the others were still written
  bool stopped = false;
};

// Sizes of the pictures as plain functions: Fit of the design (the longer
// side becomes `edge`, small pictures are enlarged) and whether a full
// picture is reduced.
struct TPictureSize {
  int width = 0, height = 0;
  bool operator==(const TPictureSize&) const = default;
};
TPictureSize FitPicture(int width, int height, int edge);
bool NeedsReduction(int width, int height, int maxSize);

// Creates the folder and writes everything, the JPEGs with the settings'
// quality and progressive writing (the engine-wide options are left alone;
// the wizard sets them itself). `progress(done, total)` is called after each entry
// from whichever thread finished it, one call at a time. A set `stop` ends
// the run after the entries in work (report.stopped; no pages written).
// Raises std::runtime_error "Cannot create " + folder when the folder cannot
// be made, and for an album without entries; std::invalid_argument for a
// page name that is not a plain file name (ValidPageName), before anything
// is written.
TPublishReport PublishGallery(const std::vector<TPublishEntry>& entries, const TGallerySettings& settings,
                              const std::string& folder, unsigned threads = 0,
                              const std::function<void(int done, int total)>& progress = {},
                              const std::atomic<bool>* stop = nullptr);

// The message for an empty album.
constexpr const char* kEmptyGalleryMessage = "You need to have some image files added to the Album list!";
