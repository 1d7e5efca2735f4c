#!/usr/bin/env python3
"""Checks the folders of the program's sources against the README's layout table.

Each `#include "folder/..."` of a source in one top-level folder is an edge to another. The edges
must form no circle, and every folder's edges must be exactly the folders its row in the table's
"may call" column names, so the table says how the program is layered and stays true. Tests,
benchmarks and fuzz targets may include any folder and are not checked.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# services/shell/ is a layer of its own: the only part of services/ that may use Qt.
FOLDERS = ["app", "controls", "browse", "panel", "apply", "changetimes", "iconexport", "changes",
           "services/shell", "services"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    for folder in FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def resolved(source, included):
    """The included file's path from the root: beside the source, or under a folder the build
    names as an include directory."""
    for base in [source.parent] + [ROOT / folder for folder in FOLDERS] + [ROOT]:
        if (base / included).is_file():
            return (base / included).resolve().relative_to(ROOT).as_posix()
    return included


def actual_edges():
    edges = {folder: {} for folder in FOLDERS}
    for folder in FOLDERS:
        for source in sorted((ROOT / folder).rglob("*")):
            if source.suffix not in (".cpp", ".h") or folder_of(
                    source.relative_to(ROOT).as_posix()) != folder:
                continue
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                target = folder_of(resolved(source, included))
                if target and target != folder:
                    edges[folder].setdefault(target, source.relative_to(ROOT).as_posix())
    return edges


def table_edges():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    section = readme.split("## Layout of the source", 1)[1]
    edges = {}
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3:
            continue
        folder = cells[0].strip("`").rstrip("/")
        if folder in FOLDERS:
            named = {name.rstrip("/") for name in re.findall(r"`([a-z/]+)/`", cells[2])}
            edges[folder] = {name for name in named if name in FOLDERS}
    return edges


def circle(edges):
    """A circle of folders as a list, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for target in sorted(edges[folder]):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target, path + [target])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in FOLDERS:
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


def main():
    edges = actual_edges()
    table = table_edges()
    faults = []
    found = circle(edges)
    if found:
        faults.append("the folders include each other in a circle: " + " -> ".join(found))
    for folder in FOLDERS:
        if folder not in table:
            faults.append(f"README's layout table has no row for {folder}/")
            continue
        for target in sorted(set(edges[folder]) - table[folder]):
            faults.append(f"{folder}/ includes {target}/ ({edges[folder][target]}), "
                          f"which its row's \"may call\" does not name")
        for target in sorted(table[folder] - set(edges[folder])):
            faults.append(f"{folder}/'s row names {target}/, which none of its sources includes")
    for fault in faults:
        print("layout: " + fault, file=sys.stderr)
    if not faults:
        print("layout: the folders' includes form no circle and match the README's table")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
