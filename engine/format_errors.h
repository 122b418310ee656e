// How format readers and writers report failures and recoverable damage.
//
// Every failure of a reader or writer leaves as the format's own exception
// class with the format prefix ("BMP: ..."). Readers wrap their whole body in
// GuardFormatErrors so that engine errors raised underneath them (a short
// read from the stream, a size that SetSize refuses) leave the same way:
//
//   void TXYZFileFormatReader::Read(TStream& s, TPixelGraphic& g, int index) {
//     GuardFormatErrors<EPGXYZFileFormatReader>("XYZ", [&] { ReadBody(s, g, index); });
//   }
//
// and raise their own errors with FormatError<E>("XYZ", EngineMessageFmt(...)).
// Recoverable damage goes through ReadWarning, which follows the image's
// ReadWarningAction.
#pragma once

#include <string>

#include "pg_messages.h"
#include "pixel_graphic.h"

// "BMP" + "Index invalid" -> "BMP: Index invalid".
inline std::string FormatText(const char* formatName, const std::string& text) {
  return std::string(formatName) + ": " + text;
}

template <class E>
[[noreturn]] void FormatError(const char* formatName, const std::string& text) {
  throw E(FormatText(formatName, text));
}

// Runs `body`; an engine exception that is not already E leaves as E with the
// format prefix and the original text ("BMP: Stream read error").
template <class E, class Body>
void GuardFormatErrors(const char* formatName, Body&& body) {
  try {
    body();
  } catch (const E&) {
    throw;
  } catch (const EPixelGraphic& e) {
    throw E(FormatText(formatName, e.what()));
  }
}

// Recoverable damage met by a reader:
//   pgwaIgnore       go on;
//   pgwaOKBox        warning box "<format> Warning" with OK, then go on;
//   pgwaOKCancelBox  the same with OK and Cancel; Cancel raises E with
//                    "<format>: Operation aborted on user request";
//   pgwaRaise        raises E with "<format>: <text>".
template <class E>
void ReadWarning(TPGWarningAction action, const char* formatName, const std::string& text) {
  const std::string caption = std::string(formatName) + " " + EngineMessage(28);
  switch (action) {
    case pgwaIgnore: return;
    case pgwaOKBox: Warning(caption, text, TWarningButtons::OK); return;
    case pgwaOKCancelBox:
      if (Warning(caption, text, TWarningButtons::OKCancel) != TWarningAnswer::OK)
        FormatError<E>(formatName, EngineMessage(29));
      return;
    case pgwaRaise: FormatError<E>(formatName, text);
  }
}

// The same for a given action (library callbacks that know only the action;
// writers, which follow the image's ReadWarningAction too).
template <class E>
void ReadWarning(const TPixelGraphic& graphic, const char* formatName, const std::string& text) {
  ReadWarning<E>(graphic.ReadWarningAction, formatName, text);
}
