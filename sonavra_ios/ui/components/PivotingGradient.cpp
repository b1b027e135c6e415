/*
 * Renders a one-colour fade into an image that the base class caches. Each setter that sees a real
 * change marks the image dirty and notifies QML; renderImage then hands the stored values to the
 * static render, which takes its opacity curve from ComponentMath.
 */
#include "ui/components/PivotingGradient.h"

#include "ui/components/ComponentMath.h"

#include <QLinearGradient>
#include <QPainter>

namespace sonavra {

PivotingGradient::PivotingGradient(QQuickItem *parent) : CachedImageItem(QSGTexture::Linear, parent) {}

void PivotingGradient::dirty()
{
    markDirty();
    emit changed();
}

void PivotingGradient::setColor(const QColor &color)
{
    if (m_color != color) {
        m_color = color;
        dirty();
    }
}

void PivotingGradient::setPivot(qreal pivot)
{
    if (!qFuzzyCompare(m_pivot + 1, pivot + 1)) {
        m_pivot = pivot;
        dirty();
    }
}

void PivotingGradient::setStartPoint(const QPointF &point)
{
    if (m_start != point) {
        m_start = point;
        dirty();
    }
}

void PivotingGradient::setEndPoint(const QPointF &point)
{
    if (m_end != point) {
        m_end = point;
        dirty();
    }
}

QImage PivotingGradient::render(QSize size, const QColor &color, qreal pivot, QPointF start, QPointF end)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size.isEmpty())
        return image;
    // Unit points become pixels: on a 100 by 40 item the default points give a line from (50, 40)
    // up to (50, 0).
    QLinearGradient fade(QPointF(start.x() * size.width(), start.y() * size.height()),
                         QPointF(end.x() * size.width(), end.y() * size.height()));
    const QList<double> opacities = ComponentMath::pivotingOpacities(pivot);
    for (int i = 0; i < opacities.size(); ++i) {
        QColor stop = color;
        // The curve scales the colour's own alpha, so a half-transparent colour at opacity 0.5
        // ends up at 0.25.
        stop.setAlphaF(float(color.alphaF() * opacities[i]));
        // Dividing by 63 puts entry 0 at position 0 and entry 63 at 1; the divisor must stay one
        // less than the number of opacities.
        fade.setColorAt(i / 63.0, stop);
    }
    QPainter p(&image);
    p.fillRect(image.rect(), fade);
    return image;
}

QImage PivotingGradient::renderImage(QSize size) const
{
    return render(size, m_color, m_pivot, m_start, m_end);
}

} // namespace sonavra
