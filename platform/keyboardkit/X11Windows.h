#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sonavra::keyboardkit {

// Window facts of the X11 desktop named by $DISPLAY, through a connection of their own (so they
// also work from a program that draws offscreen). Without an X display they answer none/false.

// The program of the active window: the instance part of its WM_CLASS, else the name of the
// process in its _NET_WM_PID. The active window is the window manager's _NET_ACTIVE_WINDOW, or the
// window with the input focus where no window manager says.
std::optional<QString> activeWindowProgram();

// Brings forward a top-level window of `program` (matched against both parts of WM_CLASS,
// ignoring case): through the window manager (_NET_ACTIVE_WINDOW request) where there is one,
// else by raising it and giving it the input focus. False when there is no X display or no
// such window.
bool raiseWindowOf(const QString &program);

// Whether an X display can be reached.
bool hasX11Display();

// A startup id for a program about to be started on the user's request, stamped with the X
// server's time now, and announced to the desktop (startup notification "new:"), so the window
// manager lets the program's first window take the focus over the window the request came from.
// The child finds it in DESKTOP_STARTUP_ID and its toolkit puts it on that window. None without
// an X display.
std::optional<QByteArray> newStartupId(const QString &program);

} // namespace sonavra::keyboardkit
