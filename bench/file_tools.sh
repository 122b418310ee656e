#!/usr/bin/env bash
# The file tools, timed by bench/gui/file_tools_bench.cpp:
#   1. searching "*.jpg" over 200,000 files in 20,000 folders (made under
#      /tmp): the search window's time to the final count and its longest
#      GUI stall, the walk alone, and `find DIR -iname '*.jpg'`;
#   2. the incremental rename of 10,000 files and its undo;
#   3. the mover copying 1,000 files of 1 MB beside `cp` and `cp` + `sync`
#      (the mover's copies are on the disk when it is done), three rounds
#      each, every round into an empty folder.
#
#   bench/file_tools.sh [BUILD_DIR] [all|search|rename|mover]
#
# BUILD_DIR is a Release build configured with -DVISTAMO_BUILD_BENCH=ON
# (default build/release); a part's name runs that part only. Needs about
# 2.1 GB free under /tmp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
bench="$build/bench/file_tools_bench"
work=$(mktemp -d /tmp/file-tools-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
only="${2:-all}"

timed() {
  local start end
  start=$(date +%s%N); "$@"; end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) ms"
}

search() {
echo "== search: 200,000 files in 20,000 folders"
# 200 top folders of 100 folders each, 10 files per folder (half of them .jpg).
python3 - "$work/tree" <<'PY'
import os, sys
root = sys.argv[1]
for a in range(200):
    for b in range(100):
        d = os.path.join(root, f"d{a:03d}", f"e{b:03d}")
        os.makedirs(d)
        for f in range(10):
            ext = ".jpg" if f % 2 == 0 else ".png"
            open(os.path.join(d, f"p{f}{ext}"), "w").close()
PY
sync
find "$work/tree" -iname '*.jpg' >/dev/null  # warm the cache alike for all
for round in 1 2; do
  echo -n "find -iname: "; timed bash -c "find '$work/tree' -iname '*.jpg' | wc -l"
done
for round in 1 2; do "$bench" walk "$work/tree" '*.jpg'; done
for round in 1 2 3; do "$bench" search "$work/tree" '*.jpg'; done
rm -rf "$work/tree"
}

rename() {
echo "== incremental rename of 10,000 files"
mkdir "$work/rename"
"$bench" rename "$work/rename" 10000
rm -rf "$work/rename"
}

mover() {
echo "== mover: 1,000 files of 1 MB"
mkdir "$work/src"
for i in $(seq -w 1 1000); do head -c 1048576 /dev/urandom >"$work/src/f$i.bin"; done
sync
for round in 1 2 3; do
  rm -rf "$work/dst" "$work/cp"; mkdir "$work/dst" "$work/cp"; sync
  "$bench" copy "$work/src" "$work/dst"
  echo -n "cp: "; timed cp "$work"/src/*.bin "$work/cp/"
  rm -rf "$work/cp"; mkdir "$work/cp"; sync
  echo -n "cp, then sync: "; timed bash -c "cp '$work'/src/*.bin '$work/cp/' && sync"
done
rm -rf "$work/src" "$work/dst" "$work/cp"
}

case "$only" in
  search) search ;;
  rename) rename ;;
  mover) mover ;;
  *) search; rename; mover ;;
esac
