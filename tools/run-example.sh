#!/usr/bin/env bash
# Installs what is needed, builds scintomo and runs it on the bundled example
# answer file (default: examples/nagoya_velocity_gLevel.txt) with the bundled data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" build -DSCINTOMO_TESTS=OFF -DSCINTOMO_BENCH=OFF
answers=${1:-$root/examples/nagoya_velocity_gLevel.txt}
# The bundled data tree stands for $DAT unless the caller has one.
export DAT="${DAT:-$root/examples/data}"
mkdir -p "$root/out"
cd "$root/out"
status=0
"$root/build/scintomo" < "$answers" || status=$?
echo "scintomo ended with exit status $status"
# 1 is a complete run; 0 is a plain stop after the driver's own lines.
[ "$status" -eq 1 ] || [ "$status" -eq 0 ]
