#!/usr/bin/env bash
# Installs what is needed, builds with the given preset (default: debug) and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
bash scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
