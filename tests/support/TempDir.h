#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sonavra::test {

// A fresh folder per test; points the app's data, config and cache dirs and the shared
// container at it, and TMPDIR at a fresh folder beside it (restored afterwards), so nothing a
// test writes escapes into the user's home.
class IsolatedDirs
{
public:
    IsolatedDirs();
    ~IsolatedDirs();
    IsolatedDirs(const IsolatedDirs &) = delete;
    IsolatedDirs &operator=(const IsolatedDirs &) = delete;
    QString path() const { return m_root.path(); }
    QString tempPath() const { return m_tmp.path(); } // TMPDIR while this object lives
    QString container() const { return m_root.path() + "/container"; }

private:
    QTemporaryDir m_root;
    QTemporaryDir m_tmp;
    QByteArray m_previousTmpDir;
    bool m_hadTmpDir = false;
};

// The permission bits of a file or folder (st_mode & 0777), -1 when it does not exist.
int unixMode(const QString &path);

// Absolute path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

} // namespace sonavra::test
