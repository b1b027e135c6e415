#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace sonavra::test {

// The Python HTTP peer (support/llm_peer.py) on 127.0.0.1, serving the routes of one scenario.
class LlmPeer
{
public:
    explicit LlmPeer(const QJsonArray &routes);
    ~LlmPeer();

    bool started() const { return m_port > 0; }
    QString baseUrl() const { return "http://127.0.0.1:" + QString::number(m_port); }
    int port() const { return m_port; }
    // The requests seen so far, as the peer echoed them; waits up to 5 s for at least
    // `atLeast` of them to come through the pipe.
    QList<QJsonObject> requests(int atLeast = 1);
    // Everything the peer wrote to stderr (mismatches).
    QString problems();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QByteArray m_out;
    QList<QJsonObject> m_requests;
};

// Helpers for scenario routes.
QJsonObject route(const QJsonObject &expect, const QJsonObject &respond);

} // namespace sonavra::test
