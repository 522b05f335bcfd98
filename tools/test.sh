#!/usr/bin/env bash
# Installs what is needed, builds scintomo with its tests and runs them all.
# The tests are switched on in build/ whatever configured it before (the
# main command builds only the programs it runs there); a run that finds no
# test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" build -DSCINTOMO_TESTS=ON
cd "$root/build" && ctest --no-tests=error --output-on-failure -j "$(nproc)"
