#!/usr/bin/env bash
# Runs an ensemble of reconstructions end to end through the campaign
# workflow: installs what it needs, builds the program and the generator,
# makes the synthetic data, the member copies of the observations, the
# deterministic and member runs (side by side on this machine, or through
# Slurm with --profile profiles/slurm), the statistics, the pictures and the
# calibration against the truth.
#
#   bash tools/ensemble.sh [config/ensemble.yaml] [snakemake options ...]
#
# Defaults: config/ensemble.yaml and --cores $(nproc); --config members=10
# changes the number of members. The ensemble lives in
# <output>/<ensemble>/ of the configuration (out/ensembles/<ensemble>/):
# runs/ one directory per run, results/<configuration>/<data set>/<case>/
# with statistics/, pictures/ and calibration.txt, and summary.txt. When runs
# fail they are listed with their logs, the statistics are made of the
# members that completed, and the exit status is 1; start it again to make
# what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-$root/config/ensemble.yaml}
shift || true
# The same workflow as the campaigns, with the same handling of failed runs.
status=0
bash "$root/tools/campaign.sh" "$config" "$@" || status=$?
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
dir=$("$py" -c 'import sys; sys.path.insert(0, sys.argv[1] + "/python")
from scintomo import ensemble_runs as ens
print(ens.load(sys.argv[2], sys.argv[1])["directory"])' "$root" "$config")
echo "The ensemble is in $dir: statistics in results/*/*/*/statistics, pictures in results/*/*/*/pictures," \
     "the calibration in summary.txt"
exit "$status"
