#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer (address and
# undefined-behaviour sanitizers) in build-fuzz/ and runs them one after the
# other, at the lowest priority, each starting from its corpus in
# tests/fuzz/corpus/<target>/. Inputs that reach new code go to
# build-fuzz/corpus/<target>/, crashes to build-fuzz/findings/. Each target's
# line of figures (inputs run, inputs per second) is printed at its end.
#
# Usage: tools/fuzz.sh [-r runs] [-t seconds] [-m] [target...]
#   -r runs     inputs per target (default 1000000)
#   -t seconds  time limit per target (default none: the runs decide)
#   -m          then merge what each target found into its corpus in
#               tests/fuzz/corpus (only the inputs that add coverage), which
#               CTest replays
# With no target named, every tests/fuzz/fuzz_*.cpp is run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=1000000
seconds=0
merge=0
while getopts "r:t:m" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    t) seconds=$OPTARG ;;
    m) merge=1 ;;
    *) echo "usage: $0 [-r runs] [-t seconds] [-m] [target...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# clang and its runtime libraries (libFuzzer, the sanitizers) besides the
# project's own packages.
bash "$root/tools/install-deps.sh"
packages=(clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" </dev/null
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSCINTOMO_FUZZ=ON -DSCINTOMO_BENCH=OFF "${launcher[@]}" >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$root"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$root/build-fuzz" -j 2 --target "${targets[@]}"
mkdir -p "$root/build-fuzz/findings"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$root/build-fuzz/corpus/$t"
  log="$root/build-fuzz/findings/$t.log"
  limit=()
  ((seconds > 0)) && limit=(-max_total_time="$seconds")
  echo "== $t ($runs inputs)"
  # The longest input is libFuzzer's choice: the longest in the corpus, at
  # least 4 KiB (a whole map where the corpus holds one).
  (cd "$root/build-fuzz/findings" &&
    OMP_NUM_THREADS=1 nice -n 19 "$root/build-fuzz/$t" -runs="$runs" "${limit[@]}" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      "$root/build-fuzz/corpus/$t" "$root/tests/fuzz/corpus/$t") >"$log" 2>&1 || status=1
  grep -E "ERROR|SUMMARY|Test unit written|the run was ended" "$log" || true
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "$t: ${executed:-?} inputs run, ${per_second:-?} inputs/s"
  if ((merge)); then
    (cd "$root/build-fuzz/findings" &&
      OMP_NUM_THREADS=1 nice -n 19 "$root/build-fuzz/$t" -merge=1 \
        "$root/tests/fuzz/corpus/$t" "$root/build-fuzz/corpus/$t") >>"$log" 2>&1 || status=1
    echo "$t: $(find "$root/tests/fuzz/corpus/$t" -type f | wc -l) inputs in tests/fuzz/corpus/$t"
  fi
done
exit $status
