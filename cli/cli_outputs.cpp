/*
 * Keeps the handlers that `convert` uses for some extensions and saves everything else through the
 * engine's writers. Static registrations fill a map built on first use, so their order against
 * other static initialisation does not matter, and the writable list merges both sources.
 */
#include "cli_outputs.h"

#include <map>
#include <set>

#include "cli_report.h"

namespace {

std::map<std::string, TCliOutputHandler>& Handlers() {
  static std::map<std::string, TCliOutputHandler> handlers;
  return handlers;
}

}  // namespace

TCliOutputRegistration::TCliOutputRegistration(const std::string& extension, TCliOutputHandler handler) {
  // A later registration for the same extension replaces the earlier one.
  Handlers()[extension] = std::move(handler);
}

const TCliOutputHandler* FindCliOutput(const std::string& fileName) {
  const std::string ext = LowerExtensionOf(fileName);
  // A name without an extension finds no handler.
  return ext.empty() ? nullptr : FindCliOutputForExtension(ext);
}

const TCliOutputHandler* FindCliOutputForExtension(const std::string& extension) {
  const auto it = Handlers().find(extension);
  return it == Handlers().end() ? nullptr : &it->second;
}

std::unique_lock<std::mutex> CliStatefulWriterLock() {
  static std::mutex mutex;
  return std::unique_lock<std::mutex>(mutex);
}

void SaveCliImage(TPixelGraphic& image, TStream& out, const std::string& extension) {
  TFileFormatWriter* writer = FindWriter(extension);
  if (!writer) throw EPGUnknownExtension(EngineMessageFmt(19, extension));
  std::unique_lock<std::mutex> lock;
  // Only multi-image writers take the shared mutex; for others the lock stays empty, so parallel
  // jobs save at once.
  if (writer->MultiImage) lock = CliStatefulWriterLock();
  SaveWithWriter(image, out, *writer);
}

std::vector<std::string> CliWritableExtensions() {
  // The set drops extensions that both a writer and a handler provide, and sorts the rest.
  std::set<std::string> all;
  for (const auto& writer : FileFormatWriters()) all.insert(writer->Extension);
  for (const auto& [extension, handler] : Handlers()) all.insert(extension);
  return {all.begin(), all.end()};
}

void RequireCliWritable(const std::string& file, const std::string& extension) {
  if (FindCliOutputForExtension(extension) || FindWriter(extension)) return;
  std::string list;
  for (const std::string& e : CliWritableExtensions()) list += (list.empty() ? "" : ", ") + e;
  throw TCliFileError(file, EngineMessageFmt(19, extension) + " (writable: " + list + ")");
}
