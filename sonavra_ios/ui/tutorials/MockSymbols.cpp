#include "ui/tutorials/MockSymbols.h"

#include "foundation/qml/SymbolIcons.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace sonavra {

namespace {

struct Row
{
    const char *symbol;
    const char *icon;
};

// System symbols only the illustrations draw; the theme has no exact match for some, so
// these are the closest pictures.
const Row table[] = {
    {"text.book.closed.fill", "accessories-dictionary-symbolic"},
    {"keyboard.onehanded.left", "align-horizontal-left"},
    {"keyboard.onehanded.right", "align-horizontal-right"},
    {"camera.fill", "camera-photo"},
    {"flashlight.off.fill", "flashlight-off"},
    {"airplane", "network-flightmode-on"},
    {"wifi", "network-wireless"},
    {"antenna.radiowaves.left.and.right", "network-mobile-100"},
    {"personalhotspot", "network-wireless-hotspot"},
    {"battery.100percent", "battery-100"},
    {"gearshape.fill", "configure"},
    {"switch.2", "adjustlevels"},
    {"sun.max", "brightness-high"},
    {"iphone", "smartphone"},
};

// Symbols the theme has only as full-colour badges (which tint to a plain disc) or draws as
// something else (a chevron for an arrow, a loudspeaker for a waveform): the illustrations
// carry their own one-colour drawings of these.
const char *const drawn[] = {
    "accessibility",        "moon.fill",    "dot.radiowaves.left.and.right", "arrow.right",
    "ellipsis.circle.fill", "waveform.mid",
};

QUrl drawnSource(const QString &symbolName)
{
    for (const char *name : drawn)
        if (symbolName == QLatin1String(name))
            return QUrl(QStringLiteral("qrc:/Sonavra/Tutorials/symbols/%1.svg").arg(symbolName));
    return {};
}

QHash<QString, QString> indexTheme()
{
    QHash<QString, QString> wanted;
    for (const Row &row : table)
        wanted.insert(QString::fromLatin1(row.icon), QString());
    QHash<QString, QString> files;
    for (const QString &root : SymbolIcons::themeRoots()) {
        QDirIterator it(root, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString name = file.completeBaseName();
            // Prefer the 22-point drawings, the size these icons are shown at.
            if (wanted.contains(name) && (!files.contains(name) || file.dir().dirName() == QLatin1String("22")))
                files.insert(name, file.absoluteFilePath());
        }
    }
    return files;
}

} // namespace

QString MockSymbols::themeIconName(const QString &symbolName)
{
    for (const Row &row : table)
        if (symbolName == QLatin1String(row.symbol))
            return QString::fromLatin1(row.icon);
    return {};
}

QUrl MockSymbols::source(const QString &symbolName)
{
    if (const QUrl drawing = drawnSource(symbolName); !drawing.isEmpty())
        return drawing;
    static const SymbolIcons shared;
    const QUrl own = shared.source(symbolName);
    if (!own.isEmpty())
        return own;
    static const QHash<QString, QString> files = indexTheme();
    const QString file = files.value(themeIconName(symbolName));
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
}

} // namespace sonavra
