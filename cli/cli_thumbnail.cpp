/*
 * Adds --thumbnail, which stores the target geometry on the job and queues a resize step, and
 * TCliThumbnailLoad, which while alive sets the engine-wide JPEGLoadScaleDenominator from that
 * geometry and the source size and resets it to 1 when it goes. Convert's loader creates one just
 * around the decode, so a JPEG arrives already reduced and the step finishes the resize.
 */
#include "cli_thumbnail.h"

#include "cli_geometry.h"
#include "cli_image.h"
#include "formats/jpeg/jpeg.h"
#include "thumbcore/thumb_size.h"

namespace {

const TCliOptionRegistration kThumbnailOptions({
    {"--thumbnail", "SIZE", "--resize SIZE, loading a JPEG at a fraction of its size first (fast)", kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       const TCliGeometry g = ParseCliGeometry("--thumbnail", arg);
       job.thumbnail = g;
       job.steps.push_back([g](TCliJob& j, TPixelGraphic& image) {
         // The target follows the size in the file, not the smaller decode.
         const bool known = j.sourceWidth > 0 && j.sourceHeight > 0;
         int w, h;
         CliTargetSize(g, known ? j.sourceWidth : image.Width(), known ? j.sourceHeight : image.Height(), w, h);
         if (w != image.Width() || h != image.Height()) ResizeImage(j, image, w, h);
       });
     }},
});

}  // namespace

int CliLoadScaleDenominator(int srcWidth, int srcHeight, int width, int height) {
  return LoadScaleDenominator(srcWidth, srcHeight, width, height);
}

TCliThumbnailLoad::TCliThumbnailLoad(const TCliJob& job) {
  // Without --thumbnail, or when the source size is unknown, the denominator is left as it is.
  if (!job.thumbnail || job.sourceWidth <= 0 || job.sourceHeight <= 0) return;
  int w, h;
  CliTargetSize(*job.thumbnail, job.sourceWidth, job.sourceHeight, w, h);
  JPEGLoadScaleDenominator = CliLoadScaleDenominator(job.sourceWidth, job.sourceHeight, w, h);
}

TCliThumbnailLoad::~TCliThumbnailLoad() { JPEGLoadScaleDenominator = 1; }
