#include "cli_outputs.h"

#include <cctype>
#include <map>

namespace {

std::map<std::string, TCliOutputHandler>& Handlers() {
  static std::map<std::string, TCliOutputHandler> handlers;
  return handlers;
}

}  // namespace

TCliOutputRegistration::TCliOutputRegistration(const std::string& extension, TCliOutputHandler handler) {
  Handlers()[extension] = std::move(handler);
}

const TCliOutputHandler* FindCliOutput(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  const auto slash = fileName.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  std::string ext = fileName.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto it = Handlers().find(ext);
  return it == Handlers().end() ? nullptr : &it->second;
}
