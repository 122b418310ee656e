/*
 * Every box goes through Show. Show hands the text to the sink when one is installed, and
 * otherwise runs a modal QMessageBox with the icon that matches the kind. The sink is a
 * function-local static, and SetMessageSink swaps it and returns the old one so a caller can
 * restore it.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/box_parent.h"

namespace {
TMessageSink& Sink() {
  static TMessageSink sink;
  return sink;
}

void Show(TMessageKind kind, const QString& text, QWidget* parent) {
  // An empty std::function tests false, so setting an empty sink brings back the real box.
  if (Sink()) {
    Sink()(kind, text);
    return;
  }
  const QMessageBox::Icon icon = kind == TMessageKind::Error     ? QMessageBox::Critical
                                 : kind == TMessageKind::Warning ? QMessageBox::Warning
                                                                 : QMessageBox::NoIcon;
  QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, BoxParent(parent));
  KeepAboveParent(&box);
  // Blocks in a nested event loop until the box is closed.
  box.exec();
}
}  // namespace

void ShowMessage(const QString& text, QWidget* parent) { Show(TMessageKind::Information, text, parent); }
void ShowErrorMessage(const QString& text, QWidget* parent) { Show(TMessageKind::Error, text, parent); }
void ShowWarningMessage(const QString& text, QWidget* parent) { Show(TMessageKind::Warning, text, parent); }

TMessageSink SetMessageSink(TMessageSink sink) {
  TMessageSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}
