#!/usr/bin/env bash
# Installs what Vistamo needs (Debian 12), builds it in Release and starts it.
# Usage: ./run.sh [file]
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build "$VISTAMO_ROOT/build/release" Release

gui="$VISTAMO_ROOT/build/release/app/vistamo"
cli="$VISTAMO_ROOT/build/release/cli/vistamo-cli"
if [ -x "$gui" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Vistamo is built, but there is no display to open its window on."
    echo "Start it from a desktop session, or use the command-line tool:"
    echo "  $cli --help"
    exit 1
  fi
  exec "$gui" "$@"
fi
echo "The desktop program is not part of this build yet; the command-line tool is:"
exec "$cli" "${@:---help}"
