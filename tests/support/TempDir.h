#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sonavra::test {

// A fresh folder per test; points the app's data, config and cache dirs, the shared
// container and TMPDIR at it, so nothing a test writes escapes into the user's home.
class IsolatedDirs
{
public:
    IsolatedDirs();
    QString path() const { return m_root.path(); }
    QString container() const { return m_root.path() + "/container"; }

private:
    QTemporaryDir m_root;
};

// The permission bits of a file or folder (st_mode & 0777), -1 when it does not exist.
int unixMode(const QString &path);

// Absolute path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

} // namespace sonavra::test
