/*
 * Runs a Python HTTP server as a child process, giving it the routes in a JSON file and reading
 * its standard output line by line. The first line carries the port, and later ones echo the
 * requests; both go through the same buffer, so no bytes are lost between construction and the
 * first query. If any step of the start fails, the port stays 0 and started() is false.
 */
#include "support/LlmPeer.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

#include <csignal>
#include <sys/prctl.h>

namespace sonavra::test {

LlmPeer::LlmPeer(const QJsonArray &routes)
{
    const QString scenario = m_dir.filePath("scenario.json");
    QFile f(scenario);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(QJsonObject{{"routes", routes}}).toJson());
    // Closing flushes the scenario to disk before the child is started to read it.
    f.close();

    m_process = std::make_unique<QProcess>();
    m_process->setProgram("/usr/bin/python3");
    m_process->setArguments({qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/support/llm_peer.py", scenario,
                             fixturePath("language-models")});
    // The peer goes when the test program goes, however it ends.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->start();
    if (!m_process->waitForStarted(10000))
        return;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !m_out.contains('\n')) {
        m_process->waitForReadyRead(100);
        m_out += m_process->readAllStandardOutput();
    }
    const qsizetype nl = m_out.indexOf('\n');
    // For "PORT 4711" the line feed is at 9, so 4 characters from position 5 are the number.
    if (nl > 0 && m_out.startsWith("PORT "))
        m_port = m_out.mid(5, nl - 5).toInt();
    // Output that arrived behind the port line stays buffered for requests().
    m_out.remove(0, nl + 1);
}

LlmPeer::~LlmPeer()
{
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QList<QJsonObject> LlmPeer::requests(int atLeast)
{
    QDeadlineTimer deadline(5000);
    while (true) {
        if (m_process)
            m_out += m_process->readAllStandardOutput();
        qsizetype nl;
        // Takes whole lines; a partial one waits for the next read. Lines without the REQUEST
        // prefix are dropped.
        while ((nl = m_out.indexOf('\n')) >= 0) {
            const QByteArray line = m_out.left(nl);
            m_out.remove(0, nl + 1);
            if (line.startsWith("REQUEST "))
                m_requests.append(QJsonDocument::fromJson(line.mid(8)).object());
        }
        // Returns everything collected since the start, which may be fewer than atLeast when time
        // runs out.
        if (m_requests.size() >= atLeast || deadline.hasExpired() || !m_process)
            return m_requests;
        m_process->waitForReadyRead(20);
    }
}

// Reading empties the pipe, so a second call returns just what was written since.
QString LlmPeer::problems()
{
    return m_process ? QString::fromUtf8(m_process->readAllStandardError()) : QString();
}

QJsonObject route(const QJsonObject &expect, const QJsonObject &respond)
{
    return QJsonObject{{"expect", expect}, {"respond", respond}};
}

} // namespace sonavra::test
