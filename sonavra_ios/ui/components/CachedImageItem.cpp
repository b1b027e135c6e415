#include "ui/components/CachedImageItem.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace sonavra {

CachedImageItem::CachedImageItem(QSGTexture::Filtering filtering, QQuickItem *parent)
    : QQuickItem(parent), m_filtering(filtering)
{
    setFlag(ItemHasContents);
}

void CachedImageItem::markDirty()
{
    m_dirty = true;
    update();
}

void CachedImageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        markDirty();
}

QSGNode *CachedImageItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const QSizeF side = imageSize();
    if (side.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_dirty = true;
    }
    if (m_dirty) {
        node->setTexture(window()->createTextureFromImage(renderImage(side.toSize())));
        node->setFiltering(m_filtering);
        m_dirty = false;
    }
    node->setRect(QRectF(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side));
    return node;
}

} // namespace sonavra
