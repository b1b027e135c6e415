#pragma once

#include "foundation/qml/TintedSvgItem.h"

#include <QImage>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// A system symbol of the illustrations drawn in one colour, as symbols are: the theme icon's
// shape filled with `color`, fitted into the item.
// The base is named with its namespace: QML type registration finds it by that name alone.
class SymbolGlyph : public sonavra::TintedSvgItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool found READ found NOTIFY nameChanged)

public:
    explicit SymbolGlyph(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    // Whether the theme has an icon for the name.
    bool found() const { return !svgFile().isEmpty(); }

signals:
    void nameChanged();

protected:
    // Only the fitted shape goes into the texture, placed at whole texels: the illustrations'
    // small glyphs stay crisp where their items sit between pixels.
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    // The symbol at the item's size and the screen's pixel ratio, drawn in `color`.
    QImage render(qreal dpr) const;

    QString m_name;
};

} // namespace sonavra
