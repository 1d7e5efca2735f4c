"""Reads the "Change Times" dialog through the accessibility bus, as a screen reader does: each
choice box is named by its purpose, its value is read as its text, and a change of the value by
the keyboard is told with the new value. Prints FAIL lines for what a screen reader would miss."""
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_tree import program, walk  # noqa: E402

BOXES = {
    "Direction of the offset": "+ later",
    "Stamp to copy from": "Last Modified",
    "Which of the reference file's stamps": "each stamp from its same stamp",
}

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
        continue
    text = box.get_text_iface()
    shown = text.get_text(0, text.get_character_count()) if text else None
    if shown != value:
        failures.append(f"{name!r} reads {shown!r}, not {value!r}")

# Alt+F reaches the direction, Down chooses "- earlier": the bus tells the new value.
told = []
listener = Atspi.EventListener.new(
    lambda event: told.append((event.source.get_name(), event.any_data)))
listener.register("object:text-changed:insert")
subprocess.run(["xdotool", "key", "--delay", "200", "alt+f", "Down"], check=True)
loop = GLib.MainLoop()
GLib.timeout_add(2000, loop.quit)
loop.run()
if ("Direction of the offset", "- earlier") not in told:
    failures.append(f"the new direction was not told: {told}")
box = combos.get("Direction of the offset")
if box and box.get_name() != "Direction of the offset":
    failures.append(f"after the change the direction box is named {box.get_name()!r}")

for failure in failures:
    print("FAIL:", failure)
print("PASS" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
