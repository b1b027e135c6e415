#!/usr/bin/python3
"""Fails when a QML file of the given folders writes a colour as a hex text.

theme_colours.py ROOT FOLDER...   prints every "#RRGGBB"-like text in the QML files below each
                                  ROOT/FOLDER and exits 1 when there is any. Colours come from
                                  the theme's roles (ui/components/Theme.h), light and dark.
"""
import os
import re
import sys

HEX = re.compile(r'''["']#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})["']''')


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    root = argv[1]
    found = []
    for folder in argv[2:]:
        for here, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith('.qml'):
                    continue
                path = os.path.join(here, name)
                with open(path, encoding='utf-8') as f:
                    for number, line in enumerate(f, 1):
                        for match in HEX.finditer(line):
                            found.append(f'{os.path.relpath(path, root)}:{number}: {match.group(0)}')
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} colour(s) written as hex text; give them a theme role')
        return 1
    print('every colour comes from the theme')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
