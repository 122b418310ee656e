// The engine's binding to libpng: error and warning callbacks, stream I/O and
// guarded library calls.
//
// libpng leaves an error by longjmp. Library calls run inside PngGuarded,
// whose body calls nothing but the library, so a jump never crosses a C++
// frame with live objects; the failure becomes an engine exception only after
// the guard has returned.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <exception>

#include <png.h>

#include "pg_types.h"

class TStream;

struct TPngLibContext {
  std::jmp_buf jump{};
  TStream* stream = nullptr;
  TPGWarningAction warningAction = pgwaOKCancelBox;
  char message[256] = {};
  // The stream ran out before the library had what it needed.
  bool endOfData = false;
  // An engine exception to raise instead of the library message (a refused
  // warning, a failing stream).
  std::exception_ptr pending;

  // Raises the outcome of a failed guarded call as "PNG: ..." (never returns).
  [[noreturn]] void RaiseFailure() const;
  // The text of the last failure without the prefix.
  const char* Message() const { return message; }
};

// Runs `call` (which must only call the library and set plain values) with
// the jump target set; false after a library error.
template <class F>
[[gnu::noinline]] bool PngGuarded(TPngLibContext& context, F& call) {
  if (setjmp(context.jump) != 0) return false;
  call();
  return true;
}

// Raises "PNG: Invalid library version" when the linked libpng or zlib is not
// the series this code was built against.
void CheckPngLibraryVersion();

// A read structure with its info structure, bound to a stream.
class TPngReadLib {
 public:
  TPngReadLib(TStream& stream, TPGWarningAction warningAction);
  ~TPngReadLib();
  TPngReadLib(const TPngReadLib&) = delete;
  TPngReadLib& operator=(const TPngReadLib&) = delete;

  png_structp Png() const { return fPng; }
  png_infop PngInfo() const { return fInfo; }
  TPngLibContext& Context() { return fContext; }
  // Runs a guarded call and raises on failure.
  template <class F>
  void Call(F&& call) {
    if (!PngGuarded(fContext, call)) fContext.RaiseFailure();
  }

 private:
  TPngLibContext fContext;
  png_structp fPng = nullptr;
  png_infop fInfo = nullptr;
};

class TPngWriteLib {
 public:
  TPngWriteLib(TStream& stream, TPGWarningAction warningAction);
  ~TPngWriteLib();
  TPngWriteLib(const TPngWriteLib&) = delete;
  TPngWriteLib& operator=(const TPngWriteLib&) = delete;

  png_structp Png() const { return fPng; }
  png_infop PngInfo() const { return fInfo; }
  template <class F>
  void Call(F&& call) {
    if (!PngGuarded(fContext, call)) fContext.RaiseFailure();
  }

 private:
  TPngLibContext fContext;
  png_structp fPng = nullptr;
  png_infop fInfo = nullptr;
};
