// The reaction to recoverable damage met while reading (and, for the
// library-backed formats, while writing): ignore, tell, ask, or fail.
#pragma once

#include <string>

#include "pg_messages.h"
#include "pg_types.h"

// prefix is the format's short name ("JPG", "PNG"). Returns to go on; raises
// E with the prefixed text when the action or the user's answer refuses.
template <class E>
void ReactToReadWarning(TPGWarningAction action, const std::string& prefix, const std::string& text) {
  switch (action) {
    case pgwaIgnore: return;
    case pgwaOKBox: Warning(prefix + " " + EngineMessage(28), text, TWarningButtons::OK); return;
    case pgwaOKCancelBox:
      if (Warning(prefix + " " + EngineMessage(28), text, TWarningButtons::OKCancel) != TWarningAnswer::OK)
        throw E(prefix + ": " + EngineMessage(29));
      return;
    case pgwaRaise: throw E(prefix + ": " + text);
  }
}
