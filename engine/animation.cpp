/*
 * Opens an animated file for playback: it finds the reader for the stream and the file's extension
 * and asks that reader for a frame decoder.
 */
#include "animation.h"

#include "coded_limits.h"
#include "file_format.h"
#include "pg_stream.h"

std::unique_ptr<TAnimationDecoder> OpenAnimation(const std::string& fileName, TRGB background) {
  try {
    TFileStream stream(fileName, TFileMode::OpenRead);
    auto* animated = dynamic_cast<const TAnimatedReader*>(FindReader(stream, LowerExtensionOf(fileName)));
    // A file whose reader cannot animate gives null.
    if (!animated) return nullptr;
    return animated->OpenAnimation(ReadCodedFile(stream), background);
  } catch (const EPixelGraphic&) {
    return nullptr;
  }
}

// Delays of 10 ms or less are shown as 100 ms: 0 and 10 give 100, while 11 stays 11.
int ShownFrameDelay(int delayMs) { return delayMs <= 10 ? 100 : delayMs; }
