#!/usr/bin/env bash
# Installs what is needed, builds scintomo with its tests and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" build
cd "$root/build" && ctest --output-on-failure -j "$(nproc)"
