#include "support/TempDir.h"

namespace sonavra::test {

IsolatedDirs::IsolatedDirs()
{
    qputenv("XDG_DATA_HOME", (m_root.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_root.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (m_root.path() + "/cache").toUtf8());
    qputenv("SONAVRA_CONTAINER", container().toUtf8());
}

QString fixturePath(const QString &relative)
{
    return QString::fromLocal8Bit(qgetenv("SONAVRA_SOURCE_DIR")) + "/tests/fixtures/" + relative;
}

} // namespace sonavra::test
