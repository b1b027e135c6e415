#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Key sizes of the keyboard drawing, from the number of keys in its first row: n keys and
// their 7-point gaps fill the 381 points inside the plate's padding. An empty first row
// sizes the keys as the usual ten-key row does instead of dividing by zero.
class KeyboardMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr qreal designWidth = 393;
    static constexpr qreal designHeight = 314.4;
    static constexpr int fallbackKeyCount = 10;

    using QObject::QObject;

    Q_INVOKABLE static qreal keyWidth(int firstRowKeys);
    Q_INVOKABLE static qreal keyHeight(int firstRowKeys) { return keyWidth(firstRowKeys) * 1.3; }
    Q_INVOKABLE static qreal barHeight(int firstRowKeys) { return keyHeight(firstRowKeys) * 1.3; }
};

} // namespace sonavra
