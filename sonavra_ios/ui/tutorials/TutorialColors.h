#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Colours of the illustrations: hex texts read as RRGGBB, RRGGBBAA or RGB (never Qt's
// AARRGGBB), pairs that follow the appearance, and the app's shared palette.
class TutorialColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Characters other than letters and digits are trimmed from both ends; 8, 6 or 3 hex
    // digits give a colour, anything else opaque black.
    Q_INVOKABLE static QColor hex(const QString &text);
    Q_INVOKABLE static QColor dynamic(const QString &dark, const QString &light, bool isDark)
    {
        return hex(isDark ? dark : light);
    }
    // `color` at `opacity` times its own alpha.
    Q_INVOKABLE static QColor faded(const QColor &color, qreal opacity);

    Q_INVOKABLE static QColor label(bool dark) { return dynamic("#FFFFFF", "#000000", dark); }
    Q_INVOKABLE static QColor secondaryLabel(bool dark) { return dynamic("#EBEBF599", "#3C3C4399", dark); }
    Q_INVOKABLE static QColor tertiaryLabel(bool dark) { return dynamic("#EBEBF54D", "#3C3C434D", dark); }
    Q_INVOKABLE static QColor quaternaryLabel(bool dark) { return dynamic("#EBEBF529", "#3C3C432E", dark); }
    Q_INVOKABLE static QColor background(bool dark) { return dynamic("#000000", "#F7F7F7", dark); }
    Q_INVOKABLE static QColor groupedFill(bool dark) { return dynamic("#7474801F", "#FFFFFF", dark); }
    Q_INVOKABLE static QColor blue(bool dark) { return dynamic("#007AFF", "#0088FF", dark); }
    Q_INVOKABLE static QColor orange(bool dark) { return dynamic("#FF9230", "#FF8D28", dark); }
    Q_INVOKABLE static QColor cardBackground(bool dark) { return dynamic("#1C1C1E", "#FFFFFF", dark); }
};

} // namespace sonavra
