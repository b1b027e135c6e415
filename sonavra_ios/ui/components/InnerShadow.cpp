/*
 * Paints an inner shadow as a blurred outline clipped to a rounded rectangle. Property setters
 * mark the cached image dirty, and the base class gets a new one through renderImage, which passes
 * the stored values to the static render. That function strokes the shape's edge on a scratch
 * image, blurs it, then copies only what falls inside the shape.
 */
#include "ui/components/InnerShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonavra {

namespace {

// Three box passes approximate a Gaussian of the given radius (alpha only matters here).
void boxBlur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int length = horizontal ? w : h;
            const int count = horizontal ? h : w;
            for (int j = 0; j < count; ++j) {
                auto pixel = [&](int i) -> QRgb & {
                    return reinterpret_cast<QRgb *>(image.scanLine(horizontal ? j : i))[horizontal ? i : j];
                };
                // The alphas are copied first because the loop below overwrites the same pixels
                // while the sliding window still needs their old values.
                for (int i = 0; i < length; ++i)
                    line[size_t(i)] = qAlpha(pixel(i));
                int sum = 0;
                // The window starts centred on pixel 0; positions beyond either end repeat the
                // edge pixel, so the sum always holds 2 * radius + 1 samples, 9 for a radius of 4.
                for (int i = -radius; i <= radius; ++i)
                    sum += line[size_t(std::clamp(i, 0, length - 1))];
                for (int i = 0; i < length; ++i) {
                    const QRgb old = pixel(i);
                    const int a = sum / (2 * radius + 1);
                    // Premultiplied: keep the colour's ratio to its alpha.
                    const int oa = std::max(qAlpha(old), 1);
                    pixel(i) = qRgba(qRed(old) * a / oa, qGreen(old) * a / oa, qBlue(old) * a / oa, a);
                    sum += line[size_t(std::min(i + radius + 1, length - 1))] - line[size_t(std::max(i - radius, 0))];
                }
            }
        }
    }
}

} // namespace

InnerShadow::InnerShadow(QQuickItem *parent) : CachedImageItem(QSGTexture::Nearest, parent) {}

void InnerShadow::set(qreal &field, qreal value)
{
    // qFuzzyCompare is unreliable when a value is 0, which is the default of these fields, hence
    // the shift by 1 on both sides.
    if (qFuzzyCompare(field + 1, value + 1))
        return;
    field = value;
    markDirty();
    emit changed();
}

void InnerShadow::setColor(const QColor &c)
{
    if (m_color == c)
        return;
    m_color = c;
    markDirty();
    emit changed();
}

QImage InnerShadow::render(QSize size, qreal radius, qreal x, qreal y, qreal blur, qreal spread, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size.isEmpty())
        return image;
    const qreal blurAmount = blur > 0 ? blur : 0;
    const QRectF shape(QPointF(0, 0), QSizeF(size));
    QImage stroke(size, QImage::Format_ARGB32_Premultiplied);
    stroke.fill(Qt::transparent);
    {
        QPainter p(&stroke);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen straddles the path, half its width on each side: a blur of 8 and a spread of 2
        // give a 10 pixel line, 5 of them inwards from the inset edge. The small minimum keeps the
        // width above 0, which Qt would draw as a one pixel cosmetic line.
        QPen pen(color, std::max(blurAmount + spread, 0.001), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.translate(x, y);
        const QRectF inset = shape.adjusted(spread, spread, -spread, -spread);
        const qreal r = std::max(radius - spread, 0.0);
        p.drawRoundedRect(inset, r, r);
    }
    // The box radius is half the blur, rounded: a blur of 8 gives 4, and a blur below 1 gives 0,
    // which leaves the stroke unblurred.
    boxBlur(stroke, int(std::lround(blurAmount / 2)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(shape, radius, radius);
    p.setClipPath(clip);
    p.drawImage(0, 0, stroke);
    return image;
}

QImage InnerShadow::renderImage(QSize size) const
{
    return render(size, m_radius, m_x, m_y, m_blur, m_spread, m_color);
}

} // namespace sonavra
