#!/usr/bin/python3
# A real GTK 3 text field for the keyboard tests: a Gtk.Entry in its own window, typed into through
# IBus. Every change of its text goes to stdout as one JSON line {"text": ...}; a JSON line
# {"text": ...} on stdin replaces the text (cursor at the end) and gives the entry the focus anew, as
# a user clicking into it would (GTK tells the input method its text on focus and key presses, not
# when a program sets it); {"password": true} hides it.
# "ready" is printed once the entry has the focus.
import json
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def say(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def main():
    GLib.set_prgname("gtk-field")
    window = Gtk.Window(title="GTK field")
    entry = Gtk.Entry()
    if len(sys.argv) > 1:
        entry.set_text(sys.argv[1])
    entry.connect("changed", lambda e: say({"text": e.get_text()}))
    # Focused again (its window re-activated), the field puts its cursor at the end, as after a
    # click at the end of it, instead of selecting all of its text.
    entry.connect("focus-in-event", lambda e, _: GLib.idle_add(lambda: e.set_position(-1)) and False)
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    window.present()
    entry.grab_focus()

    pending = [b""]

    def on_input(source, condition):
        data = sys.stdin.buffer.raw.read(4096)
        if not data:
            Gtk.main_quit()
            return False
        pending[0] += data
        while b"\n" in pending[0]:
            line, pending[0] = pending[0].split(b"\n", 1)
            command = json.loads(line)
            if "password" in command:
                entry.set_visibility(not command["password"])
            if "text" in command:
                entry.set_text(command["text"])
                entry.set_position(-1)
                window.set_focus(None)
                entry.grab_focus()
                entry.set_position(-1)
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)

    def poll():
        if entry.has_focus() and window.is_active():
            say({"ready": True, "text": entry.get_text()})
            return False
        window.present()
        return True

    GLib.timeout_add(20, poll)
    Gtk.main()


if __name__ == "__main__":
    main()
