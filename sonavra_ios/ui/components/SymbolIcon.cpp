#include "ui/components/SymbolIcon.h"

#include "foundation/qml/SymbolIcons.h"

namespace sonavra {

namespace {

const SymbolIcons &sharedTable()
{
    static const SymbolIcons table;
    return table;
}

} // namespace

SymbolIcon::SymbolIcon(QQuickItem *parent) : TintedSvgItem(parent)
{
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
    } else {
        const QUrl source = sourceFor(m_name);
        m_known = !source.isEmpty();
        m_source = m_known ? source : sourceFor(QString::fromLatin1(fallbackSymbol));
    }
    setSvgFile(fileOf(m_source));
}

} // namespace sonavra
