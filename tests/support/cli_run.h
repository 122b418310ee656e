// Runs the built vistamo-cli from a test program (one whose target defines
// VISTAMO_BINARY_DIR, as every test folder's does).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PGraphic.h"
#include "support/test_support.h"

namespace vt {

inline const std::string kCliProgram = VISTAMO_BINARY_DIR "/cli/vistamo-cli";

struct TCliRun {
  int status;
  std::string out, err;
};

// vistamo-cli with `args`; standard output and error captured.
inline TCliRun RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), kCliProgram);
  TCliRun r;
  r.status = RunCommand(args, &r.out, &r.err);
  return r;
}

// A shell command line in which $CLI is the program; output captured.
inline TCliRun RunCliShell(const std::string& script) {
  TCliRun r;
  r.status = RunCommand({"sh", "-c", "CLI='" + kCliProgram + "'; " + script}, &r.out, &r.err);
  return r;
}

// The bytes of a file ("" when it cannot be read).
inline std::string FileContents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit picture with a gradient, saved in the format of the name.
inline void WritePicture(const std::string& file, int width, int height) {
  TPixelGraphic g;
  g.SetSize(width, height, cr24Bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) g.SetPixel(x, y, RGBOf(x * 7, y * 11, (x + y) * 3));
  g.SaveToFile(file);
}

inline void WriteText(const std::string& file, const std::string& text) {
  TFileStream s(file, TFileMode::Create);
  s.WriteString(text);
}

}  // namespace vt
