#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the example need.
# Idempotent, and silent when everything is already there.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build make flex bison perl m4
  libgtest-dev libbenchmark-dev libxerces-c-dev xsdcxx
  # real tools that check generated output
  iverilog verilator ghdl yosys libsystemc-dev libxml2-utils
  # fuzzing: clang and its libFuzzer runtime
  clang
  libclang-rt-14-dev
  # the documentation's example checker
  python3
  # wall time and peak memory in the benchmark scripts
  time
  # building a program against the installed library
  pkg-config
  # llvm-mc: reference encodings for the assembler's risc5 words
  llvm
  # mips-linux-gnu-as: the assembler benchmark's reference
  binutils-mips-linux-gnu
  # mkfs.ext4 and mount -o loop: a file system without birth times for the change-note tests
  e2fsprogs mount
  # mkfs.btrfs: a file system whose log syncs each file and folder on its own, for the power-cut
  # tests of the change notes
  btrfs-progs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
