#include "support/screens/WindowDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace sonavra::test {

QQuickWindow *WindowDriver::windowOf(QQmlApplicationEngine *engine)
{
    return engine ? qobject_cast<QQuickWindow *>(engine->rootObjects().value(0)) : nullptr;
}

QQuickItem *WindowDriver::rootScreen() const
{
    auto *loader = m_window ? m_window->findChild<QQuickItem *>(QStringLiteral("root")) : nullptr;
    return loader ? loader->childItems().value(0) : nullptr;
}

void WindowDriver::settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

bool WindowDriver::isShown(const QQuickItem *item)
{
    if (!item)
        return false;
    for (; item; item = item->parentItem())
        if (!item->isVisible() || item->opacity() <= 0)
            return false;
    return true;
}

QQuickItem *WindowDriver::shownIn(QQuickItem *item, const QString &name, const Match &match)
{
    if (item->objectName() == name && isShown(item) && (!match || match(item)))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownIn(child, name, match))
            return found;
    return nullptr;
}

QList<QQuickItem *> WindowDriver::allIn(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << allIn(child, name);
    }
    return found;
}

QQuickItem *WindowDriver::shown(const QString &name, const Match &match) const
{
    return shownIn(m_window->contentItem(), name, match);
}

QQuickItem *WindowDriver::awaitShown(const QString &name, const Match &match, int ms) const
{
    QQuickItem *found = nullptr;
    QPointF last(-1e9, -1e9);
    waitFor([&] {
        settle();
        found = shown(name, match);
        if (!found)
            return false;
        const QPointF at = found->mapToScene(QPointF(0, 0));
        const bool still = at == last;
        last = at;
        return still;
    }, ms);
    return found;
}

void WindowDriver::click(QQuickItem *item) const
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void WindowDriver::longPress(QQuickItem *item, int ms) const
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(ms);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void WindowDriver::drag(QPointF from, QPointF to, int steps) const
{
    const QPoint start = from.toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window, (from + (to - from) * (double(i) / steps)).toPoint(), 16);
    // Still for a moment at the end: what is left of the velocity is too small to flick.
    for (int i = 0; i < 3; ++i)
        QTest::mouseMove(m_window, to.toPoint() + QPoint(0, i % 2), 60);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to.toPoint() + QPoint(0, 1), 20);
    settle();
}

void WindowDriver::key(int key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(m_window, Qt::Key(key), modifiers);
    settle();
}

QQuickItem *WindowDriver::focused() const
{
    return m_window->activeFocusItem();
}

void WindowDriver::press(QQuickItem *button)
{
    QMetaObject::invokeMethod(button, "clicked");
    settle();
}

bool WindowDriver::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace sonavra::test
