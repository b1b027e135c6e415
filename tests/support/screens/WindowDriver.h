#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

namespace sonavra::test {

// Drives a QML window from inside its process: finds what is on screen by objectName and taps
// it, waiting with the event loop running. The screen rig drives its own window with it; the
// drivers in tests/app drive the program's, the way a user would:
//
//     WindowDriver ui(WindowDriver::windowOf(app.engine()));
//     ui.click(ui.shown("unibutton"));
class WindowDriver
{
public:
    // Narrows a search to the items it accepts (a row of one model, a view in one mode).
    using Match = std::function<bool(QQuickItem *)>;

    explicit WindowDriver(QQuickWindow *window) : m_window(window) {}

    // The engine's first root object as a window; null when there is none.
    static QQuickWindow *windowOf(QQmlApplicationEngine *engine);
    QQuickWindow *window() const { return m_window; }
    // The screen the program's root loader shows (onboarding, or the home stack); null until
    // it has loaded one.
    QQuickItem *rootScreen() const;

    // Lets bindings, layouts and queued calls settle and a frame be drawn.
    static void settle();
    // Whether the item and all its ancestors are visible with a non-zero opacity.
    static bool isShown(const QQuickItem *item);
    // The first shown item of that name at or below `item`, through the visual tree (delegates
    // included).
    static QQuickItem *shownIn(QQuickItem *item, const QString &name, const Match &match = {});
    // Every item of that name below `item` in the visual tree, shown or not, in tree order.
    static QList<QQuickItem *> allIn(QQuickItem *item, const QString &name);
    // The same through the whole window.
    QQuickItem *shown(const QString &name, const Match &match = {}) const;
    // The item once it is shown and its page has stopped moving in; null after `ms`.
    QQuickItem *awaitShown(const QString &name, const Match &match = {}, int ms = 10000) const;

    // A mouse click at the item's centre.
    void click(QQuickItem *item) const;
    // A press at the item's centre held for `ms`, and longer until a handler at or below the item
    // has taken it as a long press (a busy machine may fire its timer late), then let go.
    void longPress(QQuickItem *item, int ms = 800) const;
    // A press at `from`, a move to `to` in small steps and a release there, with a short stop
    // before the release so the move ends as a drag, not as a flick.
    void drag(QPointF from, QPointF to, int steps = 16) const;
    // A key press and release sent to the window, as the keyboard sends them.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // The item that holds the keyboard focus.
    QQuickItem *focused() const;

    // A button's own click signal (the window may lie partly off any screen, where a mouse event
    // at the button's centre would not arrive).
    static void press(QQuickItem *button);

    // Waits with the event loop running until `done` holds; false after `ms`.
    static bool waitFor(const std::function<bool()> &done, int ms);

private:
    QQuickWindow *m_window;
};

} // namespace sonavra::test
