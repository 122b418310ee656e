/*
 * Connects libpng to engine streams and engine error handling. Each read or write structure owns
 * one TPngLibContext, registered as both libpng's error pointer and its I/O pointer, so every
 * callback finds the stream, the warning action and the jump target of the current guarded call.
 * No C++ exception is let through libpng. A failing stream or a refused warning is caught, stored
 * as pending and turned into a longjmp, while a library error stores its text and jumps.
 * RaiseFailure later raises the pending exception if there is one, otherwise the text.
 */
#include "formats/png/png_lib.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "format_errors.h"
#include "pg_stream.h"

namespace {

using EPng = EPGPNGFileFormatReaderWriter;

// Both return the same context, registered by the constructors.
TPngLibContext* ErrorContextOf(png_structp png) { return static_cast<TPngLibContext*>(png_get_error_ptr(png)); }
TPngLibContext* IoContextOf(png_structp png) { return static_cast<TPngLibContext*>(png_get_io_ptr(png)); }

// The text is truncated to the buffer, and a null text leaves it empty.
void SetMessage(TPngLibContext* context, const char* text) {
  std::snprintf(context->message, sizeof context->message, "%s", text ? text : "");
}

// libpng requires this callback not to return; the jump lands in the innermost PngGuarded, which
// then returns false.
extern "C" void PngErrorFn(png_structp png, png_const_charp text) {
  TPngLibContext* context = ErrorContextOf(png);
  SetMessage(context, text);
  std::longjmp(context->jump, 1);
}

// A warning ReadWarning accepts returns true and libpng carries on. One it refuses by raising is
// stored as pending instead of crossing libpng's C frames.
bool ReactToWarning(TPngLibContext* context, const char* text) noexcept {
  try {
    ReadWarning<EPng>(context->warningAction, "PNG", text);
    return true;
  } catch (...) {
    context->pending = std::current_exception();
    return false;
  }
}

extern "C" void PngWarningFn(png_structp png, png_const_charp text) {
  TPngLibContext* context = ErrorContextOf(png);
  if (!ReactToWarning(context, text)) std::longjmp(context->jump, 1);
}

// Returns the number of bytes read, or -1 when the stream raised, with the exception kept as
// pending.
std::int64_t ReadStream(TPngLibContext* context, png_bytep data, std::size_t length) noexcept {
  try {
    return context->stream->Read(data, static_cast<std::int64_t>(length));
  } catch (...) {
    context->pending = std::current_exception();
    return -1;
  }
}

bool WriteStream(TPngLibContext* context, png_bytep data, std::size_t length) noexcept {
  try {
    context->stream->WriteBuffer(data, static_cast<std::int64_t>(length));
    return true;
  } catch (...) {
    context->pending = std::current_exception();
    return false;
  }
}

// "Unexpected end of file" in the engine's words, copied once into plain memory
// so the read callback can use it without building a string.
const char* UnexpectedEndText() noexcept {
  // Filled once, on first use. If building the engine text fails, the buffer stays empty rather
  // than raising inside a callback.
  static char text[128] = {};
  static const bool filled = [] {
    try {
      std::snprintf(text, sizeof text, "%s", EngineMessage(32).c_str());
    } catch (...) {
    }
    return true;
  }();
  (void)filled;
  return text;
}

extern "C" void PngReadFn(png_structp png, png_bytep data, std::size_t length) {
  TPngLibContext* context = IoContextOf(png);
  const std::int64_t got = ReadStream(context, data, length);
  if (got < 0) std::longjmp(context->jump, 1);
  // A short read is not a stream failure: it sets endOfData, which lets the reader keep the rows
  // decoded so far as a truncated image.
  if (static_cast<std::size_t>(got) < length) {
    context->endOfData = true;
    SetMessage(context, UnexpectedEndText());
    std::longjmp(context->jump, 1);
  }
}

extern "C" void PngWriteFn(png_structp png, png_bytep data, std::size_t length) {
  TPngLibContext* context = IoContextOf(png);
  if (!WriteStream(context, data, length)) std::longjmp(context->jump, 1);
}

// Nothing to flush, since each block goes straight to WriteBuffer.
extern "C" void PngFlushFn(png_structp) {}

// Chunks the engine never uses whose checks in current libpng only produce
// warnings on ordinary files (colour profiles, suggested palettes,
// international text, Exif): they are skipped unread.
constexpr png_byte kSkippedChunks[] = {'i', 'C', 'C', 'P', 0, 's', 'R', 'G', 'B', 0, 's', 'P', 'L', 'T', 0,
                                       'i', 'T', 'X', 't', 0, 'e', 'X', 'I', 'f', 0};

}  // namespace

