/*
 * Runs the Deepgram transcriber against a local HTTP peer that plays both the service handing out
 * the key and the one that transcribes. A call fetches the key first and then posts the audio to
 * /v1/listen, so both routes need an answer before a run can succeed. The tests look at the
 * request as sent, the decoded answer, the waits between attempts and the error that reaches the
 * caller. The decoder is also called directly on raw bytes, without the peer.
 */
#include "support/transcription/CloudPeer.h"
#include "support/transcription/Fakes.h"

#include "foundation/UserDefaults.h"
#include "foundation/Cancellation.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/DeepgramBatchTranscriber.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

TranscriptionConfig configOf(const QString &language, const QStringList &vocabulary = {}, bool diarize = false)
{
    TranscriptionConfig config;
    config.language = language;
    config.vocabulary = vocabulary;
    config.diarize = diarize;
    return config;
}

class DeepgramBatchTest : public CloudPeerTest
{
protected:
    // Uses a new transcriber for each call, with 1600 samples, a tenth of a second at 16 kHz.
    Transcript run(const Model &model, const TranscriptionConfig &config, CancelToken cancel = {})
    {
        DeepgramBatchTranscriber transcriber(timing);
        return await(transcriber.transcribe(model, Samples(1600, 0.1f), config, cancel));
    }

    // Catches TranscriptionError alone, so an exception of another type ends the test as a
    // failure. If nothing is thrown, the failure is recorded and `unknown` is returned because the
    // function needs some value.
    TranscriptionError failure(const Model &model = Model::deepgramNova3())
    {
        try {
            run(model, configOf("en"));
        } catch (const TranscriptionError &error) {
            return error;
        }
        ADD_FAILURE() << "no TranscriptionError";
        return TranscriptionError::unknown;
    }

    // Skips the key request that comes before the upload.
    HttpPeer::Request listenRequest() const
    {
        for (const auto &request : peer->requests())
            if (request.path == "/v1/listen")
                return request;
        ADD_FAILURE() << "no listen request";
        return {};
    }

    // Records the waits between attempts instead of sleeping through them.
    ManualClock timing;
};

TEST_F(DeepgramBatchTest, SendsTheKeyTheAudioAndTheQueryOfTheModel)
{
    const QJsonObject golden = cloudJsonFixture("deepgram_listen.json").toObject();
    struct Case
    {
        const char *name;
        Model model;
        TranscriptionConfig config;
        QByteArray contentType;
    };
    Model remote = Model::deepgramNova3();
    remote.supportsOpus = false; // one field differs: no longer the catalogue's model
    const Case cases[] = {
        {"nova3_opus_diarized", Model::deepgramNova3(), configOf("en", {"Sonavra", "C++ & Qt"}, true), "audio/ogg"},
        {"remote_wav_auto", remote, configOf("auto", {"Sonavra"}), "audio/wav"},
        {"nova2_empty_language", Model::deepgramNova2(), configOf(""), "audio/ogg"},
    };
    for (const Case &c : cases) {
        // A new peer for each row, so the requests examined below belong to this row alone. It has
        // its own address and no answers yet, which is why the endpoints and both routes are set
        // again.
        peer = std::make_unique<HttpPeer>();
        QUrl root = peer->url();
        // Leaves just the root of the peer's address, under which the key path and the listen path
        // both lie.
        root.setPath({});
        endpoints.makerAPI = endpoints.deepgramAPI = root;
        CloudEndpoints::setCurrent(endpoints);
        serveKeys("dg-key");
        peer->on("/v1/listen", HttpPeer::Response::json(200, cloudFixture("deepgram_answer.json")));
        run(c.model, c.config);
        const auto sent = listenRequest();
        EXPECT_EQ(sent.method, "POST");
        // Compares the whole path and query as sent, so the order of the parameters and the
        // escaping of "C++ & Qt" count as well.
        EXPECT_EQ(sent.target.toStdString(), golden.value(c.name).toString().toStdString()) << c.name;
        EXPECT_EQ(sent.header("authorization"), "Token dg-key");
        EXPECT_EQ(sent.header("content-type"), c.contentType);
        // Ogg data begins with "OggS" and a WAV file with "RIFF", so the body is checked against
        // the declared type.
        EXPECT_EQ(sent.body.left(4), c.contentType == "audio/ogg" ? QByteArray("OggS") : QByteArray("RIFF"));
        EXPECT_EQ(peer->requests().first().path, MakerAPIKeys::deepgramPath);
    }
}

TEST_F(DeepgramBatchTest, TurnsTheAnswerIntoTextAndNumberedSpeakers)
{
    serveKeys();
    peer->on("/v1/listen", HttpPeer::Response::json(200, cloudFixture("deepgram_answer.json")));
    const Transcript transcript = run(Model::deepgramNova3(), configOf("en"));
    // The text is lower case where the first segment has "Hello": it is not pieced together from
    // the segments.
    EXPECT_EQ(transcript.text, "hello world");
    ASSERT_EQ(transcript.segments.size(), 2);
    EXPECT_EQ(transcript.segments[0], (RecordingSegment{"Hello", 0.08f, 0.4f, 0.99f, 1}));
    EXPECT_EQ(transcript.segments[1], (RecordingSegment{"world", 0.48f, 0.9f, std::nullopt, 2}));
    EXPECT_FALSE(transcript.language);
    // The decoder leaves the duration at 0; the pipeline works it out from the samples.
    EXPECT_EQ(transcript.duration, 0);
}

