// vistamo-cli convert: every input is loaded, the options' steps run on it in
// command-line order, and it is saved where OUT says (see
// cli_output_names.h). Each input is a job of its own, with its own image and
// its own copy of the options, so -j N runs N of them at once; a failing
// input is reported and the others go on.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "cli_commands.h"
#include "cli_file_set.h"
#include "cli_io.h"
#include "cli_output_names.h"
#include "cli_outputs.h"
#include "cli_progress.h"
#include "cli_report.h"
#include "cli_size_cap.h"
#include "cli_thumbnail.h"

namespace {

struct TPlannedFile {
  std::string input;       // path, "-": standard input
  std::string inputExt;    // the reader's fallback: prefix or extension
  std::string outputPath;  // path, "-": standard output
  std::string outputExt;
  std::string planError;   // when set, reported instead of converting
  std::unique_ptr<TCliJob> job;
};

std::string OutputDisplayName(const std::string& path) { return path == "-" ? "standard output" : path; }

bool IsFormatExtension(const std::string& ext) {
  if (FindWriter(ext) || FindCliOutputForExtension(ext)) return true;
  for (const auto& reader : FileFormatReaders())
    if (reader->Extension == ext) return true;
  return false;
}

// Runs `phase`; a failure leaves as TCliFileError naming `file`.
template <class Phase>
void ForFile(const std::string& file, const TFileInfo* info, Phase&& phase) {
  try {
    phase();
  } catch (const TCliUsageError&) {
    throw;
  } catch (const TCliFileError&) {
    throw;
  } catch (const TCliSizeCapError& e) {
    throw TCliFileError(file, e.what());
  } catch (const std::exception& e) {
    throw TCliFileError(file, ExplainSizeCap(CliFailureText(e), info));
  }
}

void Load(TCliJob& job, TCliProgressJob& progress, const std::string& name) {
  TFileInfo info;  // stays empty when the information query fails
  ForFile(name, &info, [&] {
    const std::unique_ptr<TStream> stream = OpenCliInput(job.input);
    std::string format;
    if (!GetFileInfo(*stream, job.inputExt, job.index, info, format)) info = TFileInfo{};
    job.sourceWidth = info.Width;
    job.sourceHeight = info.Height;
    progress.Phase("decode");
    const TCliThumbnailLoad fast(job);
    job.image.LoadFromStreamExt(*stream, job.inputExt, job.index);
  });
  // A step that makes a picture too large names its size itself: the
  // input's size is not the one refused.
  ForFile(name, nullptr, [&] {
    progress.Phase("filter");
    for (auto& step : job.steps) step(job, job.image);
  });
}

void Save(TCliJob& job, TCliProgressJob& progress, TSyncBatch& batch) {
  ForFile(OutputDisplayName(job.outputPath), nullptr, [&] {
    progress.Phase("encode");
    const TCliOutputHandler* handler = FindCliOutputForExtension(job.outputExt);
    WriteCliOutput(job.outputPath, job.noClobber, [&](TStream& stream) {
      if (handler)
        (*handler)(job, stream);
      else
        SaveCliImage(job.image, stream, job.outputExt);
    }, &batch);
  });
}

// 0 converted, 1 failed, 2 bad usage, 3 converted from a damaged input.
int ConvertOne(TPlannedFile& f, TSyncBatch& batch) {
  const std::string name = CliDisplayName(f.input);
  try {
    if (!f.planError.empty()) throw TCliFileError(OutputDisplayName(f.outputPath), f.planError);
    TCliJob& job = *f.job;
    job.input = f.input;
    job.inputExt = f.inputExt;
    job.outputPath = f.outputPath;
    job.outputExt = f.outputExt;
    TCliWarningScope warnings(name);
    TCliProgressJob progress(name);
    progress.Attach(job.image);
    Load(job, progress, name);
    Save(job, progress, batch);
    return warnings.Count() > 0 ? 3 : 0;
  } catch (const TCliUsageError& e) {
    ReportCliLine("", e.what());
    return 2;
  } catch (const TCliFileError& e) {
    ReportCliLine(e.File(), e.what());
    return 1;
  }
}

// The worst of two results: bad usage, then failure, then damage.
int Worse(int a, int b) {
  const auto rank = [](int s) { return s == 2 ? 3 : s == 1 ? 2 : s == 3 ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}

std::vector<TPlannedFile> Plan(const TCliJob& options) {
  std::vector<std::string> inputs = options.files;
  std::string outArg = options.output;
  if (outArg.empty()) {
    if (inputs.size() != 2) throw TCliUsageError("convert needs IN and OUT, or IN... -o DIR/ or --output PATTERN");
    outArg = inputs[1];
    inputs.pop_back();
  }
  if (inputs.empty()) throw TCliUsageError("convert needs at least one IN");
  if (std::count(inputs.begin(), inputs.end(), "-") > 1) throw TCliUsageError("standard input (-) can be read only once");
  const TCliName out = SplitCliName(outArg, IsFormatExtension);
  std::error_code ec;
  const bool isFolder =
      out.path != "-" && (out.path.back() == '/' || std::filesystem::is_directory(out.path, ec));
  if (inputs.size() > 1 && !CliOutputNamesEachInput(out, isFolder))
    throw TCliUsageError("several inputs need -o DIR/ or a --output pattern with %n or %i, not \"" + outArg + "\"");
  // A folder named with a trailing slash is made when missing.
  if (isFolder && !std::filesystem::is_directory(out.path, ec)) {
    std::filesystem::create_directories(out.path, ec);
    if (ec) throw TCliFileError(out.path, "Cannot create folder. " + ec.message());
  }
  // Every input as a file, whatever name it is given by: no output may be one.
  TCliFileSet inputFiles;
  for (const std::string& input : inputs) inputFiles.Add(SplitCliName(input, IsFormatExtension).path);
  std::vector<TPlannedFile> files;
  std::set<std::string> outputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    TPlannedFile f;
    const TCliName in = SplitCliName(inputs[i], IsFormatExtension);
    f.input = in.path;
    f.inputExt = in.prefix.empty() ? LowerExtensionOf(in.path) : in.prefix;
    const TCliOutputName name =
        CliOutputName(out, isFolder, options.format, in.path, f.inputExt, static_cast<int>(i) + 1);
    f.outputPath = name.path;
    f.outputExt = name.ext;
    if (f.outputExt.empty()) {
      f.planError = "no output format: name one with --format EXT or a prefix such as png:" + outArg;
    } else {
      try {
        RequireCliWritable(OutputDisplayName(f.outputPath), f.outputExt);
      } catch (const TCliFileError& e) {
        f.planError = e.what();
      }
    }
    if (f.planError.empty() && inputFiles.Holds(f.outputPath))
      f.planError = "is an input; convert never writes over its inputs, choose another name or folder";
    if (f.planError.empty() && f.outputPath != "-" && !outputs.insert(f.outputPath).second)
      f.planError = "is the output of an earlier input too; use %i or %d in the --output pattern";
    files.push_back(std::move(f));
  }
  return files;
}

}  // namespace

