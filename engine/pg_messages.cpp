/*
 * Holds the numbered table of user-facing texts, one column per language, and the functions that
 * look a number up, fill in the "%S1".."%S3" placeholders and pass warnings to one replaceable
 * handler. Lookup is by position: entry i is read at index i, and both the compile-time check and
 * CheckEngineMessageTable enforce that. The EngineMessageFmt overloads build on each other, each
 * one replacing a single placeholder in the result of the one below it. The warning handler is
 * global state guarded by a mutex; Warning copies it under the lock and calls it after the lock is
 * released.
 */
#include "pg_messages.h"

#include <array>
#include <mutex>

// Selects the column read by EngineMessage; any value of kEngineLanguageCount or more makes
// lookups give nothing.
std::uint8_t EngineLanguage = 0;

namespace {

// One row of the table: `no` is the message number and `text` holds one pointer per language
// column, with an empty string where a column has no text.
struct TLangStrEntry {
  int no;
  std::array<const char*, kEngineLanguageCount> text;
};

// Only the English column is filled: the program always speaks English. The
// sixth column carries the one text it was ever given.
#define EN(n, s) \
  TLangStrEntry { n, { s, "", "", "", "", "" } }

// The size is fixed by kEngineMessageCount, so adding a message means raising that constant too.
// Too many initialisers fail to compile. Too few leave trailing rows with no = 0 and null texts,
// which TableInOrder then rejects.
constexpr TLangStrEntry kPGLangStrEntries[kEngineMessageCount] = {
    EN(0, ""),
    EN(1, "X, Y index out of range"),
    EN(2, "No palette"),
    EN(3, "Invalid palette index"),
    EN(4, "Unknown clipboard format"),
    EN(5, "Invalid temporary file"),
    EN(6, "Unknown file format"),
    EN(7, "%S1 invalid"),
    EN(8, "black and white"),
    EN(9, "2 colors"),
    EN(10, "16 shades of gray"),
    EN(11, "16 system colors"),
    EN(12, "16 colors"),
    EN(13, "256 shades of gray"),
    EN(14, "256 colors"),
    EN(15, "16.7 million colors"),
    EN(16, "%S1 is empty"),
    EN(17,
       "The graphic cannot be saved to a %S1 file with the current color resolution (%S2).\r\r"
       "The graphic will be saved with a different color resolution (%S3)."),
    EN(18, "The graphic cannot be saved with to a %S1 file with the current color resolution (%S2)"),
    EN(19, "Unknown file extension \"%S1\""),
    EN(20, "Invalid value for %S1"),
    EN(21, "Negative height"),
    EN(22, "Negative width"),
    EN(23, "Cannot apply this filter to a source that is identical to the target"),
    EN(24, "bit"),
    TLangStrEntry{25, {"Image files", "", "", "", "", "Image files"}},
    EN(26, "All files"),
    EN(27, "Invalid size of %S1"),
    EN(28, "Warning"),
    EN(29, "Operation aborted on user request"),
    EN(30, "Not supported subformat"),
    EN(31, "%S1 failed"),
    EN(32, "Unexpected end of file"),
    EN(33, "Unknown subformat"),
    EN(34, "Not a %S1 file"),
    EN(35, "Width = 0 or Height = 0"),
    EN(36, "Invalid color resolution"),
    EN(37, "Unsupported field type %S1"),
    EN(38, "Invalid count of bytes in row %S1"),
    EN(39, "Unsupported Compression"),
    EN(40, "Saturation=0 and Hue defined"),
    EN(41, "%S1 out of range"),
    EN(42, "OK"),
    EN(43, "Cancel"),
    EN(44, "RGB Filter"),
    EN(45, "R"),
    EN(46, "G"),
    EN(47, "B"),
    EN(48, "CMY Filter"),
    EN(49, "C"),
    EN(50, "M"),
    EN(51, "Y"),
    EN(52, "YCbCr Filter"),
    EN(53, "Y"),
    EN(54, "Cb"),
    EN(55, "Cr"),
    EN(56, "HLS Filter"),
    EN(57, "H"),
    EN(58, "L"),
    EN(59, "S"),
    EN(60, "HSV Filter"),
    EN(61, "V"),
    EN(62, "Negative Filter"),
    EN(63, "Gamma"),
    EN(64, "RGB"),
    EN(65, "Y"),
    EN(66, "Brightness"),
    EN(67, "Contrast"),
    EN(68, "Apply on"),
    EN(69, "Brightness, Contrast, Gamma Filter"),
    EN(70, "Grayscale Filter"),
    EN(71, "RGB weighting"),
    EN(72, "Std. deviation"),
    EN(73, "Strength"),
    EN(74, "Sharpen"),
    EN(75, "Detail"),
    EN(76, "Smooth"),
    EN(77, "Radius"),
    EN(78, "Blur"),
    EN(79, "Contour"),
    EN(80, "White"),
    EN(81, "Black"),
    EN(82, "\u00B1"),
    EN(83, "\u00B0"),
    EN(84, ""),
};
#undef EN

constexpr bool TableInOrder() {
  for (int i = 0; i < kEngineMessageCount; ++i)
    if (kPGLangStrEntries[i].no != i) return false;
  return true;
}
// A misnumbered row stops the build instead of showing a wrong text at run time.
static_assert(TableInOrder(), "messages are addressed by position: entry i must carry number i");

std::mutex gWarningMutex;
// Starts out as an empty std::function, which makes Warning answer OK.
TWarningHandler gWarningHandler;

}  // namespace