void TPngLibContext::RaiseFailure() const {
  // A pending engine exception takes precedence over libpng's message.
  if (pending) std::rethrow_exception(pending);
  throw EPng(std::string("PNG: ") + message);
}

void CheckPngLibraryVersion() {
  // Only the series must match: the libpng number without its last two digits, and the first
  // character of the zlib version string.
  const bool pngMatches = png_access_version_number() / 100 == PNG_LIBPNG_VER / 100;
  const bool zlibMatches = zlibVersion()[0] == ZLIB_VERSION[0];
  if (!pngMatches || !zlibMatches) throw EPng("PNG: Invalid library version");
}

TPngReadLib::TPngReadLib(TStream& stream, TPGWarningAction warningAction) {
  CheckPngLibraryVersion();
  // The context is filled before creation because the callbacks it serves can run while the
  // structure is being built.
  fContext.stream = &stream;
  fContext.warningAction = warningAction;
  auto create = [&] { fPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fContext, PngErrorFn, PngWarningFn); };
  // Creation is guarded because a library error there jumps. A failure or a null structure raises
  // message 31 naming the call.
  if (!PngGuarded(fContext, create) || !fPng) throw EPng("PNG: " + EngineMessageFmt(31, "png_create_read_struct"));
  auto createInfo = [&] { fInfo = png_create_info_struct(fPng); };
  if (!PngGuarded(fContext, createInfo) || !fInfo) throw EPng("PNG: " + EngineMessageFmt(31, "png_create_info_struct"));
  Call([&] {
    png_set_read_fn(fPng, &fContext, PngReadFn);
    // Each entry of kSkippedChunks is four letters and a terminating zero, so the entry count is
    // the size divided by five.
    png_set_keep_unknown_chunks(fPng, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
#ifdef PNG_SKIP_sRGB_CHECK_PROFILE
    png_set_option(fPng, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
#endif
  });
}

TPngReadLib::~TPngReadLib() {
  // Frees the info structure as well when it was created.
  if (fPng) png_destroy_read_struct(&fPng, fInfo ? &fInfo : nullptr, nullptr);
}

TPngWriteLib::TPngWriteLib(TStream& stream, TPGWarningAction warningAction) {
  CheckPngLibraryVersion();
  fContext.stream = &stream;
  fContext.warningAction = warningAction;
  auto create = [&] { fPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fContext, PngErrorFn, PngWarningFn); };
  if (!PngGuarded(fContext, create) || !fPng) throw EPng("PNG: " + EngineMessageFmt(31, "png_create_write_struct"));
  auto createInfo = [&] { fInfo = png_create_info_struct(fPng); };
  if (!PngGuarded(fContext, createInfo) || !fInfo) throw EPng("PNG: " + EngineMessageFmt(31, "png_create_info_struct"));
  // Writes go through the same context's stream.
  Call([&] { png_set_write_fn(fPng, &fContext, PngWriteFn, PngFlushFn); });
}

TPngWriteLib::~TPngWriteLib() {
  if (fPng) png_destroy_write_struct(&fPng, fInfo ? &fInfo : nullptr);
}
