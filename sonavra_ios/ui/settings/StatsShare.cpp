/*
 * Renders the statistics artwork to a PNG and puts it on the clipboard. render() wraps exportPng()
 * for QML, which grabs the item, waits for the frame and encodes on a pool thread; share() then
 * takes the resulting bytes. No state is kept between the calls.
 */
#include "ui/settings/StatsShare.h"

#include "foundation/async/RunOn.h"
#include "ui/state/Command.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QThreadPool>
#include <QUrl>
#include <qcoro/qcorosignal.h>

#include <cmath>

namespace sonavra {

namespace {
constexpr double pointWidth = 370;
constexpr double pointHeight = 463;
} // namespace

QSize StatsShare::pixelSize()
{
    // 463 * 1080 / 370 is 1351.46, so the image is 1080 × 1351.
    const double scale = 1080 / pointWidth;
    return {1080, int(std::lround(pointHeight * scale))};
}

QByteArray StatsShare::encodePng(const QImage &image)
{
    QByteArray data;
    if (image.isNull())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may leave partial bytes; clearing them makes empty data the one sign of
    // failure that exportPng() checks.
    if (!image.save(&buffer, "PNG"))
        data.clear();
    return data;
}

QCoro::Task<QByteArray> StatsShare::exportPng(QQuickItem *artwork)
{
    if (!artwork || !artwork->window())
        throw Failure();
    // The shared pointer lives in the coroutine's frame and keeps the grab result alive until its
    // signal arrives.
    QSharedPointer<QQuickItemGrabResult> grab = artwork->grabToImage(pixelSize());
    if (!grab)
        throw Failure();
    // The grab is drawn with the window's next frame.
    artwork->window()->update();
    co_await qCoro(grab.data(), &QQuickItemGrabResult::ready);
    const QImage image = grab->image();
    if (image.isNull())
        throw Failure();
    // The image is captured by value, so the worker doesn't depend on the grab result.
    auto encode = [image] { return encodePng(image); };
    const QByteArray png = co_await runOn(QThreadPool::globalInstance(), encode);
    if (png.isEmpty())
        throw Failure();
    co_return png;
}

QCoro::QmlTask StatsShare::render(QQuickItem *artwork)
{
    return commandResult(exportPng(artwork), [](const QByteArray &png) { return QVariant(png); });
}

bool StatsShare::share(const QByteArray &png)
{
    if (png.isEmpty())
        return false;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(QImage::fromData(png, "PNG"));
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

QSize StatsShare::imageSize(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // Asks the reader for the size instead of decoding the whole picture; data that is no PNG
    // gives an invalid size.
    return reader.canRead() ? reader.size() : QSize();
}

} // namespace sonavra
