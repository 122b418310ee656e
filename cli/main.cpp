// vistamo-cli: the image engine from a shell.
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_report.h"
#include "cli_text.h"
#include "formats/pnm/pnm.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << CliUsage();
    return 2;
  }
  const std::string& command = args[0];
  bool help = command == "help", version = false;
  for (const std::string& a : args) {
    if (a == "--") break;
    help = help || a == "--help" || a == "-h";
    version = version || a == "--version";
  }
  if (help) {
    std::cout << CliUsage();
    return 0;
  }
  if (version) {
    std::cout << "vistamo-cli " VISTAMO_VERSION "\n";
    return 0;
  }
  // A file-size limit makes writes fail (reported, temporary file removed)
  // instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader that goes away ends a write with EPIPE, which is reported,
  // instead of ending the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  // Binary PBM, PGM and PPM, as the format's own tools write them.
  PxMWriteBinary = true;
  InstallCliWarningReporter();
  try {
    TCliJob job;
    if (command == "info")
      job.command = kCmdInfo;
    else if (command == "convert")
      job.command = kCmdConvert;
    else if (command == "thumbs")
      job.command = kCmdThumbs;
    else if (command == "sheet")
      job.command = kCmdSheet;
    else if (command == "publish")
      job.command = kCmdPublish;
    else
      throw TCliUsageError("unknown command \"" + command + "\"; the commands are info, convert, thumbs, sheet and publish");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    ParseCliArguments(job, rest);
    switch (job.command) {
      case kCmdInfo: return RunInfo(job);
      case kCmdThumbs: return RunThumbs(job);
      case kCmdSheet: return RunSheet(job);
      case kCmdPublish: return RunPublish(job);
      default: return RunConvert(job, rest);
    }
  } catch (const TCliUsageError& e) {
    std::cerr << "vistamo-cli: " << TerminalText(e.what()) << "\n(vistamo-cli --help shows the usage)\n";
    return 2;
  } catch (const TCliFileError& e) {
    ReportCliLine(e.File(), e.what());
    return 1;
  } catch (const std::exception& e) {
    ReportCliLine("", CliFailureText(e));
    return 1;
  }
}
