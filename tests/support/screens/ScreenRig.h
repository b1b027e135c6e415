#pragma once

#include <QImage>
#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace sonavra::test {

// Renders QML offscreen for screen tests and the gallery. One rig is one window of the given
// size (portrait phone size by default) with `Sonavra.Components` and QtQuick imported;
// animations are off so every state is reached at once. Typical use:
//
//     ScreenRig rig;
//     QQuickItem *root = rig.load("EmptyStateComponent { anchors.fill: parent; title: \"None\" }");
//     EXPECT_EQ(rig.find("emptyTitle")->property("text"), "None");
//     rig.saveBoth("components", "emptyState", "noHistory"); // light and dark PNGs
//
// PNGs go to $SONAVRA_BINARY_DIR/screens/<area>/<name>-<state>-<light|dark>.png, where
// scripts/screens collects them into build/screens/index.html. Names and states are
// camelCase words without dashes.
class ScreenRig
{
public:
    explicit ScreenRig(QSize size = {390, 844});
    ~ScreenRig();
    ScreenRig(const ScreenRig &) = delete;
    ScreenRig &operator=(const ScreenRig &) = delete;

    // Another module to import in snippets ("Sonavra.Home", "QtQuick.Layouts" ...).
    void addImport(const QString &module);
    // Builds `qml` (an item, without imports) and puts it in the window, filling it unless
    // it sets its own size (a root left at its implicit size fills the window). Fails the test and returns null when the QML does not build.
    QQuickItem *load(const QByteArray &qml, const QVariantMap &initialProperties = {});
    // The same for a file or qrc URL ("qrc:/Sonavra/Home/HomeView.qml").
    QQuickItem *loadUrl(const QUrl &url, const QVariantMap &initialProperties = {});

    QQmlEngine &engine() { return m_engine; }
    QQuickWindow &window() { return *m_window; }
    QQuickItem *root() const { return m_root; }
    void resize(QSize size);

    // The first / every item below the root (the root included) with this objectName.
    QQuickItem *find(const QString &objectName) const;
    QList<QQuickItem *> findAll(const QString &objectName) const;
    // Items with this objectName that are visible on screen (they and every ancestor visible).
    QList<QQuickItem *> findVisible(const QString &objectName) const;
    static bool isShown(const QQuickItem *item);

    // The light or dark scheme for everything drawn from the theme.
    void setDark(bool dark);
    // Lets bindings, layouts and queued calls settle and one frame be drawn.
    void settle();

    // A click, a press-hold-release and a horizontal drag at the centre of an item.
    void click(QQuickItem *item);
    void click(const QString &objectName);
    void drag(QQuickItem *item, double dx);
    // Types text into whatever has the focus.
    void type(const QString &text);

    QImage grab();
    // Saves the current look; returns the file written.
    QString save(const QString &area, const QString &name, const QString &state);
    // Saves the light and the dark look (the scheme is light again afterwards).
    void saveBoth(const QString &area, const QString &name, const QString &state);

    static QString screensDir();

private:
    QQuickItem *place(QQmlComponent &component, const QVariantMap &initialProperties);

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_object;
    QQuickItem *m_root = nullptr;
    QStringList m_imports;
};

} // namespace sonavra::test
