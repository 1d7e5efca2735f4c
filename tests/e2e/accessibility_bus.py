"""Reads the running window through the accessibility bus, as a screen reader does, with the
file list's menu open. Prints FAIL lines for what a screen reader would miss or misread."""
import sys

from atspi_tree import Atspi, program, walk


failures = []
app = program()
if not app:
    print("FAIL: Quorvane is not on the accessibility bus")
    sys.exit(1)
seen = [(n.get_role_name(), n.get_name(), n.get_description()) for n in walk(app)]
menus = [app.get_child_at_index(i) for i in range(app.get_child_count())]
menus = [m for m in menus if m and m.get_role_name() == "popup menu"]
items = [n.get_name() for m in menus for n in walk(m) if n.get_role_name() == "menu item"]
if not {"Refresh", "Open", "Properties"} <= set(items):
    failures.append(f"the open menu's items are not under the program: {items}")
if menus and menus[0].get_name() != "File list menu":
    failures.append(f"the menu is named {menus[0].get_name()!r}")
# A drop-down box is named by what it is for, and what it holds is read as its value.
combos = {n.get_name(): n for n in walk(app) if n.get_role_name() == "combo box"}
for what, value in (("File type", "All files (*.*)"), ("Size unit", "B")):
    combo = combos.get(what)
    if not combo:
        failures.append(f"no combo box is named {what!r}: {sorted(combos)}")
        continue
    held = combo.get_child_at_index(0)
    chosen = [n.get_name() for n in walk(held) if n.get_state_set().contains(Atspi.StateType.SELECTED)]
    if value not in chosen:
        failures.append(f"the {what.lower()} box does not read {value!r} as chosen: {chosen}")
for role, name, _ in seen:
    if role == "text" and not name:
        failures.append("a text field has no name")
    if role == "label" and name == ".":
        failures.append("a bare '.' label is exposed")
    if role == "table column header" and name.isdigit():
        failures.append(f"a column header is named {name!r}")
for failure in failures:
    print("FAIL:", failure)
print("PASS" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
