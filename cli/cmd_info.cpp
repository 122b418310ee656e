// vistamo-cli info: the registry's information query for each file.
#include <cstdio>
#include <iostream>

#include "cli_commands.h"
#include "cli_report.h"
#include "formats/tiff.h"

namespace {

// The reason the information query failed, as the engine words it.
std::string InfoFailure(const std::string& fileName, int index) {
  try {
    TFileStream stream(fileName, TFileMode::OpenRead);
    TFileFormatReader* reader = FindReader(stream, LowerExtensionOf(fileName));
    if (!reader) return EngineMessage(6);
    TFileInfo info;
    reader->GetInfo(stream, index, info);
  } catch (const std::exception& e) {
    return CliFailureText(e);
  }
  return EngineMessage(6);
}

}  // namespace

int RunInfo(TCliJob& job) {
  if (job.files.empty()) throw TCliUsageError("info needs at least one FILE");
  TIFFCountImages = true;  // report how many images a TIFF file holds
  int status = 0;
  bool first = true;
  for (const std::string& name : job.files) {
    TFileInfo info;
    std::string format;
    if (!GetFileInfoByName(name, job.index, info, format)) {
      ReportCliLine(name, InfoFailure(name, job.index));
      status = 1;
      continue;
    }
    if (!first) std::cout << "\n";
    first = false;
    std::cout << "File: " << name << "\n"
              << "Format: " << format << "\n"
              << "Images: " << info.ImageCount << "\n"
              << "Width: " << info.Width << "\n"
              << "Height: " << info.Height << "\n"
              << "BitsPerPixel: " << info.BitsPerPixel << "\n"
              << "Colors: " << info.ColorsText << "\n"
              << "Subformat: " << info.SubformatText << "\n"
              << "Extra: " << info.ExtraText << "\n";
  }
  return status;
}
