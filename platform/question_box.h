// Yes/No questions, as the windows ask before deleting or converting.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class TQuestionKind { Information, Confirmation };

// A modal box with the application title, `text`, and the buttons Yes and
// No (an information or a question icon); true for Yes only.
bool AskYesNo(const QString& text, TQuestionKind kind = TQuestionKind::Confirmation, QWidget* parent = nullptr);

enum class TYesNoCancel { Yes, No, Cancel };

// A question box with Yes, No and Cancel, as asked before unsaved work would
// be lost; Esc and the window's close button answer Cancel.
TYesNoCancel AskYesNoCancel(const QString& text, QWidget* parent);

// Tests answer through a sink instead of a modal box; an empty function
// restores the box. Returns the previous sink.
using TQuestionSink = std::function<bool(TQuestionKind kind, const QString& text)>;
TQuestionSink SetQuestionSink(TQuestionSink sink);
