/*
 * Drives a helper program in its own process through its standard streams, either as an object
 * that lives beside the test or as a single call to run. Closing stdin asks the peer to end, so
 * finish and the destructor do that before they wait.
 */
#include "support/bridge/Peer.h"

#include <QDir>

#include <sys/stat.h>

namespace sonavra::test {

QString Peer::program()
{
    return QStringLiteral(SHELL_PEER);
}

Peer::Peer(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(), arguments);
    m_process.waitForStarted();
}

Peer::~Peer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        // A peer that ignores the closed stdin for five seconds is killed; the last wait then
        // collects it.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
}

QString Peer::nextLine(int timeout)
{
    // The timeout restarts with each piece of output, so it limits silence rather than the whole
    // wait for a line.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(timeout))
            return {};
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

int Peer::finish(int timeout)
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(timeout))
        return -1;
    return m_process.exitCode();
}

void Peer::kill()
{
    m_process.kill();
    m_process.waitForFinished();
}

int Peer::run(const QStringList &arguments, int timeout)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program(), arguments);
    if (!process.waitForFinished(timeout))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString makeRuntimeFolder(const QString &root)
{
    const QString folder = root + QStringLiteral("/run");
    // mkpath leaves the permissions to the umask, so the owner-only mode is set afterwards.
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

} // namespace sonavra::test
