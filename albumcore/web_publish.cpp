/*
 * Publishes a web gallery to a folder. PublishGallery checks its inputs, names each picture, makes
 * every entry's thumbnail and full picture on a pool of threads, then writes the HTML pages.
 * Workers take entries through a shared atomic index and merge errors and progress under one
 * mutex, so one entry's failure does not stop the others. Names are chosen so that no output
 * overwrites a source picture, comparing canonical paths from Identity. Pages are written only
 * when the run was not stopped.
 */
#include "albumcore/web_publish.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "albumcore/web_names.h"
#include "engine/atomic_file.h"
#include "engine/file_format.h"
#include "engine/filters/conv_filter.h"
#include "engine/format_options.h"
#include "engine/pg_stream.h"
#include "engine/pixel_graphic.h"
#include "thumbcore/thumb_picture.h"
#include "thumbcore/thumb_size.h"

namespace fs = std::filesystem;

TPictureSize FitPicture(int width, int height, int edge) {
  const TThumbSize s = SheetPictureSize(width, height, edge);
  return {s.width, s.height};
}

// A side equal to maxSize is kept; only a larger one is reduced.
bool NeedsReduction(int width, int height, int maxSize) { return width > maxSize || height > maxSize; }

namespace {

std::string Identity(const fs::path& path) {
  std::error_code ec;
  // Paths are compared in canonical form, so a relative and an absolute path to the same file
  // match; on any error the path is compared as given.
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path.string() : p.string();
}

bool IsJpegName(const std::string& path) {
  const std::string ext = LowerExtensionOf(path);
  return ext == "jpg" || ext == "jpeg";
}

// `picture` resampled to edge (precise), sharpened when asked, saved as JPEG.
void SaveFitted(TPixelGraphic& picture, TPictureSize size, const TGallerySettings& s, const std::string& target) {
  TPixelGraphic scaled;
  ScalePicture(picture, size.width, size.height, scaled);
  scaled.SaveColorResWarningAction = pgwaIgnore;
  // Without sharpening the scaled picture is saved directly. Otherwise a sharpening filter with
  // the gallery's amount is applied into a second picture, and that one is saved.
  if (!s.autoSharpen) {
    scaled.SaveToFile(target);
    return;
  }
  TConvFilter sharpen;
  sharpen.SetupSharpen(dsTent, false, 0.75, s.sharpenAmount);
  TPixelGraphic sharp;
  sharp.ApplyFilter(sharpen, scaled);
  sharp.SaveColorResWarningAction = pgwaIgnore;
  sharp.SaveToFile(target);
}

void CopyFile(const std::string& source, const std::string& target) {
  TFileStream in(source, TFileMode::OpenRead);
  const std::int64_t size = in.Size();
  WriteFileAtomically(target, [&](TStream& out) {
    // Copies in 1 MiB chunks inside the atomic write, so a failed copy leaves no partial picture
    // under the target name. The amount copied is the size taken when the source was opened.
    std::vector<char> buffer(std::size_t(1) << 20);
    for (std::int64_t left = size; left > 0;) {
      const std::int64_t n = std::min<std::int64_t>(left, std::int64_t(buffer.size()));
      in.ReadBuffer(buffer.data(), n);
      out.WriteBuffer(buffer.data(), n);
      left -= n;
    }
  });
}

// Both pictures of one entry; failures are added to `errors`.
void MakePictures(const TPublishEntry& e, const std::string& name, const TGallerySettings& s, const fs::path& folder,
                  std::vector<std::string>& errors) {
  TPixelGraphic loaded;
  loaded.ReadWarningAction = pgwaIgnore;
  TThumbSource source;
  try {
    // Decoded no smaller than the full picture needs (a large JPEG at 1/2, 1/4 ...).
    source = LoadThumbnailSource(e.file, TThumbRule::Sheet, s.maxSize, loaded);
  } catch (const std::exception& x) {
    errors.push_back("Can't load graphic file " + e.file + ": " + x.what());
    return;
  }
  const int turns = e.rotation & 3;
  TPixelGraphic rotated;
  TPixelGraphic* picture = &loaded;
  // The file's own dimensions, not the decoded ones, decide the fitted sizes and whether to
  // reduce.
  int width = source.fileWidth, height = source.fileHeight;
  if (turns) {
    try {
      rotated.Rotate(true, loaded, 90.0 * turns);
    } catch (const std::exception&) {
      errors.push_back("Error Rotating Image " + e.file);
      return;
    }
    picture = &rotated;
    // A quarter or three-quarter turn swaps width and height for the size calculations.
    if (turns % 2) std::swap(width, height);
  }
  const std::string thumbPath = (folder / ("tm_" + name)).string();
  const std::string fullPath = (folder / name).string();
  // The thumbnail and the full picture fail separately: a failed thumbnail is logged and the full
  // picture is still attempted.
  try {
    SaveFitted(*picture, FitPicture(width, height, s.thumbSize), s, thumbPath);
  } catch (const std::exception& x) {
    errors.push_back("Error writing file: " + thumbPath);
  }
  try {
    if (NeedsReduction(width, height, s.maxSize)) {
      SaveFitted(*picture, FitPicture(width, height, s.maxSize), s, fullPath);
    } else if (IsJpegName(e.file) && !turns) {
      CopyFile(e.file, fullPath);
    } else {
      // Otherwise the picture is saved at its own size. Colour pictures not at 24 bits are
      // converted first; grey-palette ones are kept as they are.
      if (picture->ColorResolution() != cr24Bit && !picture->IsGrayPalette()) picture->SetColorResolution(cr24Bit);
      picture->SaveColorResWarningAction = pgwaIgnore;
      picture->SaveToFile(fullPath);
    }
  } catch (const std::exception&) {
    errors.push_back("Error writing file: " + fullPath);
  }
}

}  // namespace

