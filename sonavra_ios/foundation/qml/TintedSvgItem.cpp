/*
 * Rasterises one SVG shape in a single colour and gives it to the scene graph as a texture. A new
 * colour, a new file or a changed size goes through redraw(), which sets m_dirty and schedules a
 * frame. On that frame updatePaintNode() passes the flag to updateImageNode(), together with a
 * callback that renders the image in device pixels.
 */
#include "foundation/qml/TintedSvgItem.h"

#include "foundation/qml/ImageNode.h"

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace sonavra {

TintedSvgItem::TintedSvgItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void TintedSvgItem::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    redraw();
    emit colorChanged();
}

void TintedSvgItem::setSvgFile(const QString &file)
{
    if (m_file == file)
        return;
    m_file = file;
    redraw();
}

void TintedSvgItem::redraw()
{
    m_dirty = true;
    update();
}

QString TintedSvgItem::fileOf(const QUrl &source)
{
    return source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path() : source.toLocalFile();
}

// A file that cannot be opened gives empty SVG data, so nothing is painted and the result is a
// fully transparent image of the requested size.
QImage TintedSvgItem::renderTinted(const QString &svgFile, QSize pixels, const QColor &color)
{
    QFile file(svgFile);
    QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Theme icons paint with the CSS "currentColor", which the renderer leaves unset; only the
    // shape matters here, the colour is applied below.
    svg.replace("currentColor", "#000000");
    QSvgRenderer renderer(svg);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF icon = renderer.defaultSize();
    icon.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    // A 24x24 icon in a 48x96 image is scaled to 48x48 and drawn at y = (96 - 48) / 2 = 24.
    renderer.render(&p,
                    QRectF(QPointF((pixels.width() - icon.width()) / 2, (pixels.height() - icon.height()) / 2), icon));
    // One colour: the icon's shape, filled with `color`.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the fill by the alpha already in the image, so antialiased edges stay
    // soft and empty pixels stay empty.
    p.fillRect(image.rect(), color);
    return image;
}

void TintedSvgItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the texture, since the picture depends on the size and not on the
    // position.
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

QSGNode *TintedSvgItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_file.isEmpty()) {
        delete old;
        return nullptr;
    }
    const QSizeF side = size();
    return updateImageNode(*this, old, QRectF(QPointF(0, 0), side), QSGTexture::Linear, m_dirty, [&] {
        // A 20x20 item at a ratio of 3 is rendered at 60x60. The lower bound of 1x1 is there
        // because QPainter cannot paint on an image without pixels.
        const QSize pixels = (side * window()->effectiveDevicePixelRatio()).toSize().expandedTo(QSize(1, 1));
        return renderTinted(m_file, pixels, m_color);
    });
}

} // namespace sonavra
