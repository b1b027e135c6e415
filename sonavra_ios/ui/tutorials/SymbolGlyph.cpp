/*
 * Resolves a symbol name to an SVG file and paints it as one tinted texture centred in the item.
 * The drawing is rendered again only when the base reports it stale or no node exists yet;
 * otherwise the texture in the node is just placed anew.
 */
#include "ui/tutorials/SymbolGlyph.h"

#include "ui/tutorials/MockSymbols.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSvgRenderer>

namespace sonavra {

SymbolGlyph::SymbolGlyph(QQuickItem *parent) : TintedSvgItem(parent)
{
    setImplicitSize(17, 17);
}

void SymbolGlyph::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    setSvgFile(fileOf(MockSymbols::source(name)));
    emit nameChanged();
}

QImage SymbolGlyph::render(qreal dpr) const
{
    if (svgFile().isEmpty() || width() <= 0 || height() <= 0)
        return {};
    QSvgRenderer renderer(svgFile());
    if (!renderer.isValid())
        return {};
    QSizeF size = renderer.defaultSize();
    size.scale(width(), height(), Qt::KeepAspectRatio);
    // A 20 × 10 icon in a 17 × 17 item becomes 17 × 8.5, which at ratio 2 is 34 × 17 pixels.
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p);
    // SourceIn uses the alpha already drawn as a mask, so the fill colours the shape and leaves
    // the rest transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color());
    return image;
}

QSGNode *SymbolGlyph::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (stale() || !node) {
        const QImage image = render(dpr);
        markDrawn();
        if (image.isNull()) {
            delete node;
            return nullptr;
        }
        if (!node) {
            node = window()->createImageNode();
            // Owning the texture lets the node free the old one when setTexture() replaces it.
            node->setOwnsTexture(true);
        }
        node->setTexture(window()->createTextureFromImage(image));
    }
    // Sized from the texture's pixels rather than the item, so one texel covers one device pixel.
    const QSizeF size = QSizeF(node->texture()->textureSize()) / dpr;
    node->setRect(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    return node;
}

} // namespace sonavra
