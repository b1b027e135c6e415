#pragma once

#include <QObject>

namespace keyboard {

// The mode switcher's touch rules: the left 40 % of the pill steps back, the rest forward; the
// action of the side last touched fires on lift, wherever the finger is then.
class ModeSwitcherModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Side pressedSide READ pressedSide NOTIFY pressedSideChanged)
    // "left", "right" or "none".
    Q_PROPERTY(QString pressedSideName READ pressedSideName NOTIFY pressedSideChanged)
    Q_PROPERTY(bool hapticFeedbackEnabled MEMBER m_hapticEnabled)

public:
    enum class Side { left, right, none };
    Q_ENUM(Side)

    using QObject::QObject;
    Side pressedSide() const { return m_side; }
    QString pressedSideName() const
    {
        return m_side == Side::left ? QStringLiteral("left") : m_side == Side::right ? QStringLiteral("right") : QStringLiteral("none");
    }

    Q_INVOKABLE void changed(qreal x, qreal width);
    Q_INVOKABLE void ended();

signals:
    void previous();
    void next();
    void haptic();
    void pressedSideChanged();

private:
    void setSide(Side side);
    Side m_side = Side::none;
    bool m_hapticEnabled = false;
};

} // namespace keyboard
