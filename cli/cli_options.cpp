/*
 * Keeps the option table, parses argument lists against it and builds the help text. Option sets
 * add themselves to the table during static initialisation through TCliOptionRegistration.
 * ParseCliArguments looks up each option for the job's command and calls its apply at once, so
 * options take effect in the order given. CliUsage walks the same table, in name order.
 * ParseCliInt and ParseCliChoice turn option values into numbers or choice indexes for the apply
 * functions, and raise TCliUsageError on bad text.
 */
#include "cli_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <random>

namespace {

// By name; one name may have an entry per command.
std::multimap<std::string, TCliOption>& Table() {
  // Constructed on first use, so registrations in other files can add to it whatever order static
  // initialisation takes.
  static std::multimap<std::string, TCliOption> table;
  return table;
}

}  // namespace

// Joins two 32-bit draws into one 64-bit seed.
TCliJob::TCliJob() : random((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()) {
  // A batch tool: damage met while reading is said on standard error (the
  // warning "box" of a command line) and the run goes on; colour changes on
  // saving are quiet unless asked to refuse.
  image.ReadWarningAction = pgwaOKBox;
  image.SaveColorResWarningAction = pgwaIgnore;
}

TCliOptionRegistration::TCliOptionRegistration(std::vector<TCliOption> options) {
  for (auto& o : options) {
    // The key is copied first, so it is not read from the option after it has been moved.
    const std::string name = o.name;
    Table().emplace(name, std::move(o));
  }
}

std::vector<const TCliOption*> CliOptions() {
  std::vector<const TCliOption*> list;
  // A multimap keeps entries sorted by name; entries with the same name stay in the order they
  // were registered.
  for (const auto& [name, option] : Table()) list.push_back(&option);
  return list;
}

int ParseCliInt(const std::string& option, const std::string& text, int low, int high) {
  errno = 0;
  char* end = nullptr;
  // errno is cleared first so an old value cannot fail the check. strtol skips leading blanks and
  // accepts a sign, so " 5" and "-3" parse, but "5 " is refused. The range is checked on the long,
  // so the int cast cannot wrap.
  const long v = std::strtol(text.c_str(), &end, 10);
  // Without the empty check, "" would pass as 0, since strtol leaves end at its terminator.
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
    throw TCliUsageError(option + ": expected a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", got \"" + text + "\"");
  return static_cast<int>(v);
}

// An exact, case-sensitive match; the result is the index of the choice. The error lists the
// choices as "yes|no".
int ParseCliChoice(const std::string& option, const std::string& text, const std::vector<std::string>& choices) {
  const auto it = std::find(choices.begin(), choices.end(), text);
  if (it != choices.end()) return static_cast<int>(it - choices.begin());
  std::string list;
  for (const auto& c : choices) list += (list.empty() ? "" : "|") + c;
  throw TCliUsageError(option + ": expected " + list + ", got \"" + text + "\"");
}

namespace {

// A linear scan that returns the first entry whose long or short name matches and whose command
// mask contains the command. This lets one name have a different entry for each command.
const TCliOption* FindOption(const std::string& name, unsigned command) {
  for (const auto& [key, option] : Table())
    if ((option.name == name || (!option.shortName.empty() && option.shortName == name)) && (option.commands & command))
      return &option;
  return nullptr;
}

std::string CommandName(unsigned command) {
  switch (command) {
    case kCmdInfo: return "info";
    case kCmdConvert: return "convert";
    case kCmdThumbs: return "thumbs";
    case kCmdPublish: return "publish";
    // Covers kCmdSheet and any other value.
    default: return "sheet";
  }
}

// Help text: `head` in the first 30 columns, `text` wrapped into the rest of
// 80; a line break in `text` starts a new line, leading blanks are dropped.
constexpr std::size_t kHelpColumn = 30, kHelpWidth = 80;

std::string HelpEntry(std::string head, const std::string& text) {
  std::string out;
  // The head is padded to column 30. A longer head gets a line of its own, and the text starts on
  // the next line at column 30.
  std::string line = head.size() < kHelpColumn ? head + std::string(kHelpColumn - head.size(), ' ') : head;
  if (head.size() >= kHelpColumn) {
    out += line + "\n";
    line = std::string(kHelpColumn, ' ');
  }
  bool lineHasWords = false;
  std::size_t start = 0;
  // Using <= gives the empty text one pass, and a text ending in '\n' a final empty paragraph.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string paragraph = text.substr(start, end - start);
    // A new paragraph breaks the line only when the line holds words, so consecutive line breaks
    // do not leave blank lines.
    if (start > 0 && lineHasWords) {
      out += line + "\n";
      line = std::string(kHelpColumn, ' ');
      lineHasWords = false;
    }
    std::size_t w = paragraph.find_first_not_of(' ');
    while (w != std::string::npos) {
      std::size_t we = paragraph.find(' ', w);
      const std::string word = paragraph.substr(w, we == std::string::npos ? std::string::npos : we - w);
      // Wraps when a blank and the word would pass column 80. A word longer than the free space
      // still goes on a fresh line and runs past column 80.
      if (lineHasWords && line.size() + 1 + word.size() > kHelpWidth) {
        out += line + "\n";
        line = std::string(kHelpColumn, ' ');
        lineHasWords = false;
      }
      line += (lineHasWords ? " " : "") + word;
      lineHasWords = true;
      w = we == std::string::npos ? we : paragraph.find_first_not_of(' ', we);
    }
    start = end + 1;
  }
  // The last line is always written, so a head with no text still gives one padded line.
  return out + line + "\n";
}

}  // namespace

