#include "foundation/qml/SymbolIcons.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace sonavra {

namespace {

struct Row
{
    const char *symbol;
    const char *icon;
};

const Row table[] = {
#include "SymbolIconTable.inc"
};

const char *const approximate[] = {
    "exclamationmark.circle", "xmark", "exclamationmark.triangle", "gear", "plus.circle.fill", "sparkles", "compass.drawing", "trash.fill", "arrow.up.right",
    "person.badge.shield.checkmark.fill", "hand.point.up.fill", "hourglass", "sparkles.square.filled.on.square",
    "ellipsis.circle.fill", "building.2", "building.2.fill", "square.dashed", "square.stack.3d.up.fill",
    "arrow.up.circle.fill", "iphone.slash", "checkmark.seal.fill", "waveform", "waveform.mid",
};

// Smaller rank wins: the sizes toolbar and list icons are drawn at first, then the rest.
int sizeRank(const QString &sizeFolder)
{
    static const QStringList order = {QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("16"),
                                      QStringLiteral("32"), QStringLiteral("symbolic"), QStringLiteral("48"),
                                      QStringLiteral("64")};
    const qsizetype i = order.indexOf(sizeFolder);
    return i < 0 ? int(order.size()) : int(i);
}

} // namespace

QHash<QString, QString> SymbolIcons::themeFiles(const QSet<QString> &wanted)
{
    QHash<QString, QString> files;
    QHash<QString, int> ranks;
    for (const QString &root : SymbolIcons::themeRoots()) {
        QDirIterator it(root, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString name = file.completeBaseName();
            if (!wanted.contains(name))
                continue;
            const int rank = sizeRank(file.dir().dirName());
            if (!files.contains(name) || rank < ranks.value(name)) {
                files.insert(name, file.absoluteFilePath());
                ranks.insert(name, rank);
            }
        }
        if (files.size() == wanted.size())
            break;
    }
    return files;
}

SymbolIcons::SymbolIcons(QObject *parent)
    : QObject(parent)
{
    static_assert(sizeof(table) / sizeof(table[0]) == 74);
    static const QHash<QString, QString> files = [] {
        QSet<QString> wanted;
        for (const Row &row : table)
            wanted.insert(QString::fromLatin1(row.icon));
        return themeFiles(wanted);
    }();
    m_files = files;
}

QString SymbolIcons::themeIconName(const QString &symbolName) const
{
    for (const Row &row : table)
        if (symbolName == QLatin1String(row.symbol))
            return QString::fromLatin1(row.icon);
    return {};
}

QUrl SymbolIcons::source(const QString &symbolName) const
{
    const QString file = m_files.value(themeIconName(symbolName));
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
}

QStringList SymbolIcons::approximateSymbols()
{
    QStringList out;
    for (const char *name : approximate)
        out.append(QString::fromLatin1(name));
    return out;
}

QStringList SymbolIcons::themeRoots()
{
    QStringList roots = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons/breeze"),
                                                  QStandardPaths::LocateDirectory);
    if (roots.isEmpty() && QFileInfo(QStringLiteral("/usr/share/icons/breeze")).isDir())
        roots.append(QStringLiteral("/usr/share/icons/breeze"));
    return roots;
}

} // namespace sonavra
