#!/usr/bin/python3
"""Fails when an include crosses the layer table (docs/layers.md).

check_layers.py ROOT TABLE            prints every crossing and every source file the table
                                      does not place, and exits 1 when there is any.
check_layers.py --self-test FIXTURE   checks the check on tests/fixtures/layers.
check_layers.py --expect TREE TABLE   checks TABLE on TREE and compares what it reports with
                                      TREE/expected.txt (one report a line).
"""
import os
import re
import sys

SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc', '.inc')
# Folders that hold no layer's code.
OUTSIDE = {'.git', '.ci', 'build', 'cmake', 'docs', 'resources', 'scripts'}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
INCLUDE_ROOTS = ('sonavra_ios', '')


def read_table(path):
    """{layer: (folders, includes)} from the table's rows."""
    layers = {}
    with open(path, encoding='utf-8') as table:
        for line in table:
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            if len(cells) != 3 or not cells[0].startswith('`'):
                continue
            names = [re.findall(r'`([^`]+)`', c) for c in cells]
            layers[names[0][0]] = (names[1], names[2])
    return layers


def allowed(layers):
    """Each layer with every layer it may include, its own and the ones below it. A name in
    brackets, `[name]`, lets the layer include that layer's own headers but not the ones that
    layer may include in turn (a screen may read the state layer, not what stands behind it)."""
    closure = {}
    direct = {}

    def reach(name, path=()):
        if name in closure:
            return closure[name]
        if name in path:
            raise SystemExit('layer table has a cycle: ' + ' -> '.join(path + (name,)))
        if name not in layers:
            raise SystemExit('layer table names an unknown layer: ' + name)
        folders, below = layers[name]
        if '*' in below:
            found = set(layers)
        else:
            found = {name}
            for other in below:
                if other.startswith('[') and other.endswith(']'):
                    own = other[1:-1]
                    reach(own, path + (name,))
                    found.add(own)
                else:
                    found |= reach(other, path + (name,))
        closure[name] = found
        return found

    for name in layers:
        reach(name)
    return closure


def layer_of(relative, folders):
    best = None
    for folder, name in folders.items():
        if relative == folder or relative.startswith(folder + '/'):
            if best is None or len(folder) > len(best[0]):
                best = (folder, name)
    return best[1] if best else None


def resolve(root, including, kind, target):
    here = os.path.dirname(os.path.join(root, including))
    candidates = [os.path.join(here, target)] if kind == '"' else []
    candidates += [os.path.join(root, base, target) for base in INCLUDE_ROOTS]
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.relpath(os.path.realpath(candidate), os.path.realpath(root))
    return None


def sources(root):
    for top in sorted(os.listdir(root)):
        if top in OUTSIDE or top.startswith('build') or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def check(root, table):
    layers = read_table(table)
    reach = allowed(layers)
    folders = {folder: name for name, (fs, _) in layers.items() for folder in fs}
    problems = []
    for relative in sources(root):
        layer = layer_of(relative, folders)
        if layer is None:
            problems.append(f'{relative}: no layer in the table holds this folder')
            continue
        with open(os.path.join(root, relative), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for kind, target in INCLUDE.findall(text):
            included = resolve(root, relative, kind, target)
            if included is None:
                continue  # a library's or a generated header
            other = layer_of(included, folders)
            if other is not None and other not in reach[layer]:
                problems.append(f'{relative}: {layer} includes "{target}" of {other}')
    return problems


def self_test(fixture):
    """The check against a small tree with two crossings (one past a bracketed layer) and one
    unplaced file."""
    found = check(fixture, os.path.join(fixture, 'docs', 'layers.md'))
    expected = ['low/Bad.cpp: low includes "high/High.h" of high',
                'screen/Reach.cpp: screen includes "low/Low.h" of low',
                'stray/Stray.cpp: no layer in the table holds this folder']
    if found != expected:
        print('expected:', *expected, 'found:', *found, sep='\n  ')
        return 1
    print('the check reports the crossing and the unplaced file')
    return 0


def expect(tree, table):
    """The table's verdict on a tree of planted includes, against the tree's expected list."""
    found = check(tree, table)
    with open(os.path.join(tree, 'expected.txt'), encoding='utf-8') as f:
        expected = [line.strip() for line in f if line.strip()]
    if found != expected:
        print('expected:', *expected, 'found:', *found, sep='\n  ')
        return 1
    print(f'the table reports the {len(found)} planted reach(es) and lets the rest through')
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == '--self-test':
        return self_test(argv[2])
    if len(argv) == 4 and argv[1] == '--expect':
        return expect(argv[2], argv[3])
    if len(argv) != 3:
        print(__doc__)
        return 2
    problems = check(argv[1], argv[2])
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) cross the layer table {argv[2]}')
        return 1
    print('every include keeps to the layer table')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
