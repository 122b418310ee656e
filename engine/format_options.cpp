/*
 * Tracks the innermost options scope per thread; scopes nest, and each restores the one it hid
 * when destroyed.
 */
#include "format_options.h"

namespace {

thread_local constinit const TFormatOptions* gActive = nullptr;

}  // namespace

TFormatOptions ActiveFormatOptions() { return gActive ? *gActive : CurrentFormatOptions(); }

TFormatOptionsScope::TFormatOptionsScope(const TFormatOptions& options) : fOptions(options), fPrevious(gActive) {
  gActive = &fOptions;
}

TFormatOptionsScope::~TFormatOptionsScope() { gActive = fPrevious; }
