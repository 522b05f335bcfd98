#!/usr/bin/env bash
# Installs what is needed, builds scintomo and runs the main job.
#
# Without an argument: the known-truth demonstration (tools/demo.sh):
# synthetic observations of a known solar wind, a reconstruction from them,
# scores at Earth against the truth, and pictures.
# With an answer file: that run on the bundled example data (examples/data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
  exec bash "$root/tools/demo.sh"
fi
bash "$root/tools/install-deps.sh"
# Only the program is built; the configuration of build/ (tests, benchmarks)
# stays as the test command left it.
bash "$root/tools/build.sh" build --target scintomo
answers=$1
# The bundled data tree stands for $DAT unless the caller has one.
export DAT="${DAT:-$root/examples/data}"
mkdir -p "$root/out"
cd "$root/out"
status=0
"$root/build/scintomo" < "$answers" || status=$?
echo "scintomo ended with exit status $status"
# 1 is a complete run; 0 is a plain stop after the driver's own lines.
[ "$status" -eq 1 ] || [ "$status" -eq 0 ]
