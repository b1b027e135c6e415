#pragma once

#include <QList>

class QWindow;

namespace sonavra {

// The window the app shows now (for its size and insets, and as the host of off-screen
// renders): the one with the keyboard focus, else the first visible, non-transparent normal
// window, else none.
QWindow *activeKeyWindow();
QWindow *activeKeyWindow(const QList<QWindow *> &windows, const QWindow *focused);

} // namespace sonavra
