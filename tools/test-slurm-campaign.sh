#!/usr/bin/env bash
# Runs a small synthetic campaign (one wind, two forecast days, four passes,
# IPS + in-situ) and a small ensemble of forecasts on the same wind (two
# members) through Slurm on a single-node Slurm started on this machine
# (tools/slurm-local.sh), checks that every job went through sbatch and that
# the scores and the ensemble's statistics were made, and stops Slurm again.
# Exit status 0 only when all of that happened.
#
#   bash tools/test-slurm-campaign.sh [output directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$(mktemp -d /tmp/scintomo-slurm-campaign.XXXXXX)}
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" build -DSCINTOMO_TESTS=OFF -DSCINTOMO_BENCH=OFF >/dev/null

export SLURM_CONF
SLURM_CONF=$(bash "$root/tools/slurm-local.sh" conf)
# Stop Slurm at the end only when this test started it.
if ! { [ -f "$SLURM_CONF" ] && sinfo -h >/dev/null 2>&1; }; then
  bash "$root/tools/slurm-local.sh" start
  trap 'bash "$root/tools/slurm-local.sh" stop' EXIT
fi

campaign=slurm-test
mkdir -p "$out"
# The CI campaign, smaller: two forecast days, IPS + in-situ only.
sed -e "s|^campaign: .*|campaign: $campaign|" -e "s|^output: .*|output: $out|" \
    -e 's|days_from_rotation_start: .*|days_from_rotation_start: [20, 21, 1]|' \
    -e '/^  ips-only:/d' "$root/config/ci.yaml" > "$out/$campaign.yaml"
snakemake -s "$root/workflow/Snakefile" --configfile "$out/$campaign.yaml" --profile "$root/profiles/slurm"

dir=$out/$campaign
fail() { echo "test-slurm-campaign: FAILED: $*" >&2; exit 1; }
[ -s "$dir/scores/lead_time.csv" ] || fail "no scores in $dir/scores"
[ -s "$dir/scores/lead_time_mae.png" ] || fail "no picture in $dir/scores"
runs=$(find "$dir/runs" -name complete | wc -l)
[ "$runs" -eq 2 ] || fail "$runs runs complete, expected 2"
# One Slurm job log per job that is not local: the generator, two runs, the scores.
jobs=$(find "$dir/slurm" -name '*.out' | wc -l)
[ "$jobs" -eq 4 ] || fail "$jobs Slurm job logs in $dir/slurm, expected 4"
grep -l "program successfully completed" "$dir"/runs/*/*/*/scintomo.log >/dev/null || fail "no complete run log"
echo "test-slurm-campaign: passed: 4 Slurm jobs, 2 runs and the scores in $dir"

# An ensemble of the first forecast day on the campaign's wind: the
# deterministic run and two members, four passes each.
ensemble=slurm-ensemble
cat > "$out/$ensemble.yaml" <<EOF
ensemble: $ensemble
output: $out
program: build/scintomo
threads_per_run: 1
nice: 0
members: 2
datasets:
  cr2070-s1: {dir: "$dir/data/cr2070-s1", rotation: 2070}
data:
  DAT: "{data}"
  words: ["swace={data}/insitu/swace_????.hravg"]
  reference: "{data}/truth/earth.txt"
  reference_format: truth
forecasts:
  days_from_rotation_start: [20, 20, 1]
configurations:
  ips+insitu: {answers: config/answers/forecast_insitu.txt}
common_settings: {"Number of iterations?": 4}
answer_ranges: {"Velocity spatial filter?": [12, 16]}
inputs:
  - {kind: nagoya, files: "nagoya/daily/nagoya.????"}
  - {kind: ooty, files: "ooty/daily/ooty.????"}
  - {kind: ace_l2, files: "insitu/swace_????.hravg"}
EOF
snakemake -s "$root/workflow/Snakefile" --configfile "$out/$ensemble.yaml" --profile "$root/profiles/slurm"
ens=$out/$ensemble
grep -q "2 of 2 members completed" "$ens/summary.txt" || fail "no statistics of 2 members in $ens/summary.txt"
ls "$ens"/results/*/*/*/pictures/earth_bands_Ea_*.png >/dev/null 2>&1 || fail "no band picture in $ens/results"
# The member copies (2), the runs (3) and the statistics went through Slurm.
jobs=$(find "$ens/slurm" -name '*.out' | wc -l)
[ "$jobs" -eq 6 ] || fail "$jobs Slurm job logs in $ens/slurm, expected 6"
echo "test-slurm-campaign: passed: the ensemble's 6 Slurm jobs, 3 runs and its statistics in $ens"
