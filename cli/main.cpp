// vistamo-cli: the image engine from a shell.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_report.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << CliUsage();
    return 2;
  }
  const std::string& command = args[0];
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end();
  if (help || command == "-h" || command == "help") {
    std::cout << CliUsage();
    return 0;
  }
  InstallCliWarningReporter();
  try {
    TCliJob job;
    if (command == "info")
      job.command = kCmdInfo;
    else if (command == "convert")
      job.command = kCmdConvert;
    else
      throw TCliUsageError("unknown command \"" + command + "\"");
    ParseCliArguments(job, {args.begin() + 1, args.end()});
    return job.command == kCmdInfo ? RunInfo(job) : RunConvert(job);
  } catch (const TCliUsageError& e) {
    std::cerr << "vistamo-cli: " << e.what() << "\n(vistamo-cli --help shows the usage)\n";
    return 2;
  } catch (const TCliFileError& e) {
    ReportCliLine(e.File(), e.what());
    return 1;
  } catch (const std::exception& e) {
    ReportCliLine("", CliFailureText(e));
    return 1;
  }
}
