// vistamo-cli publish: the web publishing wizard from a shell. The pictures
// are made on all cores; a picture that fails is reported and the others go on.
#include <stdexcept>

#include "albumcore/album_file.h"
#include "albumcore/web_publish.h"
#include "cli_commands.h"
#include "cli_picture_files.h"
#include "cli_progress.h"
#include "cli_report.h"

int RunPublish(TCliJob& job) {
  if (job.output.empty()) throw TCliUsageError("publish needs -o DIR, the folder the gallery goes into");
  std::vector<TPublishEntry> entries;
  if (!job.album.empty()) {
    const TAlbumReadResult album = ReadAlbumFile(job.album);
    if (!album.complete) throw TCliFileError(job.album, album.error);
    for (const TAlbumEntry& e : album.album.entries) entries.push_back({e.file, e.caption, e.rotation});
  }
  for (const std::string& file : CliPictureFiles(job.files)) entries.push_back({file, "", 0});
  if (entries.empty()) throw TCliUsageError("publish needs at least one picture, folder or --album");
  if (!job.quiet) StartCliProgress(int(entries.size()));
  TPublishReport report;
  try {
    report = PublishGallery(entries, job.gallery, job.output, job.jobs > 0 ? unsigned(job.jobs) : 0,
                            [](int, int) { CliProgressFileDone(); });
  } catch (const std::runtime_error& e) {
    EndCliProgress();
    throw TCliFileError(job.output, e.what());
  }
  EndCliProgress();
  for (const std::string& line : report.errors) ReportCliLine("", line);
  return report.errors.empty() ? 0 : 1;
}