// Both early returns leave `out` untouched. For example, no = 85 or EngineLanguage = 6 keeps
// whatever the caller put there. A column holding "" clears `out`.
void EngineMessage(int no, std::string& out) {
  if (EngineLanguage >= kEngineLanguageCount) return;
  if (no < 0 || no >= kEngineMessageCount) return;
  out = kPGLangStrEntries[no].text[EngineLanguage];
}

// `s` starts empty, so an unknown number or language gives "".
std::string EngineMessage(int no) {
  std::string s;
  EngineMessage(no, s);
  return s;
}

// `text` is taken by value, so the caller's string is never changed. Only the first match is
// replaced. An empty placeholder is found at position 0, so `value` is inserted at the front.
std::string ReplaceFirst(std::string text, const std::string& placeholder, const std::string& value) {
  const auto pos = text.find(placeholder);
  if (pos != std::string::npos) text.replace(pos, placeholder.size(), value);
  return text;
}

// EngineMessageFmt(20, "PaletteCount") gives "Invalid value for PaletteCount".
std::string EngineMessageFmt(int no, const std::string& s1) { return ReplaceFirst(EngineMessage(no), "%S1", s1); }

std::string EngineMessageFmt(int no, const std::string& s1, const std::string& s2) {
  return ReplaceFirst(EngineMessageFmt(no, s1), "%S2", s2);
}

// Message 17 uses all three: %S1 is replaced first, then %S2 and %S3 in the partly filled text.
std::string EngineMessageFmt(int no, const std::string& s1, const std::string& s2, const std::string& s3) {
  return ReplaceFirst(EngineMessageFmt(no, s1, s2), "%S3", s3);
}

// Run-time form of the static_assert above; it reports the first misplaced row by position and by
// the number it carries.
void CheckEngineMessageTable() {
  for (int i = 0; i < kEngineMessageCount; ++i)
    if (kPGLangStrEntries[i].no != i)
      throw EPixelGraphic("PGLangStrEntries order wrong " + std::to_string(i) + " and " +
                          std::to_string(kPGLangStrEntries[i].no) + " are not identical");
}

// The swap happens under the lock, and the old handler is returned so a caller can put it back
// later.
TWarningHandler SetWarningHandler(TWarningHandler handler) {
  std::lock_guard<std::mutex> lock(gWarningMutex);
  TWarningHandler old = std::move(gWarningHandler);
  gWarningHandler = std::move(handler);
  return old;
}

// The handler is copied under the lock and called outside it. A handler that calls
// SetWarningHandler or Warning itself therefore does not deadlock on the non-recursive mutex, and
// a concurrent replacement cannot destroy the handler while it runs.
TWarningAnswer Warning(const std::string& caption, const std::string& text, TWarningButtons buttons) {
  TWarningHandler handler;
  {
    std::lock_guard<std::mutex> lock(gWarningMutex);
    handler = gWarningHandler;
  }
  // With no handler, OKCancel callers also get OK, so they go on as if the user agreed.
  if (!handler) return TWarningAnswer::OK;
  return handler(caption, text, buttons);
}
