#pragma once

#include "ui/components/CachedImageItem.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// A shadow cast inwards from the edge of a rounded rectangle the way design tools describe it:
// offset (x, y), blur and spread; lay it over the shape it belongs to.
class InnerShadow : public sonavra::CachedImageItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal offsetX MEMBER m_x WRITE setOffsetX NOTIFY changed)
    Q_PROPERTY(qreal offsetY MEMBER m_y WRITE setOffsetY NOTIFY changed)
    Q_PROPERTY(qreal blur MEMBER m_blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal spread MEMBER m_spread WRITE setSpread NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY changed)

public:
    explicit InnerShadow(QQuickItem *parent = nullptr);

    void setRadius(qreal v) { set(m_radius, v); }
    void setOffsetX(qreal v) { set(m_x, v); }
    void setOffsetY(qreal v) { set(m_y, v); }
    void setBlur(qreal v) { set(m_blur, v); }
    void setSpread(qreal v) { set(m_spread, v); }
    void setColor(const QColor &c);

    // The shadow of a `size` shape; a blur of 0 or less is none.
    static QImage render(QSize size, qreal radius, qreal x, qreal y, qreal blur, qreal spread, const QColor &color);

signals:
    void changed();

protected:
    QImage renderImage(QSize size) const override;

private:
    void set(qreal &field, qreal value);

    qreal m_radius = 0;
    qreal m_x = 0;
    qreal m_y = 0;
    qreal m_blur = 0;
    qreal m_spread = 0;
    QColor m_color = QColor(0, 0, 0, 64);
};

} // namespace sonavra
