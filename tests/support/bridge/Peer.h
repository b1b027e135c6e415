#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace sonavra::test {

// The shell test peer in its own process.
class Peer
{
public:
    explicit Peer(const QStringList &arguments);
    ~Peer();

    // The next line the peer prints; empty when it printed none within `timeout` ms (a guard
    // against a hung peer; lines normally arrive at once).
    QString nextLine(int timeout = 10000);
    // Closes stdin (the peer's signal to end) and waits for it.
    int finish(int timeout = 10000);
    // Ends the peer without letting it clean up.
    void kill();

    static int run(const QStringList &arguments, int timeout = 60000);
    static QString program();

private:
    QProcess m_process;
};

// A short private folder for notification sockets inside the test's temporary folder.
QString makeRuntimeFolder(const QString &root);

} // namespace sonavra::test
