// Plain message boxes with fixed texts, as every window shows them.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class TMessageKind { Information, Error, Warning };

// A modal box with the application title as caption and an OK button.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
// The same for a failure caught in an event handler (error icon).
void ShowErrorMessage(const QString& text, QWidget* parent = nullptr);
// The same as a warning box (warning icon).
void ShowWarningMessage(const QString& text, QWidget* parent = nullptr);

// Tests (and headless runs) replace the box with a sink; an empty function
// restores the box. Returns the previous sink.
using TMessageSink = std::function<void(TMessageKind kind, const QString& text)>;
TMessageSink SetMessageSink(TMessageSink sink);
