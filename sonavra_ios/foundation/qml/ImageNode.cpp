/*
 * Returns the node to keep for the next frame, after dropping, creating, re-texturing or placing
 * it as the item's state requires.
 */
#include "foundation/qml/ImageNode.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>

namespace sonavra {

QSGNode *updateImageNode(QQuickItem &item, QSGNode *old, const QRectF &rect, QSGTexture::Filtering filtering,
                         bool &stale, const std::function<QImage()> &draw)
{
    auto *node = static_cast<QSGImageNode *>(old);
    QQuickWindow *window = item.window();
    if (rect.isEmpty() || !window) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window->createImageNode();
        // The node frees its texture when it is given another or deleted, so replaced images do
        // not pile up.
        node->setOwnsTexture(true);
        stale = true;
    }
    if (stale) {
        node->setTexture(window->createTextureFromImage(draw()));
        node->setFiltering(filtering);
        stale = false;
    }
    node->setRect(rect);
    return node;
}

} // namespace sonavra
