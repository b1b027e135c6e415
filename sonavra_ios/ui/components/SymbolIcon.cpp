#include "ui/components/SymbolIcon.h"

#include "foundation/qml/TintedSymbol.h"
#include "foundation/qml/SymbolIcons.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace sonavra {

namespace {

const SymbolIcons &sharedTable()
{
    static const SymbolIcons table;
    return table;
}

} // namespace

SymbolIcon::SymbolIcon(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setImplicitSize(m_pointSize, m_pointSize);
    resolve();
}

QUrl SymbolIcon::sourceFor(const QString &symbolName)
{
    // Symbols the icon theme has no faithful glyph for are drawn by the app itself: the theme's
    // nearest "gear" is a sliders icon, which looks tilted after each of the button's 45-degree
    // turns, where an eight-toothed gear looks whole again.
    if (symbolName == QLatin1String("gear"))
        return QUrl(QStringLiteral("qrc:/Sonavra/Components/images/gear.svg"));
    return sharedTable().source(symbolName);
}

void SymbolIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    resolve();
    emit nameChanged();
}

QString SymbolIcon::imageFile(const QString &name)
{
    static const QStringList images = {QStringLiteral("cassette"), QStringLiteral("micDrop"), QStringLiteral("faceSad"),
                                       QStringLiteral("faceHappy")};
    if (!images.contains(name))
        return {};
    return QStringLiteral(":/Sonavra/Components/images/%1.svg").arg(name);
}

void SymbolIcon::setImage(const QString &image)
{
    if (m_image == image)
        return;
    m_image = image;
    resolve();
    emit nameChanged();
}

void SymbolIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    m_dirty = true;
    update();
    emit colorChanged();
}

void SymbolIcon::setPointSize(qreal size)
{
    if (qFuzzyCompare(m_pointSize, size))
        return;
    m_pointSize = size;
    setImplicitSize(size, size);
    emit pointSizeChanged();
}

void SymbolIcon::resolve()
{
    if (!m_image.isEmpty()) {
        const QString file = imageFile(m_image);
        m_known = !file.isEmpty();
        m_source = m_known ? QUrl(QStringLiteral("qrc") + file) : QUrl();
        m_dirty = true;
        update();
        return;
    }
    const QUrl source = sourceFor(m_name);
    m_known = !source.isEmpty();
    m_source = m_known ? source : sourceFor(QString::fromLatin1(fallbackSymbol));
    m_dirty = true;
    update();
}

void SymbolIcon::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

QImage SymbolIcon::render(QSize pixels) const
{
    const QString file = m_source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + m_source.path()
                                                                   : m_source.toLocalFile();
    return TintedSymbol::renderTinted(file, pixels, m_color);
}

QSGNode *SymbolIcon::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const QSizeF side = size();
    if (side.isEmpty() || m_source.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_dirty = true;
    }
    if (m_dirty) {
        const qreal dpr = window()->effectiveDevicePixelRatio();
        const QSize pixels = (side * dpr).toSize().expandedTo(QSize(1, 1));
        node->setTexture(window()->createTextureFromImage(render(pixels)));
        node->setFiltering(QSGTexture::Linear);
        m_dirty = false;
    }
    node->setRect(QRectF(QPointF(0, 0), side));
    return node;
}

} // namespace sonavra
