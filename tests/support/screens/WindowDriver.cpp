#include "support/screens/WindowDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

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
    // A few turns of the event loop with short pauses between them: bindings, layouts and
    // queued calls run and a frame is drawn. The pauses stay: a frame forced here instead
    // changes the times between the events a drag or a flick measures its velocity over, and
    // what a test waits for it awaits by itself (awaitShown, waitFor).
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
    waitFor(
        [&] {
            settle();
            found = shown(name, match);
            if (!found)
                return false;
            const QPointF at = found->mapToScene(QPointF(0, 0));
            const bool still = at == last;
            last = at;
            return still;
        },
        ms);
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
    // The press is held until a handler at or below the item takes it as a long press: on a
    // busy machine its timer may fire well after its threshold.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QList<QObject *> handlers{item};
    handlers << item->findChildren<QObject *>();
    for (QObject *handler : std::as_const(handlers)) {
        const QMetaObject *meta = handler->metaObject();
        const QVariant enabled = handler->property("enabled");
        if (enabled.isValid() && !enabled.toBool())
            continue;
        for (const char *signature : {"longPressed()", "pressAndHold(QQuickMouseEvent*)"}) {
            const int index = meta->indexOfSignal(signature);
            if (index < 0)
                continue;
            spies.push_back(std::make_unique<QSignalSpy>(handler, meta->method(index)));
        }
    }
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QElapsedTimer held;
    held.start();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, at);
    const auto recognised = [&] {
        return std::any_of(spies.cbegin(), spies.cend(), [](const auto &spy) { return !spy->isEmpty(); });
    };
    if (!spies.empty())
        (void)QTest::qWaitFor(recognised, std::max(ms, 30000));
    // The finger stays down for `ms` all the same: what the press opened takes it from there.
    if (const qint64 rest = ms - held.elapsed(); rest > 0)
        QTest::qWait(int(rest));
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
    return QTest::qWaitFor(done, ms);
}

} // namespace sonavra::test
