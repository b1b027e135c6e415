#include "ui/tutorials/SymbolGlyph.h"

#include "ui/tutorials/MockSymbols.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace sonavra {

SymbolGlyph::SymbolGlyph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(17, 17);
}

void SymbolGlyph::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    m_file = MockSymbols::source(name).toLocalFile();
    emit nameChanged();
    update();
}

void SymbolGlyph::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SymbolGlyph::paint(QPainter *painter)
{
    if (m_file.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QSvgRenderer renderer(m_file);
    if (!renderer.isValid())
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QSizeF size = renderer.defaultSize();
    size.scale(width(), height(), Qt::KeepAspectRatio);
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        renderer.render(&p);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), m_color);
    }
    image.setDevicePixelRatio(dpr);
    painter->drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), image);
}

} // namespace sonavra
