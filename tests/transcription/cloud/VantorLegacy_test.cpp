/*
 * Checks the Vantor legacy batch transcriber against a local HTTP peer: the exact JSON it sends,
 * the choice of text from the answer, and the handling of failures. Each run builds a new
 * transcriber from the fixture's key and clock, so waits recorded by the clock add up over the
 * runs of one test. One helper returns the transcript and another returns the error.
 */
#include "support/transcription/CloudPeer.h"
#include "support/transcription/Fakes.h"

#include "foundation/records/Language.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/MakerAPIKeys.h"
#include "transcription/cloud/VantorLegacyBatchTranscriber.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kPath = "/v1/c/run";

class VantorLegacyTest : public CloudPeerTest
{
protected:
    // The key comes from a coroutine with a fixed answer, so these tests need no key request to
    // the peer.
    VantorLegacyTest() : key([]() -> QCoro::Task<QString> { co_return QStringLiteral("legacy-key"); }) {}

    Transcript run(const TranscriptionConfig &config)
    {
        VantorLegacyBatchTranscriber transcriber(key, timing);
        return await(transcriber.transcribe(Model::vantorCloudLegacy(), Samples(4, 0.5f), config));
    }

    // Runs a take that is expected to fail and hands back its error. If nothing is thrown, the
    // recorded test failure still counts even when the caller expected the returned value,
    // unknown.
    TranscriptionError failure(const TranscriptionConfig &config = {})
    {
        try {
            run(config);
        } catch (const TranscriptionError &error) {
            return error;
        }
        ADD_FAILURE() << "no TranscriptionError";
        return TranscriptionError::unknown;
    }

    CachedAPIKey key;
    ManualClock timing;
};

TEST_F(VantorLegacyTest, SendsTheWholeTakeAsBase64Wav)
{
    // Both places hold a text, so the test shows that result.text wins over the top-level one.
    peer->on(kPath, HttpPeer::Response::json(200, R"({"result":{"text":"from result"},"text":"top"})"));
    TranscriptionConfig config;
    config.language = "en-GB";
    config.vocabulary = {"Sonavra"};
    config.translateToEnglish = true;
    config.wordTimestamps = true;
    EXPECT_EQ(run(config).text, "from result");
    const auto sent = peer->requests().first();
    EXPECT_EQ(sent.header("authorization"), "Bearer legacy-key");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    // Key order as the service documents it; the audio is a 4-sample WAV (44 + 8 bytes).
    const QByteArray golden = cloudFixture("vantor_request.json").trimmed();
    // The configuration says "en-GB", yet the prompt must begin with the lead-in for plain "en",
    // followed by the vocabulary as " Sonavra.".
    const QString leadIn = Language::lookup("en").vocabularyString;
    QByteArray expected = golden;
    expected.replace("@PROMPT@", (leadIn + " Sonavra.").toUtf8());
    const QByteArray audio = QByteArray::fromBase64(
        QJsonDocument::fromJson(sent.body).object().value("audio_base64").toString().toLatin1());
    EXPECT_EQ(audio.size(), 52);
    EXPECT_TRUE(audio.startsWith("RIFF"));
    // The audio is swapped for a placeholder and checked separately above. The rest of the body
    // can then be compared byte for byte, key order included.
    QByteArray withoutAudio = sent.body;
    withoutAudio.replace(QJsonDocument::fromJson(sent.body).object().value("audio_base64").toString().toLatin1(),
                         "@AUDIO@");
    EXPECT_EQ(withoutAudio.toStdString(), expected.toStdString());
}

TEST_F(VantorLegacyTest, LeavesTheEmptyPromptOut)
{
    peer->on(kPath, HttpPeer::Response::json(200, R"({"text":"top"})"));
    TranscriptionConfig config;
    config.language = "auto"; // empty lead-in
    EXPECT_EQ(run(config).text, "top");
    const QJsonObject body = QJsonDocument::fromJson(peer->requests().first().body).object();
    // An empty prompt must be missing from the body, not sent as an empty string.
    EXPECT_FALSE(body.contains("prompt"));
    EXPECT_EQ(body.value("word_timestamps"), QJsonValue(false));
    EXPECT_EQ(body.value("vad_enabled"), QJsonValue(true));
    EXPECT_EQ(body.value("translate"), QJsonValue(false));
}

TEST_F(VantorLegacyTest, RetriesServerErrorsAndMapsTheRest)
{
    // Queued answers are used up before the standing one, so the attempts see 502, 502 and 200.
    // The waits between them double from 2 to 4 seconds.
    peer->enqueue(kPath, HttpPeer::Response::json(502, "{}"));
    peer->enqueue(kPath, HttpPeer::Response::json(502, "{}"));
    peer->on(kPath, HttpPeer::Response::json(200, R"({"text":"third"})"));
    EXPECT_EQ(run({}).text, "third");
    EXPECT_EQ(timing.slept, (QList<std::chrono::milliseconds>{2s, 4s}));

    struct Case
    {
        QByteArray body;
        int status;
        TranscriptionError expected;
    };
    // An object whose result lacks a text and a body that is not JSON both give unknown. Valid
    // JSON with neither field gives invalidData, and a 403 keeps its status.
    const Case cases[] = {
        {R"({"result":{}})", 200, TranscriptionError::unknown},
        {"gateway", 200, TranscriptionError::unknown},
        {R"({"other":1})", 200, TranscriptionError::invalidData},
        {"{}", 403, TranscriptionError::http(403)},
    };
    for (const Case &c : cases) {
        peer->on(kPath, HttpPeer::Response::json(c.status, c.body));
        EXPECT_EQ(failure(), c.expected) << c.body.toStdString();
    }

    // Created after the cases above, so it captures only the run in which every attempt gets a
    // 500. Giving up is logged once, not once per attempt.
    LogCapture log;
    peer->on(kPath, HttpPeer::Response::json(500, "{}"));
    EXPECT_EQ(failure(), TranscriptionError::http(500));
    EXPECT_EQ(log.count("Cerebrium failed after 3 attempts"), 1);
}

} // namespace
