#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: Debian packages and CMake builds.
set -euo pipefail

VISTAMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages needed to build and run Vistamo.
BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  qt6-base-dev qt6-multimedia-dev libgl1-mesa-dev
  libsane-dev
  # Metafiles are drawn with Cairo; text through fontconfig.
  libcairo2-dev libfontconfig-dev fonts-dejavu-core
  # Today's picture formats through their own libraries: WebP (with its
  # demuxer), AVIF (dav1d/aom), HEIF/HEIC (libde265, built into Debian 12's
  # libheif1), JPEG XL and SVG (drawn on Cairo).
  libwebp-dev libavif-dev libheif-dev libjxl-dev librsvg2-dev
  libgstreamer1.0-dev
  # Clip playback in the image pane: GStreamer's base and good plugins (AVI
  # demuxing, conversion, sinks) and its libav decoders for ordinary clips.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
)
# Packages the tests use: test frameworks, independent decoders for
# reference pixels, an X server for screenshot checks, SANE's test backend.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev
  imagemagick netpbm libtiff-tools libjpeg-turbo-progs python3-pil
  # The new formats' own encoders and decoders: files to read and reference
  # pixels (cwebp/dwebp, avifenc/avifdec, heif-enc/heif-convert, cjxl/djxl,
  # rsvg-convert).
  webp libavif-bin libheif-examples libjxl-tools librsvg2-bin
  # Printed albums are checked as PDF: page text and rendered pages.
  poppler-utils
  xvfb xauth x11-utils sane-utils libsane1
  clang libclang-rt-14-dev
  # Wallpaper through gsettings with the keyfile backend, the printed listing
  # read back from PDF, the desktop association's database refresh.
  libglib2.0-bin gsettings-desktop-schemas poppler-utils desktop-file-utils
  # A private session bus for the screen capture's desktop portal round trip.
  dbus-daemon
)
# Tools the benchmarks and the metafile comparison measure against; not needed
# by the tests (scripts/bench_tools.sh installs them).
BENCH_PACKAGES=(
  hyperfine libvips-tools libwmf-bin gsfonts inkscape
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

jobs_count() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

# configure_and_build DIR BUILD_TYPE [extra cmake args...]
configure_and_build() {
  local dir="$1" type="$2"
  shift 2
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$VISTAMO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@"
  cmake --build "$dir" -j "$(jobs_count)"
}
