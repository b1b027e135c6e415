#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// A system symbol drawn in one colour, as symbols are: the theme icon's shape filled with
// `color`, fitted into the item. Rendered on the CPU into a texture, so it draws under every
// scene backend.
class SymbolGlyph : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool found READ found NOTIFY nameChanged)

public:
    explicit SymbolGlyph(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Whether the theme has an icon for the name.
    bool found() const { return !m_file.isEmpty(); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void nameChanged();
    void colorChanged();

private:
    // The symbol at the item's size and the screen's pixel ratio, drawn in `color`.
    QImage render(qreal dpr) const;
    bool m_dirty = true;

    QString m_name;
    QString m_file;
    QColor m_color = Qt::black;
};

} // namespace sonavra
