#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

namespace sonavra::test {

// A Secret Service of the test's own (tests/services/keyring/keyring-service) on a bus that every
// later keyring call of the test process goes to, so the test can stop its daemon (pause) and
// let it go on (resume) without touching any other test's keyring. Make it before anything of
// the test asks the keyring: the session bus is chosen at the first call.
class PrivateKeyring
{
public:
    PrivateKeyring()
    {
        m_ok = m_dir.isValid() && QProcess::execute(script(), {"start", m_dir.path()}) == 0;
        QFile file(m_dir.path() + "/keyring.pid");
        if (m_ok && file.open(QIODevice::ReadOnly))
            m_pid = pid_t(file.readAll().trimmed().toInt());
        m_ok = m_ok && m_pid > 0;
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_dir.path() + "/bus").toUtf8());
    }
    ~PrivateKeyring()
    {
        resume();
        QProcess::execute(script(), {"stop", m_dir.path()});
    }
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

    bool ok() const { return m_ok; }
    // Its bus takes the calls and holds them, as a keyring that does not answer.
    bool pause() const { return m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0; }
    bool resume() const { return m_pid > 0 && ::kill(m_pid, SIGCONT) == 0; }

    static QString script()
    {
        return qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/services/keyring/keyring-service";
    }

private:
    // The unix socket's path must stay short: the keyring's folder sits right under /tmp.
    QTemporaryDir m_dir{"/tmp/sonavra-kp-XXXXXX"};
    bool m_ok = false;
    pid_t m_pid = 0;
};

} // namespace sonavra::test