TPublishReport PublishGallery(const std::vector<TPublishEntry>& entries, const TGallerySettings& s,
                              const std::string& folder, unsigned threads,
                              const std::function<void(int, int)>& progress, const std::atomic<bool>* stop) {
  // These checks run before any picture or page is written: an empty gallery, a bad page name or a
  // folder that cannot be created raises.
  if (entries.empty()) throw std::runtime_error(kEmptyGalleryMessage);
  if (!ValidPageName(s.pageName)) throw std::invalid_argument(kBadPageNameMessage);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) throw std::runtime_error("Cannot create " + folder);
  }
  // The gallery's JPEG settings for its own saves only, on every worker.
  TFormatOptions options = CurrentFormatOptions();
  options.jpegQuality = static_cast<std::uint8_t>(std::clamp(s.quality, 0, 100));
  options.jpegProgressive = s.progressive;

  TPublishReport report;
  std::set<std::string> sources;
  std::vector<std::string> files;
  for (const TPublishEntry& e : entries) {
    sources.insert(Identity(e.file));
    files.push_back(e.file);
  }
  const fs::path dir(folder);
  // `taken` is true when a name in the output folder is one of the source files, so that name gets
  // a suffix instead of overwriting the source.
  report.pictures =
      AssignPictureNames(files, [&](const std::string& name) { return sources.count(Identity(dir / name)) > 0; });

  const int total = static_cast<int>(entries.size());
  // 0 means one thread per hardware thread, at least 1. There are never more threads than entries:
  // 8 threads for 3 entries run 3.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, unsigned(total));
  std::atomic<int> next{0};
  int done = 0;
  std::mutex lock;
  const auto work = [&] {
    const TFormatOptionsScope scope(options);
    // Each worker claims the next unclaimed index; next++ is atomic, so each entry is made once.
    for (int i; (i = next++) < total;) {
      // Stop is checked before each entry, so an entry already started still finishes.
      if (stop && stop->load()) return;
      std::vector<std::string> errors;
      MakePictures(entries[i], report.pictures[i], s, dir, errors);
      // Errors are gathered without the lock and merged under it. Progress is called under the
      // lock too, so its calls are serialised and `done` rises by one each time. The order of
      // errors across entries depends on thread timing.
      const std::lock_guard<std::mutex> hold(lock);
      report.errors.insert(report.errors.end(), errors.begin(), errors.end());
      ++done;
      if (progress) progress(done, total);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  // The calling thread is one of the workers, so `threads` counts it; it then waits for the
  // others.
  work();
  for (std::thread& t : pool) t.join();
  // A stopped run writes no pages; the pictures made so far stay in the folder.
  if (stop && stop->load()) {
    report.stopped = true;
    return report;
  }

  std::vector<TGalleryCell> cells;
  for (int i = 0; i < total; ++i) cells.push_back({report.pictures[i], entries[i].caption});
  const int pages = GalleryPageCount(total, s.cols, s.rows);
  const std::string base = PageBase(s.pageName);
  for (int p = 1; p <= pages; ++p) {
    const std::string name = PageFileName(base, p, pages);
    try {
      const std::string text = GalleryPage(s, cells, p, pages);
      // Each page is written atomically; a failed page is recorded, and the remaining pages are
      // still written.
      WriteFileAtomically((dir / name).string(), [&](TStream& out) { out.WriteString(text); });
      report.pages.push_back(name);
    } catch (const std::exception&) {
      report.errors.push_back("Error writing file: " + (dir / name).string());
    }
  }
  return report;
}
