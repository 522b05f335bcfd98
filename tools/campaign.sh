#!/usr/bin/env bash
# Runs a campaign of many runs end to end: installs what it needs, builds the
# program and the generator, makes the synthetic data, every run (side by
# side on this machine, or through Slurm with --profile profiles/slurm), and
# the scores by lead time with their picture.
#
#   bash tools/campaign.sh [config/campaign.yaml] [snakemake options ...]
#
# Defaults: config/campaign.yaml and --cores $(nproc). The campaign lives in
# <output>/<campaign>/ of the configuration (out/campaigns/<campaign>/):
# runs/ one directory per run, scores/lead_time.csv, lead_time.txt and
# lead_time_mae.png. When runs fail they are listed with their logs, the
# others are scored anyway, and the exit status is 1; start it again to make
# what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-$root/config/campaign.yaml}
shift || true
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" build -DSCINTOMO_TESTS=OFF -DSCINTOMO_BENCH=OFF >/dev/null

options=("$@")
# Cores for this machine unless the options say otherwise (a profile or --cores).
if ! printf '%s\n' "${options[@]}" | grep -qE '^(--cores|-c|--jobs|-j|--profile)'; then
  options+=(--cores "$(nproc)")
fi
snake=(snakemake -s "$root/workflow/Snakefile" --configfile "$config" --keep-going)
status=0
"${snake[@]}" "${options[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "campaign: some jobs failed (their logs are named above); scoring the runs that completed" >&2
  "${snake[@]}" "${options[@]}" --config score_completed_only=true || true
  exit 1
fi
