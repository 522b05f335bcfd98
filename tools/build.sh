#!/usr/bin/env bash
# Configures and builds scintomo in the given build directory (default: build).
#
#   bash tools/build.sh [DIR] [--target NAME ...] [cmake configure arguments]
#
# Arguments "--target NAME" choose what is built (default: everything the
# configuration holds); the others go to cmake's configure step. A build
# directory keeps its configuration: options not given stay as they were.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
shift || true
configure=()
targets=()
while (($#)); do
  if [ "$1" = --target ] && (($# >= 2)); then
    targets+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
cmake -S "$root" -B "$root/$dir" "${configure[@]}" >/dev/null
cmake --build "$root/$dir" -j "$(nproc)" "${targets[@]}"
