// vistamo-cli convert: load, apply the options' steps, save by extension.
#include "cli_commands.h"
#include "cli_outputs.h"

int RunConvert(TCliJob& job) {
  if (job.files.size() != 2) throw TCliUsageError("convert needs IN and OUT");
  const std::string& in = job.files[0];
  const std::string& out = job.files[1];
  job.image.LoadFromFileIndexed(in, job.index);
  for (auto& step : job.steps) step(job, job.image);
  if (const TCliOutputHandler* handler = FindCliOutput(out)) return (*handler)(job, out);
  job.image.SaveToFile(out);
  return 0;
}
