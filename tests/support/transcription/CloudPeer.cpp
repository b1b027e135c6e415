/*
 * Runs cloud code against a local HTTP server instead of the real hosts. Each test gets its own
 * folders, an emptied defaults store and a server, and the process-wide endpoints are swapped for
 * ones that lead to that server until teardown puts the deployment's back. The free functions help
 * to check the traffic: one has Python decode a multipart body, the others load recorded answers.
 */
#include "support/transcription/CloudPeer.h"

#include "foundation/UserDefaults.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

namespace sonavra::test {

void CloudPeerTest::SetUp()
{
    // The folders come first, so the defaults cleared next are the test's private ones.
    dirs = std::make_unique<IsolatedDirs>();
    UserDefaults::standard().clear();
    UserDefaults::standard().sync();
    peer = std::make_unique<HttpPeer>();
    const QUrl base = peer->url(QStringLiteral("/"));
    // With the path emptied, only scheme, host and port of the peer's address remain.
    QUrl root = base;
    root.setPath(QString());
    endpoints = CloudEndpoints::fromDeployment();
    endpoints.makerAPI = root;
    endpoints.deepgramAPI = root;
    endpoints.legacyInference = root;
    endpoints.makerDomains = {QStringLiteral("127.0.0.1")};
    endpoints.signingKey = "test-signing-key";
    CloudEndpoints::setCurrent(endpoints);
}

void CloudPeerTest::TearDown()
{
    // The endpoints are restored before the peer goes, so the current ones don't name a closed
    // server. The defaults are cleared while the private folders still exist.
    CloudEndpoints::setCurrent(CloudEndpoints::fromDeployment());
    peer.reset();
    UserDefaults::standard().clear();
    UserDefaults::standard().sync();
    dirs.reset();
}

void CloudPeerTest::serveKeys(const QByteArray &key)
{
    // The key is pasted into the JSON unescaped, so it must hold no quote or backslash.
    for (const char *path :
         {MakerAPIKeys::deepgramPath, MakerAPIKeys::elevenLabsPath, MakerAPIKeys::n3Path, MakerAPIKeys::vantorPath})
        peer->on(path, HttpPeer::Response::json(200, "{\"key\":\"" + key + "\"}"));
}

QJsonArray parseForm(const QByteArray &body, const QByteArray &contentType)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(body);
    // Python opens the file by name from another process, so the buffered bytes must be on disk
    // before it starts.
    file.flush();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/support/transcription/parse_form.py",
                  file.fileName(), QString::fromUtf8(contentType)});
    python.waitForFinished(20000);
    const QByteArray out = python.readAllStandardOutput();
    if (python.exitCode() != 0)
        ADD_FAILURE() << "parse_form.py: " << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out).array();
}

QByteArray cloudFixture(const QString &name)
{
    QFile file(fixturePath(QStringLiteral("cloud/") + name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

QJsonValue cloudJsonFixture(const QString &name)
{
    const QJsonDocument document = QJsonDocument::fromJson(cloudFixture(name));
    // Text that is neither an array nor an object, broken JSON included, comes back as an empty
    // object.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace sonavra::test
