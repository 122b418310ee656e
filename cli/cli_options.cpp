#include "cli_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace {

std::map<std::string, TCliOption>& Table() {
  static std::map<std::string, TCliOption> table;
  return table;
}

}  // namespace

TCliJob::TCliJob() {
  // A batch tool: damage met while reading is said on standard error (the
  // warning "box" of a command line) and the run goes on; colour changes on
  // saving are quiet unless asked to refuse.
  image.ReadWarningAction = pgwaOKBox;
  image.SaveColorResWarningAction = pgwaIgnore;
}

TCliOptionRegistration::TCliOptionRegistration(std::vector<TCliOption> options) {
  for (auto& o : options) Table()[o.name] = std::move(o);
}

std::vector<const TCliOption*> CliOptions() {
  std::vector<const TCliOption*> list;
  for (const auto& [name, option] : Table()) list.push_back(&option);
  return list;
}

int ParseCliInt(const std::string& option, const std::string& text, int low, int high) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
    throw TCliUsageError(option + ": expected a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", got \"" + text + "\"");
  return static_cast<int>(v);
}

int ParseCliChoice(const std::string& option, const std::string& text, const std::vector<std::string>& choices) {
  const auto it = std::find(choices.begin(), choices.end(), text);
  if (it != choices.end()) return static_cast<int>(it - choices.begin());
  std::string list;
  for (const auto& c : choices) list += (list.empty() ? "" : "|") + c;
  throw TCliUsageError(option + ": expected " + list + ", got \"" + text + "\"");
}

void ParseCliArguments(TCliJob& job, const std::vector<std::string>& args) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      job.files.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = a, value;
    bool hasValue = false;
    if (const auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    const auto it = Table().find(name);
    if (it == Table().end() || !(it->second.commands & job.command))
      throw TCliUsageError("unknown option " + name);
    const TCliOption& option = it->second;
    if (option.argument.empty()) {
      if (hasValue) throw TCliUsageError(name + " takes no argument");
    } else if (!hasValue) {
      if (i + 1 >= args.size()) throw TCliUsageError(name + " needs an argument " + option.argument);
      value = args[++i];
    }
    option.apply(job, value);
  }
}

std::string CliUsage() {
  std::string text =
      "Usage:\n"
      "  vistamo-cli info FILE... [--index N]\n"
      "      Prints format, image count, size, bits per pixel, colours, subformat and\n"
      "      extra information of each file.\n"
      "  vistamo-cli convert IN OUT [options]\n"
      "      Loads image N of IN (its content decides the format, its extension is the\n"
      "      fallback), applies the options in order and saves OUT in the format of\n"
      "      OUT's extension.\n"
      "  vistamo-cli --help\n"
      "\n"
      "Options:\n";
  for (const TCliOption* o : CliOptions()) {
    std::string head = "  " + o->name + (o->argument.empty() ? "" : " " + o->argument);
    std::string where;
    if (o->commands & kCmdInfo) where = "info";
    if (o->commands & kCmdConvert) where += where.empty() ? "convert" : ", convert";
    if (head.size() < 30) head.resize(30, ' ');
    else head += "\n" + std::string(30, ' ');
    text += head + o->help + " [" + where + "]\n";
  }
  text +=
      "\n"
      "Exit status: 0 success, 1 a file could not be read or written, 2 bad usage,\n"
      "3 converted, but IN was damaged (see --read-warnings).\n";
  return text;
}
