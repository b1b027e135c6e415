#pragma once

#include "support/screens/ScreenRig.h"
#include "support/ManualClock.h"

#include <QImage>
#include <QQuickItem>

#include <memory>

namespace sonavra::test {

// One illustration loaded through the screen rig from a QML snippet (Sonavra.Tutorials
// imported), in the light or dark scheme, on a stepped clock and with the change animations
// off, so that each step shows its final picture.
class TutorialScene
{
public:
    TutorialScene(const QByteArray &qml, QSize size, bool dark = false);
    ~TutorialScene();

    QQuickItem *root() const { return m_root; }
    QQuickItem *find(const char *objectName) const;
    QList<QQuickItem *> findAll(const char *objectName) const;
    // Any object below the root (players are not items).
    QObject *findObject(const char *objectName) const;
    bool dark() const { return m_dark; }
    ScreenRig &rig() { return *m_rig; }

    // Moves the clock on and lets bindings and layouts settle.
    void advance(int ms);
    void settle();
    // Saves build/screens/tutorials/<name>-<state>-<light|dark>.png (dashed words inside the
    // name and state written camelCase) and returns the picture.
    QImage save(const QString &name, const QString &state);

    ManualClock clock;

private:
    bool m_dark;
    std::unique_ptr<ScreenRig> m_rig;
    QQuickItem *m_root = nullptr;
};

// Whether the item and all its ancestors are visible with a non-zero opacity.
inline bool isShown(const QQuickItem *item)
{
    return ScreenRig::isShown(item);
}

} // namespace sonavra::test
