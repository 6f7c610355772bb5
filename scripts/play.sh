#!/usr/bin/env bash
# Installs what is needed, builds the release preset and runs the game's main job: the
# autoplay bot plays story level 1 headless and prints its summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --target haulway
exec ./build/release/haulway autoplay --level 0 "$@"
