#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace sonavra {

// Holds the keyboard focus inside one item while it is active, the way a dialog holds it: Tab
// and Shift+Tab cycle through the item's own controls and never reach the screen behind it.
// `focusFirst()` gives the first focus to the first control that is not destructive (a stray
// Space or Enter must never delete anything); when the fence ends, the focus goes back to the
// control that held it before.
class TabFence : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit TabFence(QObject *parent = nullptr);
    ~TabFence() override;

    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);
    bool active() const { return m_active; }
    void setActive(bool active);

    // Keeps a focus already inside the scope (a text field that took it); otherwise focuses
    // the first control that is not destructive, or the scope itself when every one is.
    Q_INVOKABLE void focusFirst();
    // The scope's controls in Tab order.
    QList<QQuickItem *> chain() const;

    // Whether the control is marked destructive (`isDestructive`), so it never takes the first focus.
    static bool isDestructive(const QQuickItem *item);

signals:
    void scopeChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    bool contains(const QQuickItem *item) const;
    void moveFocus(bool forward);
    void rememberFocus();
    void restoreFocus();

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_previous;
    bool m_previousVisual = false;
    bool m_remembered = false;
    bool m_active = false;
};

} // namespace sonavra
