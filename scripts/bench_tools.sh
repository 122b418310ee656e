#!/usr/bin/env bash
# Installs the programs the benchmarks (bench/*.sh) and the metafile
# comparison (tests/formats/metafile/compare_references.py) measure against.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${BENCH_PACKAGES[@]}"