TEST_F(DeepgramBatchTest, DecodesEdgeShapes)
{
    // A list of channels or alternatives that is present but empty means that nothing was heard,
    // and gives an empty transcript. A missing list is an error, as the next table shows.
    EXPECT_EQ(DeepgramBatchTranscriber::decode(R"({"results":{"channels":[]}})"), Transcript{});
    EXPECT_EQ(DeepgramBatchTranscriber::decode(R"({"results":{"channels":[{"alternatives":[]}]}})"), Transcript{});
    EXPECT_EQ(
        DeepgramBatchTranscriber::decode(R"({"results":{"channels":[{"alternatives":[{"transcript":"hi"}]}]}})").text,
        "hi");
    // Each of these breaks the expected shape: no JSON, no channels, no transcript, a start given
    // as text, and a word without a start. A single bad word rejects the whole answer.
    for (const QByteArray &bad : {QByteArray("<html>busy</html>"), QByteArray(R"({"results":{}})"),
                                  QByteArray(R"({"results":{"channels":[{"alternatives":[{"words":[]}]}]}})"),
                                  QByteArray(R"({"results":{"channels":[{"alternatives":[{"transcript":"hi","words":)"
                                             R"([{"word":"hi","start":"0","end":1}]}]}]}})"),
                                  QByteArray(R"({"results":{"channels":[{"alternatives":[{"transcript":"hi","words":)"
                                             R"([{"word":"hi","end":1}]}]}]}})")}) {
        try {
            DeepgramBatchTranscriber::decode(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const TranscriptionError &error) {
            EXPECT_EQ(error, TranscriptionError::invalidData);
        }
    }
}

TEST_F(DeepgramBatchTest, ANumberBeyondAFloatDropsOnlyThatNumber)
{
    // Beyond a float it would become infinity, which no record can hold: the text stays, and
    // so does every word whose numbers are sound.
    const QByteArray head = R"({"results":{"channels":[{"alternatives":[{"transcript":"hi there","words":[)";
    const QByteArray tail = R"(,{"word":"there","start":1,"end":2}]}]}]}})";
    struct Case
    {
        const char *name;
        QByteArray word;
        QList<RecordingSegment> segments;
    };
    const RecordingSegment there{"there", 1, 2, std::nullopt, std::nullopt};
    // The largest float is about 3.4e38, so 1e39 fits a double but not a float. A word cannot do
    // without its start and end, so it is dropped whole; the confidence is optional, so the word
    // stays without it.
    const Case cases[] = {
        {"a start", R"({"word":"hi","start":1e39,"end":1})", {there}},
        {"an end", R"({"word":"hi","start":0,"end":-1e39})", {there}},
        {"a confidence",
         R"({"word":"hi","start":0,"end":1,"confidence":-1e39})",
         {RecordingSegment{"hi", 0, 1, std::nullopt, std::nullopt}, there}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Transcript transcript = DeepgramBatchTranscriber::decode(head + c.word + tail);
        EXPECT_EQ(transcript.text, "hi there");
        EXPECT_EQ(transcript.segments, c.segments);
    }
}

TEST_F(DeepgramBatchTest, ServerErrorsAreRetriedOthersAreNot)
{
    serveKeys();
    // Queued answers are used up in order before the lasting one set with on(): 503, then 500,
    // then 200. The two failures cost waits of 2 and 4 seconds on the manual clock.
    peer->enqueue("/v1/listen", HttpPeer::Response::json(503, "{}"));
    peer->enqueue("/v1/listen", HttpPeer::Response::json(500, "{}"));
    peer->on("/v1/listen", HttpPeer::Response::json(200, cloudFixture("deepgram_answer.json")));
    EXPECT_EQ(run(Model::deepgramNova3(), configOf("en")).text, "hello world");
    EXPECT_EQ(timing.slept, (QList<std::chrono::milliseconds>{2s, 4s}));

    peer->on("/v1/listen", HttpPeer::Response::json(401, "{\"err_code\":\"INVALID_AUTH\"}"));
    EXPECT_EQ(failure(), TranscriptionError::http(401));

    // A success status with an unreadable body is reported as bad data and not as an HTTP error.
    peer->on("/v1/listen", HttpPeer::Response::json(200, "not json"));
    EXPECT_EQ(failure(), TranscriptionError::invalidData);

    // The connection ends partway through the body, which counts as a network failure although an
    // answer had begun.
    peer->on("/v1/listen", HttpPeer::Response::dropMidBody(cloudFixture("deepgram_answer.json")));
    EXPECT_EQ(failure(), TranscriptionError::networkUnavailable);
}

TEST_F(DeepgramBatchTest, AKeyFailureEndsTheCallUnchanged)
{
    // The key service refuses, so the call ends with that service's own error type and not a
    // TranscriptionError.
    peer->on(MakerAPIKeys::deepgramPath, HttpPeer::Response::json(429, "{}"));
    DeepgramBatchTranscriber transcriber(timing);
    EXPECT_THROW(await(transcriber.transcribe(Model::deepgramNova3(), Samples(160), configOf("en"))),
                 APIKeyRequestError);
    await(transcriber.prepareForTranscription(Model::deepgramNova3(), false)); // swallowed
}

TEST_F(DeepgramBatchTest, CancellingAStalledUploadEndsWithCancellation)
{
    serveKeys();
    peer->on("/v1/listen", HttpPeer::Response::stall());
    CancelToken cancel;
    // Fires once run() is waiting in the event loop. Waiting for two requests, the key's and the
    // upload's, makes the cancellation arrive while the upload is stalled and not earlier.
    QTimer::singleShot(0, [&] {
        peer->waitForRequests(2);
        cancel.cancel();
    });
    EXPECT_THROW(run(Model::deepgramNova3(), configOf("en"), cancel), CancelledError);
}

} // namespace
