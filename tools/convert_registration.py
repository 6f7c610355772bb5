#!/usr/bin/env python3
"""Rewrites registration entries that repeat the member's name, .field("x", &C::x), as .field(HW_MEMBER(C::x))."""

import argparse
import pathlib
import re
import sys

# .field("name", &Some::Class::name) or .op(...), also split over lines; an entry whose
# name differs from its member, or that passes a cast or a wrapper, stays as it is.
ENTRY = re.compile(
    r'\.(?P<kind>field|op)\((?P<lead>\s*)"(?P<name>\w+)",\s*&(?P<owner>(?:\w+::)*\w+)::(?P=name)'
    r'(?P<tail>\s*)\)'
)


def convert(text: str) -> tuple[str, int]:
    def repl(m: re.Match) -> str:
        return (f'.{m["kind"]}({m["lead"]}HW_MEMBER({m["owner"]}::{m["name"]})'
                f'{m["tail"]})')

    return ENTRY.subn(repl, text)


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('paths', nargs='*', type=pathlib.Path,
                        help='files or folders to rewrite (default: src/)')
    parser.add_argument('--check', action='store_true',
                        help='change nothing; exit 1 if an entry is left to convert')
    args = parser.parse_args()

    files: list[pathlib.Path] = []
    for p in args.paths or [root / 'src']:
        if p.is_dir():
            files += sorted(f for f in p.rglob('*') if f.suffix in ('.cpp', '.h'))
        else:
            files.append(p)

    total = 0
    for f in files:
        text = f.read_text()
        new, count = convert(text)
        if not count:
            continue
        total += count
        print(f'{f.relative_to(root) if f.is_relative_to(root) else f}: {count}')
        if not args.check:
            f.write_text(new)
    print(f'{total} entries {"left to convert" if args.check else "converted"}')
    return 1 if args.check and total else 0


if __name__ == '__main__':
    sys.exit(main())
