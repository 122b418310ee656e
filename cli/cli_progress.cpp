/*
 * Draws the progress line of `convert` on standard error. Jobs on any thread feed one shared state
 * through TCliProgressJob and CliProgressFileDone under CliStderrMutex, and the stderr hooks
 * installed by StartCliProgress erase the line before each report line and draw it again after.
 */
#include "cli_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "PGraphic.h"
#include "cli_report.h"
#include "cli_text.h"

namespace {

// Guarded by the report's lock on standard error.
struct TState {
  bool on = false;
  int total = 0, done = 0;
  std::string name, phase;
  int percent = 0;
  std::string shown;  // what the terminal shows now
  std::chrono::steady_clock::time_point last;
};

TState& State() {
  static TState state;
  return state;
}

int TerminalWidth() {
  winsize size{};
  // A failed query or a width under 20 columns falls back to 80.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

void Clear(TState& s) {
  if (s.shown.empty()) return;
  // Carriage return goes to column 0 and ESC [K erases to the line's end, so the next text starts
  // on a clean line.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  s.shown.clear();
}

void Draw(TState& s) {
  s.shown = CliProgressLine(s.done, s.total, s.name, s.phase, s.percent, TerminalWidth());
  std::fprintf(stderr, "\r%s\033[K", s.shown.c_str());
  std::fflush(stderr);
  s.last = std::chrono::steady_clock::now();
}

// Called with the report's lock held, around every other stderr line.
void BeforeLine() { Clear(State()); }

void AfterLine() {
  TState& s = State();
  if (s.on) Draw(s);
}

// Redraws unless the last drawing is recent (`force`: always).
void Update(bool force) {
  TState& s = State();
  // The completion of the last file forces a draw, so the final count shows even within 100 ms of
  // the previous one.
  if (force || std::chrono::steady_clock::now() - s.last >= std::chrono::milliseconds(100)) Draw(s);
}

}  // namespace

std::string CliProgressLine(int done, int total, const std::string& name, const std::string& phase, int percent,
                            int width) {
  char counts[32];
  std::snprintf(counts, sizeof counts, "[%d/%d]", done, total);
  const std::string head = counts;
  // Before any job reports, only the counts show, cut to width - 1 columns.
  if (name.empty()) return head.substr(0, static_cast<std::size_t>(std::max(width - 1, 0)));
  const std::string tail = ": " + phase + " " + std::to_string(percent) + "%";
  // One column stays free so the cursor never wraps to the next line.
  const int room = width - 1 - static_cast<int>(head.size() + 1 + tail.size());
  std::string shown = TerminalText(name);
  // Fewer than four columns leave no space for "..." and a character, so the name is dropped.
  if (room < 4) return head;
  if (static_cast<int>(shown.size()) > room) {
    // Example: room 10 keeps the last 7 bytes after "...", 10 columns for an ASCII name.
    std::size_t from = shown.size() - static_cast<std::size_t>(room - 3);
    // The cut starts on a character, not inside one.
    while (from < shown.size() && (static_cast<unsigned char>(shown[from]) & 0xC0) == 0x80) ++from;
    shown = "..." + shown.substr(from);
  }
  return head + " " + shown + tail;
}

void StartCliProgress(int total) {
  TState& s = State();
  {
    std::lock_guard<std::mutex> lock(CliStderrMutex());
    // When standard error is piped, the line stays off and no hooks are installed.
    s.on = isatty(STDERR_FILENO) == 1;
    s.total = total;
    s.done = 0;
  }
  if (s.on) SetCliStderrHooks({BeforeLine, AfterLine});
}

void EndCliProgress() {
  TState& s = State();
  std::lock_guard<std::mutex> lock(CliStderrMutex());
  Clear(s);
  s.on = false;
}

void CliProgressFileDone() {
  TState& s = State();
  std::lock_guard<std::mutex> lock(CliStderrMutex());
  ++s.done;
  if (s.on) Update(s.done == s.total);
}

void TCliProgressJob::Phase(const char* phase) {
  fPhase = phase;
  Show(0);
}

void TCliProgressJob::Attach(TPixelGraphic& image) {
  if (!State().on) return;
  image.OnProgress = [this](TPixelGraphic*, int step, int max, bool&) {
    // The product is taken in 64 bits so large step counts do not overflow, then clamped to
    // 0..100; max 0 gives no update.
    if (max > 0) Show(static_cast<int>(std::clamp(std::int64_t{step} * 100 / max, std::int64_t{0}, std::int64_t{100})));
  };
}

void TCliProgressJob::Show(int percent) {
  TState& s = State();
  std::lock_guard<std::mutex> lock(CliStderrMutex());
  if (!s.on) return;
  s.name = fName;
  s.phase = fPhase;
  s.percent = percent;
  Update(false);
}
