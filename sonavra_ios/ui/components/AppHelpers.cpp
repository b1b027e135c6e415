/*
 * Chooses the app's current window; the overload with arguments holds the whole rule, and the
 * other one feeds it Qt's live window list and focus.
 */
#include "ui/components/AppHelpers.h"

#include <QGuiApplication>
#include <QWindow>

namespace sonavra {

QWindow *activeKeyWindow(const QList<QWindow *> &windows, const QWindow *focused)
{
    // The focused window wins only if it is in the list and visible; its level and opacity aren't
    // checked in this pass.
    for (QWindow *window : windows)
        if (window == focused && window->isVisible())
            return window;
    for (QWindow *window : windows) {
        // Windows above the normal level: always-on-top ones, pop-ups and tool tips.
        const Qt::WindowType type = window->type();
        const bool normalLevel = !(window->flags() & Qt::WindowStaysOnTopHint) && type != Qt::Popup
                                 && type != Qt::ToolTip;
        if (window->isVisible() && window->opacity() > 0 && normalLevel)
            return window;
    }
    return nullptr;
}

QWindow *activeKeyWindow()
{
    if (QGuiApplication::applicationState() == Qt::ApplicationSuspended)
        return nullptr;
    return activeKeyWindow(QGuiApplication::topLevelWindows(), QGuiApplication::focusWindow());
}

} // namespace sonavra
