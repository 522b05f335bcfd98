#!/usr/bin/env bash
# Runs a small synthetic campaign (one wind, two forecast days, four passes,
# IPS + in-situ) through Slurm on a single-node Slurm started on this machine
# (tools/slurm-local.sh), checks that every job went through sbatch and that
# the scores were made, and stops Slurm again. Exit status 0 only when all of
# that happened.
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
