#!/usr/bin/env bash
# Runs an ensemble of reconstructions end to end on this machine: installs
# what it needs, builds the program, then tools/ensemble.py (member data and
# answers, the deterministic and member runs, statistics, pictures and, for a
# synthetic wind, the calibration against the truth).
#
#   bash tools/ensemble.sh [config/ensemble.yaml] [--members N] [--jobs J] ...
#
# (python3 tools/ensemble.py --help lists the options.) It says at the end
# where everything is: a new directory out/ensemble-<date and time>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" build -DSCINTOMO_TESTS=OFF -DSCINTOMO_BENCH=OFF >/dev/null
# Debian's python3 carries numpy, matplotlib and yaml.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
exec "$py" "$root/tools/ensemble.py" "$@"
