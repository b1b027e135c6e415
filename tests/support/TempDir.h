#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sonavra::test {

// A fresh folder per test; points the app's data, config and cache dirs and the shared
// container at it, so nothing a test writes escapes into the user's home.
class IsolatedDirs
{
public:
    IsolatedDirs();
    QString path() const { return m_root.path(); }
    QString container() const { return m_root.path() + "/container"; }

private:
    QTemporaryDir m_root;
};

// Absolute path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

} // namespace sonavra::test
