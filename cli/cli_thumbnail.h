// --thumbnail SIZE: --resize SIZE with a fast load. A JPEG decodes at 1/2,
// 1/4 or 1/8 of its size straight from its coefficients when the smaller
// picture still covers the target, which is most of the work saved.
#pragma once

#include "cli_options.h"

// The largest of 1, 2, 4, 8 by which a srcWidth x srcHeight picture can be
// divided and still be at least width x height.
int CliLoadScaleDenominator(int srcWidth, int srcHeight, int width, int height);

// While alive, JPEG loads on this thread decode at the scale the job's
// thumbnail allows.
class TCliThumbnailLoad {
 public:
  explicit TCliThumbnailLoad(const TCliJob& job);
  ~TCliThumbnailLoad();
  TCliThumbnailLoad(const TCliThumbnailLoad&) = delete;
  TCliThumbnailLoad& operator=(const TCliThumbnailLoad&) = delete;
};
