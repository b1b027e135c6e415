#pragma once

#include "ui/components/CachedImageItem.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// A fade of one colour from opaque at `startPoint` to clear at `endPoint` (unit points of the
// item) through 64 stops; `pivot` moves the fall-off (0.5 the plain smoothstep, smaller values
// keep the colour longer). Drawn once per change of its inputs or size.
class PivotingGradient : public sonavra::CachedImageItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal pivot MEMBER m_pivot WRITE setPivot NOTIFY changed)
    Q_PROPERTY(QPointF startPoint MEMBER m_start WRITE setStartPoint NOTIFY changed)
    Q_PROPERTY(QPointF endPoint MEMBER m_end WRITE setEndPoint NOTIFY changed)

public:
    explicit PivotingGradient(QQuickItem *parent = nullptr);

    void setColor(const QColor &color);
    void setPivot(qreal pivot);
    void setStartPoint(const QPointF &point);
    void setEndPoint(const QPointF &point);

    static QImage render(QSize size, const QColor &color, qreal pivot, QPointF start, QPointF end);

signals:
    void changed();

protected:
    QImage renderImage(QSize size) const override;

private:
    void dirty();

    QColor m_color = Qt::white;
    qreal m_pivot = 0.5;
    QPointF m_start{0.5, 1};
    QPointF m_end{0.5, 0};
};

} // namespace sonavra
