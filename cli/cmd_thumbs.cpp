// vistamo-cli thumbs: the thumbnail explorer's "Save As Thumbnail" over many
// files, N at once. A failing file is reported and the others go on.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <thread>

#include "cli_commands.h"
#include "cli_file_set.h"
#include "cli_picture_files.h"
#include "cli_progress.h"
#include "cli_report.h"
#include "thumbcore/thumb_names.h"
#include "thumbcore/thumb_picture.h"

namespace {

namespace fs = std::filesystem;

// One entry per source picture. A non-empty planError makes MakeOne report it and write nothing.
struct TThumbPlan {
  std::string source, target;
  std::string planError;  // reported instead of writing
};

// The same file whether or not both names exist yet.
std::string Identity(const std::string& path) {
  // Makes the path absolute, then canonical as far as it exists, with a missing tail kept as
  // written. On an error the path is returned as given, and comparing then falls back to the text.
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : p.string();
}

// Shared by the planning check and by a file that appears while MakeOne writes, so both cases read
// alike.
std::string NoClobberText(const std::string& target) { return "the thumbnail " + target + " exists (--no-clobber)"; }

std::vector<TThumbPlan> Plan(const TCliJob& job, const std::vector<std::string>& sources) {
  // Without --format, thumbnails are BMP.
  const std::string ext = job.format.empty() ? "bmp" : job.format;
  std::map<std::string, std::size_t> pictures;  // identity -> index: never written over
  for (std::size_t i = 0; i < sources.size(); ++i) pictures.emplace(Identity(sources[i]), i);
  TCliFileSet pictureFiles;  // the same by device and inode: hard links too
  for (const std::string& source : sources) pictureFiles.Add(source);
  // The identity of each thumbnail planned so far. A target refused because it names a picture
  // never enters this map.
  std::map<std::string, std::size_t> targets;
  std::vector<TThumbPlan> plan;
  for (const std::string& source : sources) {
    TThumbPlan p;
    p.source = source;
    // Only the source's file name counts, not its folder. So "a/sun.jpg" and "b/sun.jpg" map to
    // one thumbnail name: the first keeps it and the second gets the "earlier picture's thumbnail"
    // error.
    p.target = (fs::path(job.output) / ThumbnailFileName(fs::path(source).filename().string(), job.thumbPrefix, ext))
                   .string();
    const std::string id = Identity(p.target);
    std::error_code ec;
    if (pictures.count(id) || pictureFiles.Holds(p.target))
      p.planError = "the thumbnail " + p.target + " would replace a picture; choose a prefix or another folder";
    else if (!targets.emplace(id, plan.size()).second)
      p.planError = "the thumbnail " + p.target + " is the name of an earlier picture's thumbnail too";
    else if (job.noClobber && fs::exists(p.target, ec))
      p.planError = NoClobberText(p.target);
    // Every source gets an entry, errors included, so the progress count and the exit status cover
    // them.
    plan.push_back(std::move(p));
  }
  return plan;
}

// Returns 0 on success and 1 after reporting. Every std::exception is caught here, so a worker
// thread keeps going after a failure.
int MakeOne(const TThumbPlan& p, int size, TRGB background, bool noClobber) {
  try {
    // A plan error goes through the same catch as a write error and is reported under the source's
    // name.
    if (!p.planError.empty()) throw TCliFileError(p.source, p.planError);
    SaveThumbnailFile(p.source, size, background, p.target, nullptr,
                      noClobber ? TAtomicReplace::Never : TAtomicReplace::Allowed);
    return 0;
  } catch (const TCliFileError& e) {
    ReportCliLine(e.File(), e.what());
  } catch (const EAtomicFileError& e) {
    // Also a file that appeared while the thumbnail was made.
    ReportCliLine(p.source, noClobber && e.Error() == EEXIST ? NoClobberText(p.target) : CliFailureText(e));
  } catch (const std::exception& e) {
    ReportCliLine(p.source, CliFailureText(e));
  }
  return 1;
}

}  // namespace

int RunThumbs(TCliJob& job) {
  if (job.output.empty()) throw TCliUsageError("thumbs needs -o OUTDIR, the folder the thumbnails go into");
  if (job.files.empty()) throw TCliUsageError("thumbs needs at least one picture or folder");
  std::error_code ec;
  // The output is created only when it is not already a folder. The error_code forms let a failure
  // be reported as a file error.
  if (!fs::is_directory(job.output, ec)) {
    fs::create_directories(job.output, ec);
    if (ec) throw TCliFileError(job.output, "Cannot create folder. " + ec.message());
  }
  const std::vector<TThumbPlan> plan = Plan(job, CliPictureFiles(job.files));
  // With nothing planned, the run returns before any progress is started.
  if (plan.empty()) return 0;
  const TRGB background = job.background.value_or(kThumbListBackground);
  unsigned threads = job.jobs > 0 ? unsigned(job.jobs) : std::thread::hardware_concurrency();
  // Clamped to 1..plan size. With 8 cores and 3 pictures, 3 threads run. A hardware_concurrency of
  // 0 gives 1.
  threads = std::clamp(threads, 1u, unsigned(plan.size()));
  if (!job.quiet) StartCliProgress(int(plan.size()));
  // A shared counter. Each post-increment hands out a different index, so each plan entry is made
  // by exactly one thread.
  std::atomic<std::size_t> next{0};
  std::atomic<int> failed{0};
  const auto work = [&] {
    // i is set in the condition before it is used. A thread stops at the first index past the end.
    for (std::size_t i; (i = next++) < plan.size();) {
      failed += MakeOne(plan[i], job.thumbSize, background, job.noClobber);
      CliProgressFileDone();
    }
  };
  std::vector<std::thread> pool;
  // Starts threads-1 helpers. The calling thread works as the last one.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // Every worker is joined before the progress ends and failed is read.
  for (std::thread& t : pool) t.join();
  EndCliProgress();
  return failed > 0 ? 1 : 0;
}
