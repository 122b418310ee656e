// Options of running `convert` over many files and of the form of `info`.
#include "cli_options.h"
#include "cli_outputs.h"

namespace {

// The short forms -o, -j and -q are given as the last field of their entries.
const TCliOptionRegistration kBatchOptions({
    {"--output", "DIR/|PATTERN",
     "where each IN goes: into folder DIR as NAME.EXT, or named by PATTERN (%n %e %i %d %%)", kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       // Only an empty value is rejected here; whether the value is a folder or a pattern is left
       // to whatever uses job.output.
       if (arg.empty()) throw TCliUsageError("--output: expected a folder or a pattern");
       job.output = arg;
     },
     "-o"},
    {"--format", "EXT|text|json",
     "convert: the output format, an extension such as png, whatever OUT is called; info: text (default) or "
     "json, one object a line",
     kCmdInfo | kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       // For info, the word is stored as "text" or "json"; for convert, it is an output extension.
       if (job.command == kCmdInfo) {
         job.format = ParseCliChoice("--format", arg, {"text", "json"}) == 0 ? "text" : "json";
         return;
       }
       std::string ext = arg;
       // Lowercases in ASCII only, so PNG and png name the same format.
       for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
       // The extension is accepted when either an engine writer or a command-line output handles
       // it. Otherwise the error lists every writable extension, joined with |.
       if (ext.empty() || (!FindWriter(ext) && !FindCliOutputForExtension(ext))) {
         std::string list;
         for (const std::string& e : CliWritableExtensions()) list += (list.empty() ? "" : "|") + e;
         throw TCliUsageError("--format: expected " + list + ", got \"" + arg + "\"");
       }
       job.format = ext;
     }},
    {"--jobs", "N", "convert N files at once, 1..256 (default: one per processor core)", kCmdConvert,
     [](TCliJob& job, const std::string& arg) { job.jobs = ParseCliInt("--jobs", arg, 1, 256); }, "-j"},
    {"--quiet", "", "no progress line (it shows only when standard error is a terminal)", kCmdConvert,
     [](TCliJob& job, const std::string&) { job.quiet = true; }, "-q"},
    {"--no-clobber", "", "never replace an existing output file; such an input fails", kCmdConvert,
     [](TCliJob& job, const std::string&) { job.noClobber = true; }},
});

}  // namespace
