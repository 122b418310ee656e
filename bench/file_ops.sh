#!/usr/bin/env bash
# The browser's file work, timed by bench/gui/file_ops_bench.cpp:
#   1. deleting 1,000 files to the trash with the list read again;
#   2. moving a 1 GiB file from a tmpfs (/dev/shm) to the disk and back,
#      and the same with mv, each way;
#   3. `vistamo PICTURE` handing the file to a running browser until the
#      pane has loaded it.
#
#   bench/file_ops.sh [BUILD_DIR] [DISK_DIR]
#
# BUILD_DIR is a Release build configured with -DVISTAMO_BUILD_BENCH=ON
# (default build/release); DISK_DIR a folder on the disk (default a new one
# under the build folder). Needs 1 GiB free in /dev/shm and on the disk.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
bench="$build/bench/file_ops_bench"
disk=$(mktemp -d "${2:-$build}/file-ops-bench.XXXXXX")
shm=$(mktemp -d /dev/shm/file-ops-bench.XXXXXX)
trap 'rm -rf "$disk" "$shm"' EXIT
export QT_QPA_PLATFORM=offscreen

echo "== 1,000 files to the trash"
"$bench" trash 1000

echo "== 1 GiB across file systems"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$shm/big.bin"
sync
# mv does not flush the copy to the disk; MoveFileTo does (fsync before the
# source goes), so mv is timed alone and with sync after it.
timed() {
  local start end
  start=$(date +%s%N); "$@"; end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) ms"
}
echo -n "tmpfs to disk: "; "$bench" move "$shm/big.bin" "$disk/big.bin"
echo -n "disk to tmpfs: mv "; timed mv "$disk/big.bin" "$shm/big.bin"
echo -n "tmpfs to disk: mv "; timed mv "$shm/big.bin" "$disk/big.bin"
echo -n "  then sync "; timed sync
echo -n "disk to tmpfs: "; "$bench" move "$disk/big.bin" "$shm/big.bin"
echo -n "tmpfs to disk: mv+sync "; timed sh -c "mv '$shm/big.bin' '$disk/big.bin' && sync"

echo "== handing a file to the running browser"
/usr/bin/python3 -c "from PIL import Image; Image.new('RGB', (800, 600), (40, 90, 160)).save('$disk/handed.jpg')"
"$bench" handover "$build/app/vistamo" "$disk/handed.jpg" 10
