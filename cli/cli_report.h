// What vistamo-cli says on standard error: one line per error or warning,
// each naming the program and the file ("vistamo-cli: photo.jpg: JPG:
// Premature end of JPEG file"). Lines from parallel jobs never interleave.
#pragma once

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

// A failure that belongs to one file: exit status 1 for that file.
class TCliFileError : public std::runtime_error {
 public:
  TCliFileError(std::string file, const std::string& text) : std::runtime_error(text), fFile(std::move(file)) {}
  const std::string& File() const { return fFile; }

 private:
  std::string fFile;
};

// "vistamo-cli: FILE: TEXT" (without FILE when it is empty), control
// characters and stray bytes escaped (TerminalText).
void ReportCliLine(const std::string& file, const std::string& text);

// The text of an engine or system failure without what the line names
// already: a file that cannot be opened gives only the cause.
std::string CliFailureText(const std::exception& e);

// Points the engine's warning boxes at standard error. While a scope lives on
// a thread, the warnings raised on that thread name its file and are counted
// (a file read with damage ends in exit status 3).
void InstallCliWarningReporter();

class TCliWarningScope {
 public:
  explicit TCliWarningScope(std::string file);
  ~TCliWarningScope();
  TCliWarningScope(const TCliWarningScope&) = delete;
  TCliWarningScope& operator=(const TCliWarningScope&) = delete;
  int Count() const { return fCount; }

 private:
  friend void InstallCliWarningReporter();
  std::string fFile;
  int fCount = 0;
  TCliWarningScope* fOuter;
};

// Held while anything is written to standard error.
std::mutex& CliStderrMutex();

// Code run around every standard error line, with CliStderrMutex held (the
// progress line clears itself and redraws after it).
struct TCliStderrHooks {
  void (*before)() = nullptr;
  void (*after)() = nullptr;
};
void SetCliStderrHooks(TCliStderrHooks hooks);
