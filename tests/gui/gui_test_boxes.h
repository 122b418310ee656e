// Message boxes and Yes/No questions answered without a modal box: each
// recorder collects what would have been shown while it lives.
#pragma once

#include <QStringList>
#include <functional>

#include "platform/message_box.h"
#include "platform/question_box.h"

namespace vt_gui {

struct TMessages {
  QStringList texts;
  TMessageSink previous;
  TMessages() {
    previous = SetMessageSink([this](TMessageKind, const QString& text) { texts << text; });
  }
  ~TMessages() { SetMessageSink(previous); }
};

// Answers every question with `answer(text)` (Yes when not given).
struct TQuestions {
  QStringList texts;
  QList<TQuestionKind> kinds;
  std::function<bool(const QString&)> answer;
  TQuestionSink previous;
  explicit TQuestions(std::function<bool(const QString&)> a = {}) : answer(std::move(a)) {
    previous = SetQuestionSink([this](TQuestionKind kind, const QString& text) {
      texts << text;
      kinds << kind;
      return answer ? answer(text) : true;
    });
  }
  ~TQuestions() { SetQuestionSink(previous); }
};

}  // namespace vt_gui
