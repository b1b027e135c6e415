#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace sonavra::test {

// The temporary folder's name is short: the app falls back to a runtime folder below it only
// while that path stays short enough for socket names.
IsolatedDirs::IsolatedDirs() : m_tmp(QDir::tempPath() + QStringLiteral("/t-XXXXXX"))
{
    qputenv("XDG_DATA_HOME", (m_root.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_root.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (m_root.path() + "/cache").toUtf8());
    qputenv("SONAVRA_CONTAINER", container().toUtf8());
    // Temporary files (downloads, atomic writes elsewhere) get a fresh folder of their own,
    // beside the root so that listings of the root stay as the test made them.
    m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    m_previousTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmp.path().toUtf8());
}

IsolatedDirs::~IsolatedDirs()
{
    if (m_hadTmpDir)
        qputenv("TMPDIR", m_previousTmpDir);
    else
        qunsetenv("TMPDIR");
}

int unixMode(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

QString fixturePath(const QString &relative)
{
    return QString::fromLocal8Bit(qgetenv("SONAVRA_SOURCE_DIR")) + "/tests/fixtures/" + relative;
}

} // namespace sonavra::test
