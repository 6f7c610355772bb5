#!/usr/bin/env bash
# Installs what is needed, builds the release preset and starts the game: in a window when a
# display is there, otherwise the headless demo (the autoplay bot plays story level 1, prints
# its summary and leaves screenshots of its run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release -j 3 --target haulway
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/haulway play "$@"   # from build index 0: splash, menus, then the level
fi
shots="build/autoplay-shots"
echo "play.sh: no display here, so the headless demo runs; its screenshots go to $shots/"
exec ./build/release/haulway autoplay --level 0 --screenshots "$shots" "$@"
