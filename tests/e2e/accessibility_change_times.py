"""Reads the "Change Times" dialog through the accessibility bus, as a screen reader does: each
choice box is named by its purpose and its choice is read as the chosen item of its list, also
after the keyboard changed it, when the bus tells of the new choice. Prints FAIL lines for what a
screen reader would miss."""
import subprocess
import sys

from atspi_tree import Atspi, program, walk
from gi.repository import GLib  # noqa: E402

BOXES = {
    "Direction of the offset": "+ later",
    "Stamp to copy from": "Last Modified",
    "Which of the reference file's stamps": "each stamp from its same stamp",
}


def chosen(box):
    return [n.get_name() for n in walk(box.get_child_at_index(0))
            if n.get_state_set().contains(Atspi.StateType.SELECTED)]


def wait(milliseconds):
    loop = GLib.MainLoop()
    GLib.timeout_add(milliseconds, loop.quit)
    loop.run()


failures = []
app = program()
if not app:
    print("FAIL: Quorvane is not on the accessibility bus")
    sys.exit(1)
combos = {n.get_name(): n for n in walk(app) if n.get_role_name() == "combo box"}
for name, value in BOXES.items():
    box = combos.get(name)
    if not box:
        failures.append(f"no combo box is named {name!r}: {sorted(combos)}")
    elif value not in chosen(box):
        failures.append(f"{name!r} does not read {value!r} as chosen: {chosen(box)}")

# Alt+F reaches the direction, Down chooses "- earlier": the bus tells of the new choice, and the
# box, read again, keeps its purpose as its name.
told = []
listener = Atspi.EventListener.new(
    lambda event: told.append((event.type, event.source.get_name())))
listener.register("object:state-changed:selected")
# The program learns of a new listener over the bus: a moment for that first.
wait(500)
subprocess.run(["xdotool", "key", "--delay", "200", "alt+f", "Down"], check=True)
wait(2000)
if ("object:state-changed:selected", "- earlier") not in told:
    failures.append(f"the new direction was not told: {told}")
box = combos.get("Direction of the offset")
if box and box.get_name() != "Direction of the offset":
    failures.append(f"after the change the direction box is named {box.get_name()!r}")
if box and "- earlier" not in chosen(box):
    failures.append(f"after the change the direction box reads {chosen(box)!r} as chosen")

for failure in failures:
    print("FAIL:", failure)
print("PASS" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
