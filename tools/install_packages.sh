#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when one is missing.
set -euo pipefail

packages=(
    make g++ cmake libgtest-dev          # host build and unit tests
    g++-mips-linux-gnu binutils-mips-linux-gnu  # target build
    liblzma-dev xz-utils                 # payload tool, reference decoder
    libunicorn-dev                       # board emulator
    clang libclang-rt-14-dev             # fuzzing with sanitizers
    valgrind                             # instruction counts in the benchmark
    python3                              # end-to-end scenarios
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
    echo "install_packages.sh: run as root to install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