void ParseCliArguments(TCliJob& job, const std::vector<std::string>& args) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "-" alone is standard input or output.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      job.files.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = a, value;
    bool hasValue = false;
    if (a[1] != '-') {
      // A short option, its argument attached or next.
      name = a.substr(0, 2);
      if (a.size() > 2) {
        value = a.substr(2);
        hasValue = true;
      }
    } else if (const auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    // The lookup depends on job.command, which must be set before parsing.
    const TCliOption* option = FindOption(name, job.command);
    if (!option) {
      std::string list;
      for (const TCliOption* o : CliOptions())
        if (o->commands & job.command) list += (list.empty() ? "" : ", ") + o->name;
      throw TCliUsageError("unknown option " + name + "; " + CommandName(job.command) + " takes " + list);
    }
    if (option->argument.empty()) {
      if (hasValue) throw TCliUsageError(name + " takes no argument");
    } else if (!hasValue) {
      if (i + 1 >= args.size()) throw TCliUsageError(name + " needs an argument " + option->argument);
      // The next argument is taken as it stands, even if it starts with '-'.
      value = args[++i];
    }
    // Applied at once, so a later option can override what an earlier one set.
    option->apply(job, value);
  }
}

std::string CliUsage() {
  std::string text =
      "Usage:\n"
      "  vistamo-cli info FILE... [--index N] [--format text|json]\n"
      "      Prints format, image count, size, bits per pixel, colours, subformat and\n"
      "      extra information of each file (with --format json one object a line).\n"
      "  vistamo-cli convert IN OUT [options]\n"
      "  vistamo-cli convert IN... -o DIR/ [--format EXT] [options]\n"
      "  vistamo-cli convert IN... --output PATTERN [options]\n"
      "      Loads image N of each IN (its content decides the format, its extension\n"
      "      or an EXT: prefix is the fallback), applies the options in order and\n"
      "      saves it in the format of --format, an EXT: prefix (png:out.dat) or the\n"
      "      extension of OUT. \"-\" is standard input or output (cat a.jpg |\n"
      "      vistamo-cli convert - ppm:- | pnmtopng > a.png); a named pipe is written\n"
      "      into. PATTERN: %n name of IN without extension, %e extension of the\n"
      "      format, %i running number, %d folder of IN, %% a percent sign.\n"
      "  vistamo-cli thumbs DIR_OR_FILE... -o OUTDIR [--size 64|80|96|128]\n"
      "          [--format png|jpg|bmp|tif|tga] [--prefix PREFIX] [-j N]\n"
      "      Writes a thumbnail file of each picture (the pictures of each DIR) into\n"
      "      OUTDIR: PREFIX + its name with the format's extension, a SIZE x SIZE\n"
      "      square with the picture at the top, as the thumbnail explorer saves\n"
      "      them. A thumbnail never replaces one of the pictures.\n"
      "  vistamo-cli sheet FILE_OR_DIR... -o SHEET [options]\n"
      "      Draws a contact sheet of the pictures in the given order, as the\n"
      "      ThumbVis Creator does, and saves it in the format of SHEET's extension.\n"
      "  vistamo-cli publish FILE_OR_DIR... -o DIR [options]\n"
      "      Writes a web photo album into DIR, as the web publishing wizard does:\n"
      "      for each picture a JPEG thumbnail tm_NAME.jpg and a full picture\n"
      "      NAME.jpg (reduced to --max; a JPEG that needs no change is copied), and\n"
      "      the pages (myphotos.html, or myphotos_1.html ... for several). Pictures\n"
      "      of --album come first, with their captions and rotations.\n"
      "  vistamo-cli --help | -h\n"
      "  vistamo-cli --version\n"
      "\n"
      "Options:\n";
  for (const TCliOption* o : CliOptions()) {
    std::string where;
    if (o->commands & kCmdInfo) where = "info";
    // The command list in brackets names info first, then the others in this fixed order.
    for (unsigned c : {kCmdConvert, kCmdThumbs, kCmdSheet, kCmdPublish})
      if (o->commands & c) where += (where.empty() ? "" : ", ") + CommandName(c);
    const std::string names = (o->shortName.empty() ? "" : o->shortName + ", ") + o->name;
    text += HelpEntry("  " + names + (o->argument.empty() ? "" : " " + o->argument), o->help + " [" + where + "]");
  }
  text +=
      "\n"
      "Exit status: 0 success, 1 a file could not be read or written (the others\n"
      "are still converted), 2 bad usage, 3 converted, but an input was damaged\n"
      "(see --read-warnings).\n";
  return text;
}
