#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// A symbol of the shared table (SymbolIcons) drawn in one colour, so that it follows the
// screen's scheme: the theme's icons carry their own dark ink, which vanishes on a dark fill.
// An unknown name, or one the theme lacks, draws nothing.
class TintedSymbol : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)

public:
    explicit TintedSymbol(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool known() const { return !m_file.isEmpty(); }

    // An SVG file's shape fitted and centred in `pixels`, filled with `color`.
    static QImage renderTinted(const QString &svgFile, QSize pixels, const QColor &color);

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void nameChanged();
    void colorChanged();

private:
    QString m_name;
    QString m_file;
    QColor m_color = Qt::black;
    bool m_dirty = true; // the drawn image no longer matches name, colour or size
};

} // namespace sonavra
