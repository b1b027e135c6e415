#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The app's colour helpers for the illustrations' QML: hex texts read as RRGGBB, RRGGBBAA or
// RGB (never Qt's AARRGGBB), pairs resolved for the scheme an illustration draws in (which a
// card may force), and the shared palette.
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
    Q_INVOKABLE static QColor dynamic(const QString &dark, const QString &light, bool isDark);
    // `color` at `opacity` times its own alpha.
    Q_INVOKABLE static QColor faded(const QColor &color, qreal opacity);

    Q_INVOKABLE static QColor label(bool dark);
    Q_INVOKABLE static QColor secondaryLabel(bool dark);
    Q_INVOKABLE static QColor tertiaryLabel(bool dark);
    Q_INVOKABLE static QColor quaternaryLabel(bool dark);
    Q_INVOKABLE static QColor background(bool dark);
    Q_INVOKABLE static QColor groupedFill(bool dark);
    Q_INVOKABLE static QColor blue(bool dark);
    Q_INVOKABLE static QColor orange(bool dark);
};

} // namespace sonavra
