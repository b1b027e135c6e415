#pragma once

#include <QImage>
#include <QRectF>
#include <QSGTexture>

#include <functional>

class QQuickItem;
class QSGNode;

namespace sonavra {

// The scene-graph side of an item that shows one image drawn on the CPU: `old` (the item's node
// from the last frame, if any) is made once, given a new texture from `draw` only while `stale`
// is set or the node is new, and laid out at `rect` every frame. `stale` is cleared once drawn.
// An empty rect, or an item that is in no window, shows nothing and loses its node.
QSGNode *updateImageNode(QQuickItem &item, QSGNode *old, const QRectF &rect, QSGTexture::Filtering filtering,
                         bool &stale, const std::function<QImage()> &draw);

} // namespace sonavra
