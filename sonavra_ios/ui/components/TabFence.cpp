#include "ui/components/TabFence.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QTimer>

namespace sonavra {

namespace {

// A focus the user can see again: the item is still on screen and can take it.
bool canTakeFocus(const QQuickItem *item)
{
    if (!item || !item->window())
        return false;
    for (const QQuickItem *node = item; node; node = node->parentItem())
        if (!node->isVisible() || !node->isEnabled())
            return false;
    return true;
}

} // namespace

TabFence::TabFence(QObject *parent) : QObject(parent) {}

TabFence::~TabFence()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (!m_active || !m_previous)
        return;
    // The scope is going away with this fence; once it is gone the focus goes back, unless
    // something on screen has taken it meanwhile.
    const QPointer<QQuickItem> previous = m_previous;
    const QPointer<QQuickWindow> window = m_window;
    const bool visual = m_previousVisual;
    QTimer::singleShot(0, previous.data(), [previous, window, visual] {
        QQuickItem *focus = window ? window->activeFocusItem() : nullptr;
        const bool lost = !focus || focus == window->contentItem() || !canTakeFocus(focus);
        if (lost && canTakeFocus(previous))
            previous->forceActiveFocus(visual ? Qt::TabFocusReason : Qt::OtherFocusReason);
    });
}

void TabFence::setScope(QQuickItem *scope)
{
    if (m_scope == scope)
        return;
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (m_scope)
        connect(m_scope, &QQuickItem::windowChanged, this, &TabFence::watchWindow);
    watchWindow(m_scope ? m_scope->window() : nullptr);
    emit scopeChanged();
}

void TabFence::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (m_active)
        rememberFocus();
    else
        restoreFocus();
    emit activeChanged();
}

void TabFence::watchWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    // Made active before it knew its window: the focus it found is the one it meets now.
    if (m_active && !m_remembered)
        rememberFocus();
}

void TabFence::rememberFocus()
{
    if (!m_window)
        return;
    m_remembered = true;
    QQuickItem *focus = m_window->activeFocusItem();
    m_previous = contains(focus) ? nullptr : focus;
    m_previousVisual = focus && focus->property("visualFocus").toBool();
}

bool TabFence::contains(const QQuickItem *item) const
{
    for (const QQuickItem *node = item; node; node = node->parentItem())
        if (node == m_scope)
            return true;
    return false;
}

bool TabFence::isDestructive(const QQuickItem *item)
{
    return item && item->property("isDestructive").toBool();
}

QList<QQuickItem *> TabFence::chain() const
{
    QList<QQuickItem *> items;
    if (!m_scope)
        return items;
    // The focus chain runs through the item tree in order, so the scope's controls follow one
    // another; the walk ends where it leaves the scope or comes round again.
    QQuickItem *item = m_scope;
    for (int guard = 0; guard < 1000; ++guard) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == m_scope || !contains(item) || items.contains(item))
            break;
        items << item;
    }
    return items;
}

void TabFence::focusFirst()
{
    if (!m_scope || !m_window)
        return;
    QQuickItem *focus = m_window->activeFocusItem();
    if (focus && focus != m_scope && contains(focus))
        return;
    for (QQuickItem *item : chain()) {
        if (!isDestructive(item)) {
            item->forceActiveFocus(Qt::TabFocusReason);
            return;
        }
    }
    m_scope->forceActiveFocus(Qt::OtherFocusReason);
}

void TabFence::moveFocus(bool forward)
{
    const QList<QQuickItem *> items = chain();
    if (items.isEmpty())
        return;
    QQuickItem *focus = m_window->activeFocusItem();
    qsizetype at = -1;
    for (QQuickItem *node = focus; node && at < 0; node = node->parentItem())
        at = items.indexOf(node);
    QQuickItem *next = nullptr;
    if (at < 0)
        next = forward ? items.first() : items.last();
    else
        next = items.at((at + (forward ? 1 : items.size() - 1)) % items.size());
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TabFence::restoreFocus()
{
    QQuickItem *previous = m_previous;
    m_previous = nullptr;
    m_remembered = false;
    // Only a focus still in the scope (or lost with it) goes back; one taken elsewhere stays.
    QQuickItem *focus = m_window ? m_window->activeFocusItem() : nullptr;
    const bool ours = !focus || focus == m_window->contentItem() || contains(focus) || !canTakeFocus(focus);
    if (ours && canTakeFocus(previous))
        previous->forceActiveFocus(m_previousVisual ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

bool TabFence::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_active || !m_scope || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool backward = key->key() == Qt::Key_Backtab
                          || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!backward && key->key() != Qt::Key_Tab)
        return false;
    moveFocus(!backward);
    return true;
}

} // namespace sonavra
