/*
 * Shows modal Yes/No and Yes/No/Cancel boxes titled with the application name and kept above their
 * parent. A process-wide sink, when set, answers AskYesNo in place of the box; AskYesNoCancel
 * always shows its box.
 */
#include "platform/question_box.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "platform/box_parent.h"

namespace {
TQuestionSink& Sink() {
  // A function-local static, empty until SetQuestionSink fills it, so the box is used by default.
  static TQuestionSink sink;
  return sink;
}
}  // namespace

bool AskYesNo(const QString& text, TQuestionKind kind, QWidget* parent) {
  if (Sink()) return Sink()(kind, text);
  QMessageBox box(kind == TQuestionKind::Information ? QMessageBox::Information : QMessageBox::Question,
                  QCoreApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No, BoxParent(parent));
  KeepAboveParent(&box);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

TYesNoCancel AskYesNoCancel(const QString& text, QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, BoxParent(parent));
  KeepAboveParent(&box);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return TYesNoCancel::Yes;
    case QMessageBox::No: return TYesNoCancel::No;
    default: return TYesNoCancel::Cancel;
  }
}

TQuestionSink SetQuestionSink(TQuestionSink sink) {
  // The old sink is moved out before the new one is stored, so the caller can put it back later.
  TQuestionSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}
