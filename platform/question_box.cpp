#include "platform/question_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {
TQuestionSink& Sink() {
  static TQuestionSink sink;
  return sink;
}
}  // namespace

bool AskYesNo(const QString& text, TQuestionKind kind, QWidget* parent) {
  if (Sink()) return Sink()(kind, text);
  QMessageBox box(kind == TQuestionKind::Information ? QMessageBox::Information : QMessageBox::Question,
                  QCoreApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

TQuestionSink SetQuestionSink(TQuestionSink sink) {
  TQuestionSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}
