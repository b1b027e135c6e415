#include "ui/tutorials/SymbolGlyph.h"

#include "ui/tutorials/MockSymbols.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSvgRenderer>

namespace sonavra {

SymbolGlyph::SymbolGlyph(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setImplicitSize(17, 17);
}

void SymbolGlyph::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    const QUrl source = MockSymbols::source(name);
    m_file = source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path() : source.toLocalFile();
    m_dirty = true;
    emit nameChanged();
    update();
}

void SymbolGlyph::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    m_dirty = true;
    emit colorChanged();
    update();
}

void SymbolGlyph::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

QImage SymbolGlyph::render(qreal dpr) const
{
    if (m_file.isEmpty() || width() <= 0 || height() <= 0)
        return {};
    QSvgRenderer renderer(m_file);
    if (!renderer.isValid())
        return {};
    QSizeF size = renderer.defaultSize();
    size.scale(width(), height(), Qt::KeepAspectRatio);
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), m_color);
    return image;
}

QSGNode *SymbolGlyph::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (m_dirty || !node) {
        const QImage image = render(dpr);
        if (image.isNull()) {
            delete node;
            m_dirty = false;
            return nullptr;
        }
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
        }
        node->setTexture(window()->createTextureFromImage(image));
        m_dirty = false;
    }
    const QSizeF size = QSizeF(node->texture()->textureSize()) / dpr;
    node->setRect(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    return node;
}

} // namespace sonavra
