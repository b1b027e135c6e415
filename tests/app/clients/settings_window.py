#!/usr/bin/python3
# A desktop settings program for the tests: a GTK 3 window named after the program it stands for
# (argv[1]), which first writes the startup id and activation token it was given and the arguments
# after argv[2], one a line, to the file argv[2]. GTK puts the startup id on the window as a real
# settings program's would.
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main():
    name, record = sys.argv[1], sys.argv[2]
    with open(record + ".part", "w") as f:
        f.write(os.environ.get("DESKTOP_STARTUP_ID", "") + "\n")
        f.write(os.environ.get("XDG_ACTIVATION_TOKEN", "") + "\n")
        f.write(" ".join(sys.argv[3:]) + "\n")
    os.rename(record + ".part", record)
    GLib.set_prgname(name)
    window = Gtk.Window(title=name)
    window.set_default_size(320, 240)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


main()
