#!/usr/bin/env python3
"""Rewrites the tests' component chains into test::require<T>(...), which fails the test naming
the object's path instead of going through a null pointer. For each `X.getComponent<T>()` or
`X->getComponent<T>()` that is dereferenced at once (`*` before it or `->` after it):

  *E.find(P)->getComponent<T>()     -> test::require<T>(E, P)        (E->find: *E)
  E.find(P)->getComponent<T>()->m   -> test::require<T>(E, P).m
  *X.getComponent<T>()              -> test::require<T>(X)           (X->: *X)
  X.getComponent<T>()->m            -> test::require<T>(X).m

Usage: python3 tools/require_chains.py FILE...   (e.g. $(git ls-files 'tests/*.cpp' 'tests/*.h'))
A file that gains a require gets the support header's include. A look-up whose answer may be
null on purpose is never written as a chain, so it is left as it is.
"""
import re, sys

call = re.compile(r'(\.|->)getComponent<([\w:]+(?:<[^<>]*>)?)>\(\)')
IDCH = set('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_')

def expr_start(s, end):
    """Start of the postfix expression that ends at s[end] (exclusive): names, calls, members."""
    i = end
    while i > 0:
        c = s[i - 1]
        if c in IDCH or c == ':' :
            i -= 1
        elif c == '.':
            i -= 1
        elif c == '>' and i >= 2 and s[i - 2] == '-':
            i -= 2
        elif c == ')' or c == ']':
            # back over a balanced group
            close, open_ = c, '(' if c == ')' else '['
            depth, j = 0, i - 1
            in_str = False
            while j >= 0:
                ch = s[j]
                if ch == '"' and (j == 0 or s[j - 1] != '\\'):
                    in_str = not in_str
                elif not in_str:
                    if ch == close:
                        depth += 1
                    elif ch == open_:
                        depth -= 1
                        if depth == 0:
                            break
                j -= 1
            if j < 0:
                return None
            i = j
        else:
            break
    return i

find_call = re.compile(r'^(.*?)(\.|->)find\((.*)\)$', re.S)

def convert(text):
    n = 0
    out, pos = [], 0
    for m in call.finditer(text):
        if m.start() < pos:
            continue
        start = expr_start(text, m.start())
        if start is None or start == m.start():
            continue
        expr = text[start:m.start()]
        if '\n' in expr or expr.startswith(('this', 'test::require')) or expr[0] in '.-:':
            continue
        j = start - 1
        while j >= 0 and text[j] in ' \t':
            j -= 1
        star = j >= 0 and text[j] == '*' and (j == 0 or text[j - 1] in ' \t(,{=!&|?:' or text[j-1] == '\n')
        # `a * b.getComponent` multiplication is not expected in these tests
        member = text.startswith('->', m.end())
        if star == member:
            continue
        T = m.group(2)
        f = find_call.match(expr)
        if f:
            # the find's own parentheses must close at the end of the expression
            open_at = len(f.group(1)) + len(f.group(2)) + len('find(')
            depth, k = 1, open_at
            while k < len(expr) and depth:
                depth += {'(': 1, ')': -1}.get(expr[k], 0)
                k += 1
            if k != len(expr):
                f = None
        # an engine look-up by path: only when the object part is a plain name
        if f and re.fullmatch(r'[\w.>\-()]*', f.group(1)) and '(' not in f.group(1).replace('()', '') \
                and m.group(1) == '->' and f.group(1):
            eng = ('*' + f.group(1)) if f.group(2) == '->' else f.group(1)
            new = f'test::require<{T}>({eng}, {f.group(3)})'
        else:
            obj = ('*' + expr) if m.group(1) == '->' else expr
            new = f'test::require<{T}>({obj})'
        begin = j if star else start
        out.append(text[pos:begin])
        out.append(new + ('.' if member else ''))
        pos = m.end() + (2 if member else 0)
        n += 1
    out.append(text[pos:])
    return ''.join(out), n

include = '#include "support/TestSupport.h"'
total = 0
for path in sys.argv[1:]:
    src = open(path).read()
    new, n = convert(src)
    if not n:
        continue
    if include not in new:
        lines = new.split('\n')
        idx = max(i for i, l in enumerate(lines) if l.startswith('#include'))
        lines.insert(idx + 1, include)
        new = '\n'.join(lines)
    open(path, 'w').write(new)
    print(f'{path}: {n}')
    total += n
print(f'total {total}', file=sys.stderr)
