#!/usr/bin/env bash
# Size and write time of the netCDF volume series beside the text volumes, on
# a default run with high-resolution volumes (examples/nagoya_velocity_gLevel.txt
# with "yes" to "Output 3D high resolution files?" at the default heights).
#
#   bash bench/netcdf_products.sh [BUILD_DIR] [WORK_DIR]
#
# The run is made twice in new directories under WORK_DIR (default a fresh
# directory in /tmp), without and with the word netcdf=yes; one pass instead
# of nineteen, since the passes do not change what the products cost. It
# prints the processor time (user + sys) of both runs, whose difference is the
# cost of the netCDF and CSV files, the time each series spent in the netCDF
# library (the run's own "written" lines), the sizes of the text and netCDF series,
# the time the converter takes for the same series from the text, and
# `ncdump -h` of the high-resolution series. Needs some 20 GB of disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=${2:-$(mktemp -d /tmp/scintomo_netcdf_bench.XXXXXX)}
mkdir -p "$work/text" "$work/netcdf" "$work/convert"
# Answer 2: passes; answer 69: high-resolution volumes, then their two
# heights and the two error-limit questions take their defaults.
sed -e '2s/.*/0/' -e '69s/.*/yes\n\n\n\n/' "$root/examples/nagoya_velocity_gLevel.txt" > "$work/answers.txt"
export DAT="$root/examples/data" OMP_NUM_THREADS=${OMP_NUM_THREADS:-2}
cpu() { awk '/User time/ {u=$4} /System time/ {s=$4} END {printf "%.1f", u + s}' "$1"; }
for mode in text netcdf; do
  words=()
  [ "$mode" = netcdf ] && words=(netcdf=yes)
  (cd "$work/$mode" && /usr/bin/time -v "$build/scintomo" "${words[@]}" < ../answers.txt > run.log 2> time.txt) || true
  echo "$mode run: $(cpu "$work/$mode/time.txt") s processor time, exit line: $(tail -1 "$work/$mode/run.log")"
done
size() { du -cb "$@" 2>/dev/null | tail -1 | cut -f1; }
cd "$work/netcdf"
for prefix in nv3h er1_ er2_; do
  text=$(ls | grep -E "^${prefix}[0-9]{4}\.[0-9]{4}(_[0-9]+)*$" || true)
  [ -n "$text" ] || continue
  nc=$(ls "$prefix"*.nc)
  n=$(echo "$text" | wc -l)
  # shellcheck disable=SC2086
  echo "$prefix: $n volumes, text $(size $text) bytes, netCDF $(size $nc) bytes"
done
echo "== the run's own account of its netCDF series (time spent in the netCDF library)"
grep -A1 "NetcdfSeries-I-written" run.log || true
mkdir -p "$work/convert/in"
ln "$work/text/"nv3h* "$work/convert/in/" 2>/dev/null || cp "$work/text/"nv3h* "$work/convert/in/"
/usr/bin/time -v /usr/bin/python3 "$root/tools/convert_products.py" "$work/convert/in" "$work/convert" \
  > /dev/null 2> "$work/convert/time.txt" || true
echo "converter, nv3h series from the text: $(cpu "$work/convert/time.txt") s processor time"
echo "== ncdump -h $(ls nv3h*.nc)"
ncdump -h nv3h*.nc
echo "Products in $work (remove them when done)"
