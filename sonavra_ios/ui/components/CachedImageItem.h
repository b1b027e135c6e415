#pragma once

#include <QImage>
#include <QQuickItem>
#include <QSGTexture>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// An item that shows one image drawn on the CPU and drawn again only after markDirty() or a
// change of size: the scene-graph plumbing of the components that paint with QPainter.
class CachedImageItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit CachedImageItem(QSGTexture::Filtering filtering, QQuickItem *parent = nullptr);

protected:
    // The image for an item of `size` (never empty).
    virtual QImage renderImage(QSize size) const = 0;
    // The size the image is drawn at, centred in the item: the item's own unless overridden.
    virtual QSizeF imageSize() const { return size(); }
    // The image no longer matches the inputs: draw it again on the next frame.
    void markDirty();

    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QSGTexture::Filtering m_filtering;
    bool m_dirty = true;
};

} // namespace sonavra
