/*
 * Resolves a symbol name in two steps: the static table gives a theme icon name, then a
 * process-wide ThemeIconFiles finds that icon's SVG on disk. The finder lists the theme's size
 * folders on its first real lookup, sorts them by rank and caches the answer for each name, misses
 * included. SymbolIcons itself keeps no state, so its instances and static methods share that one
 * cache.
 */
#include "foundation/qml/SymbolIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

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
    "exclamationmark.circle",
    "xmark",
    "exclamationmark.triangle",
    "gear",
    "plus.circle.fill",
    "sparkles",
    "compass.drawing",
    "trash.fill",
    "arrow.up.right",
    "person.badge.shield.checkmark.fill",
    "hand.point.up.fill",
    "hourglass",
    "sparkles.square.filled.on.square",
    "ellipsis.circle.fill",
    "building.2",
    "building.2.fill",
    "square.dashed",
    "square.stack.3d.up.fill",
    "arrow.up.circle.fill",
    "iphone.slash",
    "checkmark.seal.fill",
    "waveform",
    "waveform.mid",
};

// Built on first use with the roots found at that moment; a theme installed later is not noticed
// until the process restarts.
ThemeIconFiles &processIconFiles()
{
    static ThemeIconFiles files(SymbolIcons::themeRoots());
    return files;
}

} // namespace

int ThemeIconFiles::sizeRank(const QString &sizeFolder)
{
    static const QStringList order = {QStringLiteral("22"), QStringLiteral("24"),       QStringLiteral("16"),
                                      QStringLiteral("32"), QStringLiteral("symbolic"), QStringLiteral("48"),
                                      QStringLiteral("64")};
    const qsizetype i = order.indexOf(sizeFolder);
    // A folder not in the list ranks after all listed ones: "22" gives 0, "16" gives 2 and an
    // unlisted "96" gives 7.
    return i < 0 ? int(order.size()) : int(i);
}

ThemeIconFiles::ThemeIconFiles(QStringList roots) : m_roots(std::move(roots)) {}

// Walks root/context/size, two levels below each root. The caller must hold m_lock, and must call
// this only once, since it appends to m_folders without clearing it.
void ThemeIconFiles::listFolders()
{
    struct Folder
    {
        int rank;
        QString path;
    };
    QList<Folder> folders;
    for (const QString &root : m_roots) {
        const QDir top(root);
        for (const QString &context : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir sizes(top.filePath(context));
            for (const QString &size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                folders.append(Folder{sizeRank(size), sizes.filePath(size)});
        }
    }
    // Stable: among folders of one rank the first root, then the contexts by name, win.
    std::stable_sort(folders.begin(), folders.end(), [](const Folder &a, const Folder &b) { return a.rank < b.rank; });
    for (const Folder &folder : folders)
        m_folders.append(folder.path);
    m_listed = true;
}

QString ThemeIconFiles::file(const QString &iconName)
{
    // A slash would let the name reach outside the listed size folders.
    if (iconName.isEmpty() || iconName.contains(QLatin1Char('/')))
        return {};
    // Held through the disk search as well, so two threads can neither list the folders twice nor
    // change the cache together.
    QMutexLocker locker(&m_lock);
    const auto known = m_found.constFind(iconName);
    if (known != m_found.cend())
        return *known;
    if (!m_listed)
        listFolders();
    QString found;
    const QString fileName = iconName + QStringLiteral(".svg");
    for (const QString &folder : std::as_const(m_folders)) {
        const QFileInfo candidate(folder + QLatin1Char('/') + fileName);
        if (candidate.isFile()) {
            found = candidate.absoluteFilePath();
            break;
        }
    }
    // An empty path is stored too, so a missing icon costs the folder search only once.
    m_found.insert(iconName, found);
    return found;
}

QHash<QString, QString> SymbolIcons::themeFiles(const QSet<QString> &wanted)
{
    QHash<QString, QString> files;
    for (const QString &name : wanted)
        if (const QString file = processIconFiles().file(name); !file.isEmpty())
            files.insert(name, file);
    return files;
}

SymbolIcons::SymbolIcons(QObject *parent) : QObject(parent)
{
    // Ties the build to the row count of the included table: adding or removing a row means
    // changing this number.
    static_assert(sizeof(table) / sizeof(table[0]) == 107);
}

QString SymbolIcons::themeIconName(const QString &symbolName) const
{
    // A linear scan in which the first matching row wins, so a duplicate symbol further down would
    // have no effect.
    for (const Row &row : table)
        if (symbolName == QLatin1String(row.symbol))
            return QString::fromLatin1(row.icon);
    return {};
}

QUrl SymbolIcons::source(const QString &symbolName) const
{
    const QString icon = themeIconName(symbolName);
    if (icon.isEmpty())
        return {};
    const QString file = processIconFiles().file(icon);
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
    // Used only when the standard data directories yield nothing, for instance when XDG_DATA_DIRS
    // leaves out /usr/share. With no root at all, every lookup comes back empty.
    if (roots.isEmpty() && QFileInfo(QStringLiteral("/usr/share/icons/breeze")).isDir())
        roots.append(QStringLiteral("/usr/share/icons/breeze"));
    return roots;
}

} // namespace sonavra
