#!/usr/bin/env python3
"""Lists which folders under src/ include headers of which other folders (what src/CMakeLists.txt must link)."""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/', re.M)


def main() -> int:
    src = pathlib.Path(__file__).resolve().parent.parent / 'src'
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        used: dict[str, int] = {}
        for f in (src / folder).rglob('*'):
            if f.suffix not in ('.cpp', '.h'):
                continue
            for other in INCLUDE.findall(f.read_text()):
                if other != folder and other in folders:
                    used[other] = used.get(other, 0) + 1
        listed = ', '.join(f'{name} ({count})' for name, count in sorted(used.items()))
        print(f'{folder} -> {listed or "nothing"}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
