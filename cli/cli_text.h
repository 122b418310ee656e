// Text that comes from outside (file names, texts stored in files, the
// command line) on its way to a terminal or to a JSON reader. A name may
// hold any byte but "/" and NUL: escape sequences that clear the screen or
// set the title, newlines that break a line in two, bytes that are no UTF-8.
#pragma once

#include <string>

// `text` with control characters (C0, DEL and C1) and bytes that are not
// UTF-8 written as escapes, so the text shows as one line and never steers
// the terminal: "\n", "\r", "\t", "\xHH" for the others and for stray bytes,
// "\u0085" for the C1 controls. Valid UTF-8 otherwise passes unchanged.
std::string TerminalText(const std::string& text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsUtf8(const std::string& text);

// A JSON string literal of `text`, always valid UTF-8: quotes, backslashes
// and control characters escaped, each byte that is not UTF-8 replaced by
// U+FFFD.
std::string JsonString(const std::string& text);

// Standard base64 (RFC 4648, with padding) of `bytes`.
std::string Base64(const std::string& bytes);
