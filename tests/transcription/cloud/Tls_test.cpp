/*
 * Sends a batch transcription over HTTPS to a Python helper process, first without and then with
 * the helper's certificate authority among the trusted ones. The first pass must throw and the
 * second must return the helper's prepared text. Trust is changed through Qt's process-wide TLS
 * default, which is put back at the end.
 */
#include "support/transcription/CloudPeer.h"
#include "support/transcription/Fakes.h"

#include "foundation/Net.h"
#include "transcription/cloud/DeepgramBatchTranscriber.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// The whole Deepgram path over real TLS: a peer whose certificate only a test CA vouches for.
TEST_F(CloudPeerTest, DeepgramOverTlsTrustsTheCertificateAuthorityGivenToTheSession)
{
    QTemporaryDir folder;
    QProcess server;
    // The helper is given the folder from which ca.pem is read later and the file holding its
    // answer. SONAVRA_SOURCE_DIR must be set for the script to be found.
    server.start("/usr/bin/python3",
                 {qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/support/transcription/tls_peer.py",
                  folder.path(), fixturePath("cloud/deepgram_answer.json")});
    ASSERT_TRUE(server.waitForReadyRead(30000)) << server.readAllStandardError().toStdString();
    // The helper's first output line is its port. toInt gives 0 for anything else, and the next
    // assertion rejects that.
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    const QUrl base(QStringLiteral("https://127.0.0.1:%1").arg(port));
    endpoints.makerAPI = endpoints.deepgramAPI = base;
    CloudEndpoints::setCurrent(endpoints);

    Model model = Model::deepgramNova3();
    model.supportsOpus = false;
    TranscriptionConfig config;
    config.language = "en";
    ManualClock timing;

    // Without the CA the certificate is refused and nothing is sent in the clear.
    {
        // The manager is declared before the session that points to it, so it is destroyed after
        // it. A new manager for each pass also means no connection is reused.
        QNetworkAccessManager manager;
        Net::ScopedSession scoped(Net::Session::live(&manager));
        DeepgramBatchTranscriber transcriber(timing);
        EXPECT_ANY_THROW(await(transcriber.transcribe(model, Samples(160), config)));
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(folder.path() + "/ca.pem"));
    // Saved before the default is replaced, so that other tests in this process do not go on
    // trusting the test authority.
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    QSslConfiguration::setDefaultConfiguration(tls);
    {
        QNetworkAccessManager manager;
        Net::ScopedSession scoped(Net::Session::live(&manager));
        DeepgramBatchTranscriber transcriber(timing);
        const Transcript transcript = await(transcriber.transcribe(model, Samples(160), config));
        EXPECT_EQ(transcript.text, "hello world");
    }
    QSslConfiguration::setDefaultConfiguration(previous);
    server.kill();
    // Waiting for the killed process keeps QProcess from being destroyed while its child still
    // runs.
    server.waitForFinished();
}

} // namespace
