#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Haulway needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libsqlite3-dev sqlite3 libfmt-dev libcli11-dev
  libbullet-dev libstb-dev libcpp-httplib-dev
  libsdl2-dev libgl-dev libepoxy-dev libgl1-mesa-dri libtomlplusplus-dev fonts-dejavu-core
  sox espeak-ng xvfb xauth python3
  clang-14 libfuzzer-14-dev libclang-rt-14-dev lld
  clang-format-14 clang-tidy-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
