// The progress line of `convert` on a terminal: files done of all, and what
// the latest job is doing ("[3/200] b.jpg: decode 45%"). It is drawn on
// standard error, redrawn at most ten times a second, cleared before any
// other line is written there and at the end.
#pragma once

#include <string>

class TPixelGraphic;

// The line for `width` columns: the file name is shortened from the left
// when the line would be too long.
std::string CliProgressLine(int done, int total, const std::string& name, const std::string& phase, int percent,
                            int width);

// Turns the line on for `total` files (it stays off when standard error is
// not a terminal).
void StartCliProgress(int total);
// Clears the line for good.
void EndCliProgress();
// A file is finished (converted or failed).
void CliProgressFileDone();

// One job's part of the line: its file and phase, and the progress events
// of the images it works on.
class TCliProgressJob {
 public:
  explicit TCliProgressJob(std::string name) : fName(std::move(name)) {}
  // "decode", "filter", "encode".
  void Phase(const char* phase);
  // Routes the image's progress events to the line.
  void Attach(TPixelGraphic& image);

 private:
  void Show(int percent);
  std::string fName;
  const char* fPhase = "";
};
