#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer (address and
# undefined-behaviour sanitizers) in build-fuzz/, and runs each for the given
# number of seconds (default 60), starting from its seed corpus. New inputs
# go to build-fuzz/corpus/<target>/, crashes to build-fuzz/findings/.
# Usage: tools/fuzz.sh [seconds] [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
command -v clang++ >/dev/null || { echo "clang++ not found: the fuzz targets need clang's libFuzzer" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSCINTOMO_FUZZ=ON -DSCINTOMO_BENCH=OFF >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$root"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$root/build-fuzz" -j 2 --target "${targets[@]}"
mkdir -p "$root/build-fuzz/findings"
for t in "${targets[@]}"; do
  mkdir -p "$root/build-fuzz/corpus/$t"
  echo "== $t ($seconds s)"
  (cd "$root/build-fuzz/findings" &&
    OMP_NUM_THREADS=1 "$root/build-fuzz/$t" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
      -rss_limit_mb=3072 -print_final_stats=1 "$root/build-fuzz/corpus/$t" "$root/tests/fuzz/corpus/$t" 2>&1 |
    grep -E "^stat::number_of_executed_units|^stat::new_units_added|ERROR|SUMMARY|crash-|Test unit written" || true)
done
