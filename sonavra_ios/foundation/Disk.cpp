/*
 * Computes the app's file locations and creates the folders among them on demand. Each location
 * builds on its parent's function, so asking for a deep path creates the chain above it; the
 * results sit in function-local statics, which makes the first call decide the path for the rest
 * of the process. The shared container follows a separate route with tighter permissions and can
 * be absent, and the files inside it inherit that absence. writeOwnerOnly() is independent of the
 * locations and replaces a file in one step.
 */
#include "foundation/Disk.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Log.h"
#include "foundation/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sonavra::Disk {

namespace {

QString join(const QString &folder, const QString &component)
{
    // cleanPath() folds doubled slashes and drops a trailing one, so "/a/" and "b" give "/a/b".
    return QDir::cleanPath(folder + QLatin1Char('/') + component);
}

QString ensured(const QString &folder)
{
    return ensure(folder);
}

} // namespace

QString ensure(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return folder;
    // The isDir() test above has already failed, so anything that exists at this path is not a
    // folder and gets its own wording in the log; otherwise the system's error text is used.
    if (!QDir().mkpath(folder)) {
        const QString reason = QFileInfo::exists(folder) ? QStringLiteral("a file is in the way")
                                                         : QString::fromLocal8Bit(std::strerror(errno));
        Log::write("Could not create directory: " + QFileInfo(folder).fileName(), LogError::fromText(reason));
    }
    return folder;
}

QString appDataDir()
{
    // Not created here: ensure() on the documents or support folder makes it as a missing parent.
    static const QString path = join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                     QStringLiteral("sonavra"));
    return path;
}

QString documentsRoot()
{
    static const QString path = ensured(join(appDataDir(), "documents"));
    return path;
}

QString recordingsFolder()
{
    static const QString path = ensured(join(documentsRoot(), "recordings"));
    return path;
}

QString modesFolder()
{
    static const QString path = ensured(join(documentsRoot(), "modes"));
    return path;
}

QString settingsFolder()
{
    static const QString path = ensured(join(documentsRoot(), "settings"));
    return path;
}

QString settingsFile()
{
    // Only the folder is created; the file itself may not exist yet, so readers have to cope with
    // that.
    static const QString path = join(settingsFolder(), "settings.json");
    return path;
}

QString supportRoot()
{
    static const QString path = ensured(join(appDataDir(), "support"));
    return path;
}

QString databaseFolder()
{
    static const QString path = ensured(join(supportRoot(), "database"));
    return path;
}

QString databaseFile()
{
    static const QString path = join(databaseFolder(), "sonavra.sqlite");
    return path;
}

QString modelsFolder()
{
    static const QString path = ensured(join(supportRoot(), "models"));
    return path;
}

QString compiledModelsFolder()
{
    static const QString path = ensured(join(modelsFolder(), "compiled"));
    return path;
}

QString vocabularyModelsFolder()
{
    static const QString path = ensured(join(modelsFolder(), "sonavocab"));
    return path;
}

std::optional<QString> container()
{
    // A failure is cached like a success: once this yields nullopt, later calls return nullopt
    // without another attempt.
    static const std::optional<QString> path = []() -> std::optional<QString> {
        // An unset and an empty variable are treated alike, and both lead to the default location.
        QString folder = qEnvironmentVariable(kContainerVariable);
        if (folder.isEmpty())
            folder = join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), kAppGroup);
        // A relative value from the environment is resolved against the working directory at the
        // time of the first call.
        folder = QDir::cleanPath(QDir(folder).absolutePath());
        if (!QFileInfo(folder).isDir()) {
            // Parents are made with default permissions by mkpath(); mkdir() creates just the last
            // component, which is the one that needs 0700. EEXIST is accepted because another
            // process may create the folder between the check and this call. A folder that already
            // exists keeps its mode.
            const QString parent = QFileInfo(folder).absolutePath();
            QDir().mkpath(parent);
            // Created owner-only from the start; the keyboard and the extensions run as the same user.
            if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
                Log::write("Could not create directory: " + QFileInfo(folder).fileName(),
                           LogError::fromText(QString::fromLocal8Bit(std::strerror(errno))));
                return std::nullopt;
            }
        }
        return folder;
    }();
    return path;
}

QString sharedStateFileName(bool isDebug)
{
    return isDebug ? QStringLiteral("appState-debug.json") : QStringLiteral("appState.json");
}

std::optional<QString> sharedStateFile()
{
    static const std::optional<QString> path = []() -> std::optional<QString> {
        // Without a container there is no path at all, rather than one in some other folder. The
        // same holds for audioLevelFile().
        if (auto folder = container())
            return join(*folder, sharedStateFileName(AppEnvironment::isDebug()));
        return std::nullopt;
    }();
    return path;
}

std::optional<QString> audioLevelFile()
{
    static const std::optional<QString> path = []() -> std::optional<QString> {
        if (auto folder = container())
            return join(*folder, "audioLevel.bin");
        return std::nullopt;
    }();
    return path;
}

bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file beside the target. If it is destroyed without a commit,
    // that temporary file is discarded and the old target stays as it was, so the early returns
    // below need no cleanup.
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The temporary file gets the mode before any byte is in it; rename keeps it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("cannot restrict permissions: ") + file.errorString());
    if (!writeWhole(file, bytes))
        return fail(file.errorString());
    return true;
}

} // namespace sonavra::Disk
