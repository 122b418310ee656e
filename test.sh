#!/usr/bin/env bash
# Installs what the tests need (Debian 12), builds Vistamo twice (Release, and
# with AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
# Usage: ./test.sh [--release-only | --sanitize-only]
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

mode="${1:-all}"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

status=0
if [ "$mode" != "--sanitize-only" ]; then
  configure_and_build "$VISTAMO_ROOT/build/release" Release
  ctest --test-dir "$VISTAMO_ROOT/build/release" --output-on-failure -j "$(jobs_count)" || status=1
fi
if [ "$mode" != "--release-only" ]; then
  # The sanitizer build covers the engine and the command-line tool; the GUI
  # is exercised by the Release build.
  configure_and_build "$VISTAMO_ROOT/build/asan" RelWithDebInfo -DVISTAMO_SANITIZE=ON -DVISTAMO_BUILD_GUI=OFF
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$VISTAMO_ROOT/build/asan" --output-on-failure -j "$(jobs_count)" || status=1
fi
if [ "$status" -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit "$status"
