#!/usr/bin/python3
"""qmllint over every QML file of the repository (build trees and third-party code aside),
against the project's modules as built (every module folder of the build tree is found by its
qmldir). Any warning fails.

Qt 6.4's qmllint reports every read of a document's id from inside a Component (a delegate,
an inline Component) as unqualified access, although the engine resolves it; those reports,
and only those, are let through: the identifier is checked to be an id declared in the same
file."""
import os
import re
import subprocess
import sys

source_dir, build_dir, qmllint = sys.argv[1:4]


def import_roots(build):
    """The folder above each built module's URI path, from its qmldir's "module" line."""
    roots = set()
    for top, dirs, names in os.walk(build):
        dirs[:] = [d for d in dirs if not d.endswith("_autogen") and d not in (".rcc", "CMakeFiles", "_deps")]
        if "qmldir" not in names:
            continue
        with open(os.path.join(top, "qmldir"), encoding="utf-8") as f:
            uri = next((l.split()[1] for l in f if l.startswith("module ")), None)
        parts = uri.split(".") if uri else []
        if parts and top.replace(os.sep, "/").endswith("/" + "/".join(parts)):
            roots.add(top[: -len("/".join(parts)) - 1])
    return sorted(roots)


imports = [arg for root in import_roots(build_dir) for arg in ("-I", root)]

files = []
for top, dirs, names in os.walk(source_dir):
    dirs[:] = sorted(d for d in dirs if not (d.startswith("build") or d in (".git", "third_party")))
    files += [os.path.join(top, n) for n in sorted(names) if n.endswith(".qml")]
if not files:
    sys.exit(f"no QML files found under {source_dir}")

report = re.compile(r"^(Warning|Info): (.+?):(\d+):(\d+): (.*)$")
failures = []
for path in files:
    run = subprocess.run([qmllint, *imports, path], capture_output=True, text=True)
    output = (run.stdout + run.stderr).splitlines()
    with open(path, encoding="utf-8") as f:
        source = f.read()
    lines = source.splitlines()
    ids = set(re.findall(r"^\s*id:\s*(\w+)", source, re.M))
    bad = False
    for line in output:
        m = report.match(line)
        if not m or m.group(1) != "Warning":
            continue
        if m.group(5) == "Unqualified access":
            row, col = int(m.group(3)) - 1, int(m.group(4)) - 1
            word = re.match(r"\w+", lines[row][col:]) if row < len(lines) else None
            if word and word.group(0) in ids:
                continue
        bad = True
        failures.append(line)
    if bad:
        print("\n".join(output))
    elif run.returncode not in (0, 255) or (run.returncode == 255 and not any(report.match(l) for l in output)):
        print("\n".join(output))
        failures.append(f"{path}: qmllint exited with {run.returncode}")

print(f"{len(files)} files linted")
if failures:
    print("\n".join(failures))
    sys.exit(1)
