// vistamo-cli info: the registry's information query for each file, as
// "Key: value" blocks or, with --format json, one JSON object a line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli_commands.h"
#include "cli_io.h"
#include "cli_output_names.h"
#include "cli_report.h"
#include "cli_text.h"
#include "formats/tiff/tiff.h"

namespace {

bool IsReaderExtension(const std::string& ext) {
  for (const auto& reader : FileFormatReaders())
    if (reader->Extension == ext) return true;
  return false;
}

// The reason the information query failed, as the engine words it.
std::string InfoFailure(TStream& stream, const std::string& ext, int index) {
  try {
    stream.SetPosition(0);
    TFileFormatReader* reader = FindReader(stream, ext);
    if (!reader) return EngineMessage(6);
    TFileInfo info;
    reader->GetInfo(stream, index, info);
  } catch (const std::exception& e) {
    return CliFailureText(e);
  }
  return EngineMessage(6);
}

void PrintText(const std::string& name, const std::string& format, const TFileInfo& info, bool first) {
  if (!first) std::cout << "\n";
  std::cout << "File: " << TerminalText(name) << "\n"
            << "Format: " << TerminalText(format) << "\n"
            << "Images: " << info.ImageCount << "\n"
            << "Width: " << info.Width << "\n"
            << "Height: " << info.Height << "\n"
            << "BitsPerPixel: " << info.BitsPerPixel << "\n"
            << "Colors: " << TerminalText(info.ColorsText) << "\n"
            << "Subformat: " << TerminalText(info.SubformatText) << "\n"
            << "Extra: " << TerminalText(info.ExtraText) << "\n";
}

// A name that is not UTF-8 shows with U+FFFD in "file"; "file_bytes" then
// holds its exact bytes, in base64.
void PrintJson(const std::string& name, const std::string& format, const TFileInfo& info) {
  std::cout << "{\"file\": " << JsonString(name);
  if (!IsUtf8(name)) std::cout << ", \"file_bytes\": \"" << Base64(name) << "\"";
  std::cout << ", \"format\": " << JsonString(format) << ", \"images\": " << info.ImageCount
            << ", \"width\": " << info.Width << ", \"height\": " << info.Height
            << ", \"bitsPerPixel\": " << info.BitsPerPixel << ", \"colors\": " << JsonString(info.ColorsText)
            << ", \"subformat\": " << JsonString(info.SubformatText) << ", \"extra\": " << JsonString(info.ExtraText)
            << "}\n";
}

// Standard output that can no longer be written (a reader that went away)
// ends the run with the reason.
void CheckStandardOutput() {
  errno = 0;
  if (std::cout.flush()) return;
  const int error = errno ? errno : EIO;
  throw TCliFileError("standard output", std::string("Cannot write \"standard output\". ") + std::strerror(error));
}

}  // namespace

int RunInfo(TCliJob& job) {
  if (job.files.empty()) throw TCliUsageError("info needs at least one FILE");
  TIFFCountImages = true;  // report how many images a TIFF file holds
  const bool json = job.format == "json";
  int status = 0;
  bool first = true;
  for (const std::string& arg : job.files) {
    const TCliName file = SplitCliName(arg, IsReaderExtension);
    const std::string ext = file.prefix.empty() ? LowerExtensionOf(file.path) : file.prefix;
    const std::string name = CliDisplayName(file.path);
    TFileInfo info;
    std::string format;
    try {
      const std::unique_ptr<TStream> stream = OpenCliInput(file.path);
      if (!GetFileInfo(*stream, ext, job.index, info, format)) {
        ReportCliLine(name, InfoFailure(*stream, ext, job.index));
        status = 1;
        continue;
      }
    } catch (const std::exception& e) {
      ReportCliLine(name, CliFailureText(e));
      status = 1;
      continue;
    }
    if (json)
      PrintJson(file.path, format, info);
    else
      PrintText(file.path, format, info, first);
    CheckStandardOutput();
    first = false;
  }
  return status;
}
