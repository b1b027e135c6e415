#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

namespace sonavra::test {

// A small file system of its own over a folder (root only): full, or read-only.
struct Mount
{
    QString at;
    bool ok = false;
    Mount(const QString &folder, const QString &options) : at(folder)
    {
        QDir().mkpath(folder);
        ok = ::geteuid() == 0 && QProcess::execute("mount", {"-t", "tmpfs", "-o", options, "tmpfs", folder}) == 0;
    }
    ~Mount()
    {
        // A test that failed half way may still hold a file open in it: detached all the same,
        // so no mount outlives the test.
        if (ok && QProcess::execute("umount", {at}) != 0)
            QProcess::execute("umount", {"-l", at});
    }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;
};

// Fills a folder's file system to the last byte.
inline void fill(const QString &folder)
{
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size()) {
    }
    const QByteArray byte(1, '\0');
    while (filler.write(byte) == 1) {
    }
}

} // namespace sonavra::test
