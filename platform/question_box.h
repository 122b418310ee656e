// Yes/No questions, as the windows ask before deleting or converting.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class TQuestionKind { Information, Confirmation };

// A modal box with the application title, `text`, and the buttons Yes and
// No (an information or a question icon); true for Yes only.
bool AskYesNo(const QString& text, TQuestionKind kind = TQuestionKind::Confirmation, QWidget* parent = nullptr);

// Tests answer through a sink instead of a modal box; an empty function
// restores the box. Returns the previous sink.
using TQuestionSink = std::function<bool(TQuestionKind kind, const QString& text)>;
TQuestionSink SetQuestionSink(TQuestionSink sink);
