#pragma once

#include "ui/tutorials/ManualClock.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace sonavra::test {

// One illustration loaded offscreen from a QML snippet (with Sonavra.Tutorials imported), on
// a stepped clock and with the change animations off, so that each step shows its final
// picture. The root item gets `dark` set for the dark appearance.
class TutorialScene
{
public:
    TutorialScene(const QByteArray &qml, QSize size, bool dark = false);
    ~TutorialScene();

    QQuickItem *root() const { return m_root.get(); }
    QQuickItem *find(const char *objectName) const;
    QList<QQuickItem *> findAll(const char *objectName) const;
    // Any object below the root (players are not items).
    QObject *findObject(const char *objectName) const;
    bool dark() const { return m_dark; }

    // Moves the clock on and lets bindings and layouts settle.
    void advance(int ms);
    void settle();
    // Saves build/screens/tutorials/<name>-<state>-<light|dark>.png and returns the picture.
    QImage save(const QString &name, const QString &state);

    SteppedClock clock;

private:
    bool m_dark;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
};

// Whether the item and all its ancestors are visible with a non-zero opacity.
bool isShown(const QQuickItem *item);

} // namespace sonavra::test
