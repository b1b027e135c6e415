#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace keyboard {

// The mode switcher's touch rules: the left 40 % of the pill steps back, the rest forward; the
// action of the side last touched fires on lift, wherever the finger is then.
class ModeSwitcherModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Side pressedSide READ pressedSide NOTIFY pressedSideChanged)
    Q_PROPERTY(bool hapticFeedbackEnabled MEMBER m_hapticEnabled)

public:
    // Capitalised, as QML reads them: `ModeSwitcherModel.Left`.
    enum class Side { Left, Right, None };
    Q_ENUM(Side)

    using QObject::QObject;
    Side pressedSide() const { return m_side; }

    Q_INVOKABLE void changed(qreal x, qreal width);
    Q_INVOKABLE void ended();

signals:
    void previous();
    void next();
    void haptic();
    void pressedSideChanged();

private:
    void setSide(Side side);
    Side m_side = Side::None;
    bool m_hapticEnabled = false;
};

} // namespace keyboard
