#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace sonavra {

// The statistics share image: the hero artwork drawn at 370 × 463 points and exported as a PNG
// 1080 pixels wide. There is no share sheet on this desktop, so sharing puts the image on the
// clipboard as PNG data and as an image; "sonavra_stats.png" is the name it suggests.
class StatsShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName CONSTANT)
    Q_PROPERTY(QSize pixelSize READ pixelSize CONSTANT)

public:
    struct Failure : std::runtime_error
    {
        Failure() : std::runtime_error("renderFailed") {}
    };

    using QObject::QObject;

    static QString suggestedFileName() { return QStringLiteral("sonavra_stats.png"); }
    // 1080 wide; the height follows 463 points at the scale 1080 / 370.
    static QSize pixelSize();

    // Renders `artwork` (already sized 370 × 463 and placed in a window) and encodes it off the
    // main thread. Throws Failure without a window, without an image or without PNG data.
    static QCoro::Task<QByteArray> exportPng(QQuickItem *artwork);
    static QByteArray encodePng(const QImage &image);

    // Resolves with the PNG bytes, or fails with "renderFailed".
    Q_INVOKABLE QCoro::QmlTask render(QQuickItem *artwork);
    // Hands the PNG to the clipboard; false for empty data.
    Q_INVOKABLE bool share(const QByteArray &png);
    Q_INVOKABLE static QSize imageSize(const QByteArray &png);
};

} // namespace sonavra
