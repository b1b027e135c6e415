// ZIP archives from the model host: any bytes either unpack or are refused with UnzipServiceError,
// and nothing is ever written outside the destination (a link that leads out counts as
// outside), whatever the entries' names say. A refused archive leaves the destination as it was.
#include "models/UnzipService.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Every path under root, links included, without following links.
QStringList everything(const QString &root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir scratch;
    // Input, destination and a marker file the archive must leave alone, inside a fresh folder.
    const QString root = scratch.path() + QStringLiteral("/run");
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/dest"));
    const QString archive = root + QStringLiteral("/in.zip");
    const QString destination = root + QStringLiteral("/dest/model");
    QFile out(archive);
    if (!out.open(QIODevice::WriteOnly))
        std::abort();
    out.write(reinterpret_cast<const char *>(data), qint64(size));
    out.close();
    QDir().mkpath(destination);
    QFile marker(destination + QStringLiteral("/kept.txt"));
    if (!marker.open(QIODevice::WriteOnly))
        std::abort();
    marker.write("before");
    marker.close();
    const QStringList before = everything(root);

    // The app's own limit: an archive must be refused for what it is, not for a lower cap.
    const sonavra::UnzipService::Options options;
    bool unpacked = false;
    try {
        sonavra::UnzipService(options).unzipItem(archive, destination);
        unpacked = true;
    } catch (const sonavra::UnzipServiceError &) {
    }

    const QString inside = QFileInfo(destination).canonicalFilePath() + QLatin1Char('/');
    for (const QString &path : everything(root)) {
        if (path == archive || path == root + QStringLiteral("/dest") || path == destination)
            continue;
        const QFileInfo info(path);
        const QString resolved = info.isSymLink() ? info.symLinkTarget() : info.canonicalFilePath();
        if (!path.startsWith(destination + QLatin1Char('/'))
            || !QFileInfo(resolved).absoluteFilePath().startsWith(inside))
            std::abort(); // written outside the destination, or a link leading out of it
    }
    if (!unpacked && everything(root) != before)
        std::abort(); // a refused archive changed the destination
    return 0;
}
