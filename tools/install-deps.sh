#!/usr/bin/env bash
# Installs the Debian packages that scintomo needs to build and test.
# Runs apt-get only when a package is missing, so repeated runs are quick.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev googletest zlib1g-dev libcfitsio-dev
          libnetcdf-dev netcdf-bin
          python3 python3-numpy python3-matplotlib python3-pytest
          python3-pandas python3-yaml snakemake python3-xarray python3-netcdf4)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq "${missing[@]}" </dev/null
fi
