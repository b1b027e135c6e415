#pragma once

#include "foundation/qml/TintedSvgItem.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// A symbol of the shared table (SymbolIcons) drawn in one colour, so that it follows the
// screen's scheme: the theme's icons carry their own dark ink, which vanishes on a dark fill.
// An unknown name, or one the theme lacks, draws nothing.
// The base is named with its namespace: QML type registration finds it by that name alone.
class TintedSymbol : public sonavra::TintedSvgItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)

public:
    explicit TintedSymbol(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    bool known() const { return !svgFile().isEmpty(); }

signals:
    void nameChanged();

private:
    QString m_name;
};

} // namespace sonavra
