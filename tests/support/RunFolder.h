#pragma once

#include <QString>

namespace sonavra::test {

// The temporary folder of one run of a test program: <temp>/sonavra-runs/<pid>, made
// TMPDIR for the run, so every temporary folder and file its tests make, and the programs they
// start, land inside it. The folder goes when the program ends. A run that was killed cannot
// remove its own: each run holds a lock on <pid>.lock beside its folder, which the kernel
// releases when the process dies, and every run at its start removes the folders whose lock
// nobody holds any more. TMPDIR is restored when the object goes.
class RunFolder
{
public:
    // Leaves TMPDIR as it is (and path() empty) when the folder cannot be made.
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    QString path() const { return m_path; }

    // Removes the folders under `parent` left by runs that ended without removing them.
    static void removeAbandoned(const QString &parent);

private:
    QString m_path;
    QString m_lockPath;
    QByteArray m_previousTmpDir;
    bool m_hadTmpDir = false;
    int m_lock = -1;
};

} // namespace sonavra::test
