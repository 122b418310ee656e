// Event handlers never let an exception escape into the event loop: each runs
// its body through one of these and either drops a failure or shows it.
#pragma once

#include <QString>
#include <functional>

// The text of the exception being handled ("Unknown error" for non-standard ones).
QString CurrentExceptionText();

// Runs `body`; a failure is dropped silently.
void RunIgnoringErrors(const std::function<void()>& body);
// Runs `body`; a failure shows its own text in an error box.
void RunShowingErrors(const std::function<void()>& body);
// Runs `body`; a failure shows `message` (a fixed text) in a box.
void RunShowingMessage(const std::function<void()>& body, const QString& message);
