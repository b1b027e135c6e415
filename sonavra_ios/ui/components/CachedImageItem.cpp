/*
 * Redraws a subclass's image only when it is stale: markDirty() sets the flag and schedules a
 * frame, in which updatePaintNode() offers renderImage() to the image node.
 */
#include "ui/components/CachedImageItem.h"

#include "foundation/qml/ImageNode.h"

namespace sonavra {

CachedImageItem::CachedImageItem(QSGTexture::Filtering filtering, QQuickItem *parent)
    : QQuickItem(parent), m_filtering(filtering)
{
    // Without this flag Qt Quick never calls updatePaintNode().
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
    const QSizeF side = imageSize();
    // An image larger than the item gets a negative offset: 300 wide in 100 starts at -100.
    const QRectF centred(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side);
    return updateImageNode(*this, old, centred, m_filtering, m_dirty, [&] { return renderImage(side.toSize()); });
}

} // namespace sonavra
