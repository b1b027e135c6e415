#!/usr/bin/python3
"""Finds closures that copy what they capture made inside a co_await expression.

GCC 12 destroys such a closure (like any aggregate made there) twice, so a shared pointer it
holds is released one time too many: name the closure first and move it in instead.

check_awaited_closures.py ROOT            checks the C++ files under ROOT (git's list)
check_awaited_closures.py --self-test DIR passes when DIR/Flagged.cpp is flagged on exactly the
                                          lines marked "flagged" and DIR/Kept.cpp on none
"""
import os
import re
import subprocess
import sys

INTRODUCER = re.compile(r'\[([^\[\]]*)\]\s*(\([^()]*\))?\s*(mutable\s*)?(->\s*[\w:<>,\s*&]+?\s*)?\{')


def copies(captures):
    """True when a capture list holds something by value (a closure with a destructor to run)."""
    for capture in (c.strip() for c in captures.split(',')):
        if capture and capture != 'this' and not capture.startswith('&'):
            return True
    return False


def expression_end(text, start):
    depth = 0
    for i in range(start, len(text)):
        c = text[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth < 0:
                return i
        elif c == ';' and depth == 0:
            return i
    return len(text)


def without_comments_and_strings(text):
    """The text with comments and string literals blanked out, lines kept where they were."""
    blank = lambda m: re.sub(r'[^\n]', ' ', m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text, flags=re.S)


def flagged_lines(text):
    text = without_comments_and_strings(text)
    lines = set()
    for found in re.finditer(r'\bco_await\b', text):
        end = expression_end(text, found.end())
        expression = text[found.end():end]
        for closure in INTRODUCER.finditer(expression):
            if copies(closure.group(1)):
                lines.add(text.count('\n', 0, found.end() + closure.start()) + 1)
    return lines


def check_tree(root):
    listed = subprocess.run(['git', '-C', root, 'ls-files', '*.cpp', '*.h'], capture_output=True, text=True,
                            check=True).stdout.split()
    failures = []
    for name in listed:
        if name.startswith('tests/fixtures/'):
            continue
        with open(os.path.join(root, name), encoding='utf-8', errors='replace') as source:
            for line in sorted(flagged_lines(source.read())):
                failures.append(f'{name}:{line}: a closure that copies its captures is made inside co_await; '
                                'name it and move it in')
    print('\n'.join(failures) if failures else 'no closure that copies its captures is made inside co_await')
    return 1 if failures else 0


def self_test(folder):
    failed = False
    with open(os.path.join(folder, 'Flagged.cpp'), encoding='utf-8') as source:
        text = source.read()
    marked = {n for n, line in enumerate(text.splitlines(), 1) if '// flagged' in line}
    found = flagged_lines(text)
    if found != marked:
        failed = True
        print(f'Flagged.cpp: flagged lines {sorted(found)}, expected {sorted(marked)}')
    with open(os.path.join(folder, 'Kept.cpp'), encoding='utf-8') as source:
        kept = flagged_lines(source.read())
    if kept:
        failed = True
        print(f'Kept.cpp: flagged lines {sorted(kept)}, expected none')
    if not failed:
        print('the marked closures are flagged, the kept ones are not')
    return 1 if failed else 0


if __name__ == '__main__':
    if sys.argv[1:2] == ['--self-test'] and len(sys.argv) == 3:
        sys.exit(self_test(sys.argv[2]))
    if len(sys.argv) == 2:
        sys.exit(check_tree(sys.argv[1]))
    sys.exit(__doc__)
