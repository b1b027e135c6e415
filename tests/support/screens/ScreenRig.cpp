/*
 * Puts one QML root at a time into a real window, where a test can search it, send it input and
 * save pictures of it. Both loaders end in place(), which takes ownership of the new root, hangs
 * it under the window's content item and lets it settle; searches walk down from that same content
 * item. Scheme, motion and haptics live in singletons shared by the whole process, so the
 * constructor sets them anew for each rig and the destructor goes back to the light scheme.
 */
#include "support/screens/ScreenRig.h"

#include "support/screens/WindowDriver.h"

#include "ui/components/Haptics.h"
#include "ui/components/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// A statically linked QML plugin has to be named in the program, or the linker may drop it and the
// import of Sonavra.Components fails.
Q_IMPORT_QML_PLUGIN(Sonavra_ComponentsPlugin)

namespace sonavra::test {

namespace {

// Walks the visual children depth first, taking a match before its descendants, so results come in
// tree order and find() returns the topmost of nested matches.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

} // namespace

ScreenRig::ScreenRig(QSize size)
    : m_window(std::make_unique<QQuickWindow>())
    , m_imports{QStringLiteral("QtQuick"), QStringLiteral("Sonavra.Components")}
{
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    Theme::instance()->setMotion(0);
    Theme::instance()->setDark(false);
    Haptics::instance()->clear();
    m_window->resize(size);
    m_window->setColor(Theme::instance()->surfaceBase());
    m_window->show();
    m_window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

ScreenRig::~ScreenRig()
{
    // The items go before the scheme changes, so none of their bindings runs again for it.
    m_object.reset();
    Theme::instance()->setDark(false);
}

void ScreenRig::addImport(const QString &module)
{
    if (!m_imports.contains(module))
        m_imports.append(module);
}

QQuickItem *ScreenRig::load(const QByteArray &qml, const QVariantMap &initialProperties)
{
    QByteArray source;
    for (const QString &module : m_imports)
        source += "import " + module.toUtf8() + "\n";
    source += qml;
    QQmlComponent component(&m_engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/screen-test/Snippet.qml")));
    return place(component, initialProperties);
}

QQuickItem *ScreenRig::loadUrl(const QUrl &url, const QVariantMap &initialProperties)
{
    QQmlComponent component(&m_engine, url);
    return place(component, initialProperties);
}

// When the QML does not build, the previous root stays in the window. Otherwise the reset below
// deletes it, and item pointers kept from earlier searches are dangling.
QQuickItem *ScreenRig::place(QQmlComponent &component, const QVariantMap &initialProperties)
{
    // A component with errors must not be instantiated (Qt crashes on it).
    QObject *object = component.isReady() ? component.createWithInitialProperties(initialProperties) : nullptr;
    if (!object) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    m_object.reset(object);
    m_root = qobject_cast<QQuickItem *>(object);
    if (!m_root) {
        ADD_FAILURE() << "the QML is not an item";
        return nullptr;
    }
    // This sets the visual parent only; m_object stays the owner. Without it the item would be
    // neither drawn nor found by the searches.
    m_root->setParentItem(m_window->contentItem());
    // A root left at its implicit size fills the window; one the QML sized keeps its size.
    if (m_root->width() == m_root->implicitWidth() && m_root->height() == m_root->implicitHeight())
        m_root->setSize(m_window->size());
    settle();
    return m_root;
}

void ScreenRig::resize(QSize size)
{
    m_window->resize(size);
    if (m_root && m_root->size() == m_window->size())
        m_root->setSize(size);
    settle();
}

QQuickItem *ScreenRig::find(const QString &objectName) const
{
    // Hidden items count too, and value(0) turns an empty list into null.
    return findAll(objectName).value(0);
}

QList<QQuickItem *> ScreenRig::findAll(const QString &objectName) const
{
    QList<QQuickItem *> out;
    collect(m_window->contentItem(), objectName, out);
    return out;
}

bool ScreenRig::isShown(const QQuickItem *item)
{
    return WindowDriver::isShown(item);
}

QList<QQuickItem *> ScreenRig::findVisible(const QString &objectName) const
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : findAll(objectName))
        if (isShown(item))
            out.append(item);
    return out;
}

void ScreenRig::setDark(bool dark)
{
    Theme::instance()->setDark(dark);
    // The window holds a copy of the colour, not a binding, so it has to be set again after the
    // theme has changed.
    m_window->setColor(Theme::instance()->surfaceBase());
    settle();
}

void ScreenRig::settle()
{
    // Animations of zero length still finish on the next frames.
    WindowDriver::settle();
}

void ScreenRig::click(QQuickItem *item)
{
    if (!item) {
        ADD_FAILURE() << "no item to click";
        return;
    }
    WindowDriver(m_window.get()).click(item);
}

void ScreenRig::click(const QString &objectName)
{
    // Hidden items of the same name are passed over, so the click goes to the first one a user
    // could see.
    QQuickItem *item = findVisible(objectName).value(0);
    if (!item) {
        ADD_FAILURE() << "no visible item " << objectName.toStdString();
        return;
    }
    click(item);
}

void ScreenRig::drag(QQuickItem *item, double dx)
{
    if (!item) {
        ADD_FAILURE() << "no item to drag";
        return;
    }
    const QPoint start = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, start);
    const int steps = 6;
    // The offsets grow in six moves of 10 ms each. For dx = -100 they are -16, -33, -50, -66, -83
    // and -100, as int() cuts towards zero.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window.get(), start + QPoint(int(dx * i / steps), 0), 10);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, start + QPoint(int(dx), 0), 10);
    settle();
}

void ScreenRig::type(const QString &text)
{
    // The window hands the keys to its active focus item. A newline becomes Return without text;
    // other characters carry their text with key code 0, so a handler that compares key codes does
    // not recognise a typed letter.
    for (const QChar c : text) {
        const int key = c == QLatin1Char('\n') ? int(Qt::Key_Return) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key ? QString() : QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key ? QString() : QString(c));
        QCoreApplication::sendEvent(m_window.get(), &press);
        QCoreApplication::sendEvent(m_window.get(), &release);
    }
    settle();
}

QImage ScreenRig::grab()
{
    settle();
    return m_window->grabWindow();
}

QString ScreenRig::screensDir()
{
    const QString binary = qEnvironmentVariable("SONAVRA_BINARY_DIR");
    return (binary.isEmpty() ? QDir::currentPath() : binary) + QStringLiteral("/screens");
}

QString ScreenRig::save(const QString &area, const QString &name, const QString &state)
{
    const QString folder = screensDir() + QLatin1Char('/') + area;
    QDir().mkpath(folder);
    // One arg() call fills in all four values, so a percent sign inside a name is not taken for
    // another placeholder.
    const QString file = QStringLiteral("%1/%2-%3-%4.png")
                             .arg(folder, name, state,
                                  Theme::instance()->dark() ? QStringLiteral("dark") : QStringLiteral("light"));
    const QImage image = grab();
    // An empty picture fails the test but does not stop it; the path is returned either way.
    EXPECT_FALSE(image.isNull()) << "nothing was drawn for " << file.toStdString();
    image.save(file);
    return file;
}

void ScreenRig::saveBoth(const QString &area, const QString &name, const QString &state)
{
    // The scheme found here is put back at the end, so a rig that was dark before the call is dark
    // after it.
    const bool wasDark = Theme::instance()->dark();
    setDark(false);
    save(area, name, state);
    setDark(true);
    save(area, name, state);
    setDark(wasDark);
}

} // namespace sonavra::test