int RunConvert(TCliJob& options, const std::vector<std::string>& args) {
  std::vector<TPlannedFile> files = Plan(options);
  // Each job's own options: the command line parsed again, so no filter or
  // random generator is shared between jobs. Parsing sets engine-wide
  // options too, so it all happens here, before any job runs.
  for (TPlannedFile& f : files) {
    f.job = std::make_unique<TCliJob>();
    f.job->command = kCmdConvert;
    ParseCliArguments(*f.job, args);
  }
  const int total = static_cast<int>(files.size());
  unsigned threads = options.jobs > 0 ? static_cast<unsigned>(options.jobs) : std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, static_cast<unsigned>(total));
  if (!options.quiet) StartCliProgress(total);
  std::vector<int> status(files.size(), 0);
  // The new outputs reach the disk together at the end, not one by one.
  TSyncBatch batch;
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next++) < files.size();) {
      status[i] = ConvertOne(files[i], batch);
      files[i].job.reset();  // the picture's memory goes at once
      CliProgressFileDone();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  int result = 0;
  for (const TSyncBatch::TFailure& failure : batch.Finish()) {
    ReportCliLine(failure.file, std::string("Cannot write to the disk. ") + std::strerror(failure.error));
    result = Worse(result, 1);
  }
  EndCliProgress();
  for (int s : status) result = Worse(result, s);
  return result;
}
