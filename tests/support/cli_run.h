// Runs the built vistamo-cli from a test program (one whose target defines
// VISTAMO_BINARY_DIR, as every test folder's does).
#pragma once

#include <string>
#include <vector>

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

}  // namespace vt
