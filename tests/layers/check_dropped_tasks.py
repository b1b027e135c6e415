#!/usr/bin/python3
"""Checks that the build refuses a dropped task.

check_dropped_tasks.py COMPILER HEADER FIXTURES INCLUDE_DIRS
  compiles FIXTURES/Dropped.cpp and FIXTURES/Kept.cpp with -include HEADER and -Werror, as
  every target of ours is compiled (INCLUDE_DIRS joined by '|'). Passes when the compiler
  refuses exactly the lines of Dropped.cpp marked "dropped", and Kept.cpp compiles.
"""
import os
import re
import subprocess
import sys


def compile_file(compiler, header, includes, path):
    command = [compiler, '-std=c++20', '-fsyntax-only', '-fPIC', '-Wall', '-Wextra', '-Werror',
               '-include', header] + ['-isystem' + d for d in includes] + [path]
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stderr


def main():
    compiler, header, fixtures, joined = sys.argv[1:5]
    # The compiler's own folders stay its own: as -isystem they would hide the C library's
    # headers from libstdc++'s #include_next.
    includes = [d for d in joined.split('|') if d and d not in ('/usr/include', '/usr/local/include')]
    failed = False

    dropped = os.path.join(fixtures, 'Dropped.cpp')
    with open(dropped, encoding='utf-8') as source:
        marked = {n for n, line in enumerate(source, 1) if '// dropped' in line}
    code, errors = compile_file(compiler, header, includes, dropped)
    refused = {int(m.group(1)) for m in re.finditer(r'Dropped\.cpp:(\d+):\d+: error: ignoring returned value of type .QCoro::Task', errors)}
    if code == 0 or refused != marked:
        failed = True
        print('dropped tasks refused on lines %s, expected %s' % (sorted(refused), sorted(marked)))
        print(errors)

    code, errors = compile_file(compiler, header, includes, os.path.join(fixtures, 'Kept.cpp'))
    if code != 0:
        failed = True
        print('kept tasks were refused:')
        print(errors)

    if not failed:
        print('every dropped task is refused, every kept one compiles')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
