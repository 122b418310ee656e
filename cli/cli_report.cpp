/*
 * Writes every diagnostic line to standard error under one mutex, with optional hooks around each
 * line, and sends the engine's warnings there. Warning scopes form a per-thread stack through
 * fOuter, so the innermost live scope on the warning's thread names the file and counts it.
 */
#include "cli_report.h"

#include <cstdio>
#include <mutex>

#include "PGraphic.h"
#include "cli_text.h"

namespace {

TCliStderrHooks gHooks;
thread_local TCliWarningScope* tScope = nullptr;

void WriteLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(CliStderrMutex());
  // The hooks run inside the same lock, so no other line can come between clearing the progress
  // line and redrawing it.
  if (gHooks.before) gHooks.before();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  if (gHooks.after) gHooks.after();
}

}  // namespace

void ReportCliLine(const std::string& file, const std::string& text) {
  WriteLine("vistamo-cli: " + TerminalText((file.empty() ? "" : file + ": ") + text) + "\n");
}

std::string CliFailureText(const std::exception& e) {
  if (const auto* open = dynamic_cast<const EFileOpenError*>(&e)) return open->Reason();
  return e.what();
}

TCliWarningScope::TCliWarningScope(std::string file) : fFile(std::move(file)), fOuter(tScope) { tScope = this; }

TCliWarningScope::~TCliWarningScope() { tScope = fOuter; }

void InstallCliWarningReporter() {
  SetWarningHandler([](const std::string& caption, const std::string& text, TWarningButtons) {
    TCliWarningScope* scope = tScope;
    if (scope) ++scope->fCount;
    ReportCliLine(scope ? scope->fFile : "", caption + ": " + text);
    // Each warning is answered OK without waiting for input, so the work goes on after the line is
    // printed.
    return TWarningAnswer::OK;
  });
}

std::mutex& CliStderrMutex() {
  static std::mutex mutex;
  return mutex;
}

void SetCliStderrHooks(TCliStderrHooks hooks) {
  std::lock_guard<std::mutex> lock(CliStderrMutex());
  gHooks = hooks;
}
