#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// What the items that draw one SVG shape in one colour share: the shape is drawn on the CPU into
// a texture, so that it draws under every scene backend, fitted and centred in the item, and drawn
// again only once its file, its colour or the item's size changed. An empty file draws nothing.
class TintedSvgItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // An SVG file's shape fitted and centred in `pixels`, filled with `color`.
    static QImage renderTinted(const QString &svgFile, QSize pixels, const QColor &color);
    // The file behind a symbol table's source: a local file, or a ":/" path for "qrc:".
    static QString fileOf(const QUrl &source);

signals:
    void colorChanged();

protected:
    explicit TintedSvgItem(QQuickItem *parent = nullptr);

    QString svgFile() const { return m_file; }
    void setSvgFile(const QString &file);
    // Whether the picture no longer matches file, colour or size; an item that draws its own
    // node clears it once drawn.
    bool stale() const { return m_dirty; }
    void markDrawn() { m_dirty = false; }

    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void redraw();

    QString m_file;
    QColor m_color = Qt::black;
    bool m_dirty = true;
};

} // namespace sonavra
