#!/usr/bin/env bash
# Builds the libFuzzer programs (fuzz preset: clang, ASan and UBSan) and runs each for a bounded
# time on its corpus in fuzz/corpus/. Any crash, hang, leak or undefined behaviour fails, and
# the input that caused it is kept under build/fuzz/findings/.
#   FUZZ_SECONDS   time per target (default 45)
#   FUZZ_TARGETS   targets to run (default: all that were built)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-45}"
cmake --preset fuzz
# Only the fuzz programs (named in fuzz/CMakeLists.txt): the other presets build and run the
# tests and the game.
targets=$(sed -n 's/^set(HAULWAY_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)
cmake --build --preset fuzz ${FUZZ_BUILD_JOBS:+-j "$FUZZ_BUILD_JOBS"} --target $(printf 'fuzz_%s ' $targets)

findings=build/fuzz/findings
mkdir -p "$findings"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
status=0
for program in build/fuzz/fuzz/fuzz_*; do
  name="${program##*/fuzz_}"
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  # New inputs the fuzzer finds go to a scratch folder; the seed corpus is only read.
  scratch="$(mktemp -d)"
  echo "fuzz: $name for $seconds s"
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$scratch" "fuzz/corpus/$name" > "$findings/$name.log" 2>&1; then
    echo "fuzz: $name found a fault; the input is in $findings/, the log in $findings/$name.log"
    tail -n 40 "$findings/$name.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$findings/$name.log" | sed "s/^/fuzz: $name: /" || true
  fi
  rm -rf "$scratch"
done
exit "$status"
