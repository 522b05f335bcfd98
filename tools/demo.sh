#!/usr/bin/env bash
# Known-truth demonstration: makes synthetic IPS (Nagoya, Ooty) and in-situ
# (ACE level 2) observations of a known solar wind for one Carrington
# rotation, reconstructs the wind from them with a bundled answer file,
# scores the reconstruction at Earth against the truth and draws pictures.
#
#   bash tools/demo.sh [answer file] [rotation]
#
# Defaults: examples/demo/demo_insitu.txt (Nagoya velocity, Ooty g-level,
# ACE level 2 in-situ velocity and density) and rotation 2070. Everything
# goes into a new directory out/demo-<rotation>-<date and time> (or
# $DEMO_DIR, which must not exist yet): data/ the synthetic files and the
# truth, run/ the products of the reconstruction and its log, pictures/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
answers=${1:-$root/examples/demo/demo_insitu.txt}
rotation=${2:-2070}
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" build --target scintomo --target scintomo_synth >/dev/null
# Debian's python3 carries numpy and matplotlib.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3

out=${DEMO_DIR:-$root/out/demo-$rotation-$(date +%Y%m%d-%H%M%S)}
if [ -e "$out" ]; then
  echo "demo: $out exists already; choose another DEMO_DIR" >&2
  exit 2
fi
mkdir -p "$out/run"

echo "== Synthetic observations of rotation $rotation"
"$root/build/scintomo_synth" out="$out/data" rotation="$rotation" seed=1 | grep -v '^%MAP_TZERO'

echo "== Reconstruction with $(basename "$answers") (log: $out/run/scintomo.log)"
# The rotation line of the answer file follows the Carrington rotation question.
sed "/^2070$/s//$rotation/" "$answers" > "$out/run/answers.txt"
status=0
(cd "$out/run" && DAT="$out/data" "$root/build/scintomo" swace="$out/data/insitu/swace_????.hravg" \
   < answers.txt > scintomo.log 2>&1) || status=$?
echo "scintomo ended with exit status $status"
grep -E "convergence =|good .*(velocities|densities|lines of sight)" "$out/run/scintomo.log" | tail -4 || true

echo "== Scores at Earth against the truth"
series=$(find "$out/run" -maxdepth 1 -name 'E[a3]_*' ! -name '*.csv' ! -name '*.part' | sort)
if [ -n "$series" ]; then
  # shellcheck disable=SC2086
  "$py" "$root/tools/score_earth.py" "$out/data/truth/earth.txt" $series
else
  echo "no Earth time series was written"
fi

echo "== Pictures"
"$py" "$root/tools/demo_pictures.py" "$out/data" "$out/run" "$out/pictures"
echo "The demonstration is in $out"
