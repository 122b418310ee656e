// Records the warning boxes the engine asks for while alive and answers each
// with `answer`; the handler before it comes back at the end.
#pragma once

#include <string>
#include <vector>

#include "pg_messages.h"

namespace vt {

class TWarningRecorder {
 public:
  explicit TWarningRecorder(TWarningAnswer answer = TWarningAnswer::OK) : answer(answer) {
    fPrevious = SetWarningHandler([this](const std::string& caption, const std::string& text, TWarningButtons buttons) {
      boxes.push_back({caption, text, buttons});
      return this->answer;
    });
  }
  ~TWarningRecorder() { SetWarningHandler(fPrevious); }
  TWarningRecorder(const TWarningRecorder&) = delete;
  TWarningRecorder& operator=(const TWarningRecorder&) = delete;

  struct TBox {
    std::string caption, text;
    TWarningButtons buttons;
  };
  std::vector<TBox> boxes;
  TWarningAnswer answer;

 private:
  TWarningHandler fPrevious;
};

}  // namespace vt
