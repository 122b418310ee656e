// vistamo-cli sheet: the ThumbVis Creator's contact sheet, drawn by the same
// code as the window's, and saved.
#include <thread>

#include "cli_commands.h"
#include "cli_file_set.h"
#include "cli_io.h"
#include "cli_outputs.h"
#include "cli_picture_files.h"
#include "cli_report.h"

namespace {

// Collects RenderSheet's failure callbacks. Each one reports a line and sets failed, and the sheet
// is still saved, with an empty cell or a plain background.
class TCliSheetEvents : public TSheetEvents {
 public:
  void LoadFailed(const std::string& path) override {
    ReportCliLine(path, "cannot be loaded; its cell stays empty");
    failed = true;
  }
  void BackgroundFailed(const std::string& path) override {
    ReportCliLine(path, "Could not load Background Image file; the sheet is plain");
    failed = true;
  }
  // Read only after RenderSheet returns. It decides the exit status.
  bool failed = false;
};

}  // namespace

int RunSheet(TCliJob& job) {
  if (job.output.empty()) throw TCliUsageError("sheet needs -o SHEET, the file the sheet is saved as");
  const std::string ext = LowerExtensionOf(job.output);
  // The target is checked before any picture is listed or rendered, so a bad output stops the run
  // before that work.
  RequireCliWritable(job.output, ext);
  const std::vector<std::string> files = CliPictureFiles(job.files);
  if (files.empty()) throw TCliUsageError("sheet needs at least one picture");
  // The sheet never takes the place of a picture it is made of.
  TCliFileSet pictures;
  for (const std::string& file : files) pictures.Add(file);
  // The background image goes into the set too, so an -o that names it is refused as well.
  if (job.sheet.useBackgroundImage) pictures.Add(job.sheet.backgroundImage);
  if (pictures.Holds(job.output))
    throw TCliFileError(job.output, "is one of the sheet's pictures; the sheet never replaces one, choose another name");
  job.sheet.background = job.background.value_or(kSheetWhite);
  // A --jobs above 0 is used as given. Otherwise the core count is used, and max keeps it at least
  // 1 when hardware_concurrency reports 0.
  const unsigned threads = job.jobs > 0 ? unsigned(job.jobs) : std::max(1u, std::thread::hardware_concurrency());
  TCliSheetEvents events;
  std::unique_ptr<TPixelGraphic> sheet;
  try {
    // A sheet too large to render becomes a file error that names the output.
    sheet = RenderSheet(job.sheet, files, events, int(threads));
  } catch (const ESheetTooLarge& e) {
    throw TCliFileError(job.output, e.what());
  }
  // The colour-resolution warning on save is ignored, so writing in a format with fewer colours
  // does not stop.
  sheet->SaveColorResWarningAction = pgwaIgnore;
  try {
    // An extension with a registered output handler goes the same way as convert. The sheet is
    // assigned into job.image and the output path and extension are set first. Any other extension
    // is saved directly.
    WriteCliOutput(job.output, job.noClobber, [&](TStream& out) {
      if (const TCliOutputHandler* handler = FindCliOutputForExtension(ext)) {
        job.image.Assign(sheet.get());
        job.outputPath = job.output;
        job.outputExt = ext;
        (*handler)(job, out);
      } else {
        SaveCliImage(*sheet, out, ext);
      }
    });
  } catch (const TCliFileError&) {
    // A file error passes on unchanged and keeps its own file name. Any other exception is
    // reworded under the output's name.
    throw;
  } catch (const std::exception& e) {
    throw TCliFileError(job.output, CliFailureText(e));
  }
  // Exits with 1 when a picture or the background failed, even though the sheet was written.
  return events.failed ? 1 : 0;
}
