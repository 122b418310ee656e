// vistamo-cli convert: load, apply the options' steps, save by extension.
#include "cli_commands.h"
#include "cli_outputs.h"
#include "cli_report.h"
#include "cli_size_cap.h"

namespace {

// Runs `phase`; a failure leaves as TCliFileError naming `file`.
template <class Phase>
void ForFile(const std::string& file, const TFileInfo* info, Phase&& phase) {
  try {
    phase();
  } catch (const TCliUsageError&) {
    throw;
  } catch (const TCliFileError&) {
    throw;
  } catch (const std::exception& e) {
    throw TCliFileError(file, ExplainSizeCap(CliFailureText(e), info));
  }
}

}  // namespace

int RunConvert(TCliJob& job) {
  if (job.files.size() != 2) throw TCliUsageError("convert needs IN and OUT");
  const std::string& in = job.files[0];
  const std::string& out = job.files[1];
  RequireCliWritable(out, LowerExtensionOf(out));
  TCliWarningScope warnings(in);
  TFileInfo info;
  std::string format;
  const bool known = GetFileInfoByName(in, job.index, info, format);
  ForFile(in, known ? &info : nullptr, [&] {
    job.image.LoadFromFileIndexed(in, job.index);
    for (auto& step : job.steps) step(job, job.image);
  });
  int status = 0;
  ForFile(out, nullptr, [&] {
    if (const TCliOutputHandler* handler = FindCliOutput(out))
      status = (*handler)(job, out);
    else
      job.image.SaveToFile(out);
  });
  return status != 0 ? status : warnings.Count() > 0 ? 3 : 0;
}
