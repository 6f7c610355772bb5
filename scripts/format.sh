#!/usr/bin/env bash
# Formats our C++ sources (src, tests, bench, fuzz, tools) with .clang-format.
#   scripts/format.sh            rewrite the files that are not formatted
#   scripts/format.sh --check    change nothing; list the files that would change, exit 1 if any
#   ... [FILE...]                only these files instead of the whole tree
# One clang-format version for everyone: another version lays some lines out differently, so a
# tree formatted on one machine would fail the check on another. scripts/setup.sh installs it.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format="${CLANG_FORMAT:-clang-format-14}"
jobs="${FORMAT_JOBS:-3}"

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

if ! command -v "$clang_format" > /dev/null; then
  echo "format: $clang_format not found (bash scripts/setup.sh installs it)" >&2
  exit 2
fi

if (($#)); then
  files=("$@")
else
  # Tracked and new files alike, so a file not yet added is checked too; deleted ones are skipped.
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- src tests bench fuzz tools |
    grep -E '\.(cpp|cc|h|hpp)$' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
fi
if ((${#files[@]} == 0)); then
  echo "format: no C++ files found" >&2
  exit 2
fi

# Prints the name of each given file whose formatted text differs from what is on disk.
unformatted() {
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 16 sh -c '
    for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$clang_format" | sort
}

mapfile -t changed < <(unformatted)
if ((check)); then
  if ((${#changed[@]})); then
    echo "format: ${#changed[@]} of ${#files[@]} files are not formatted (bash scripts/format.sh formats them):" >&2
    printf '  %s\n' "${changed[@]}" >&2
    exit 1
  fi
  n=${#files[@]}
  echo "format: $n file$([ "$n" -eq 1 ] || echo s) checked, all formatted"
  exit 0
fi

if ((${#changed[@]})); then
  printf '%s\0' "${changed[@]}" | xargs -0 -P "$jobs" -n 16 "$clang_format" --style=file -i
fi
echo "format: ${#changed[@]} of ${#files[@]} files reformatted"
