/*
 * Runs the Deepgram and ElevenLabs realtime transcribers against a WebSocket server inside the
 * test process. A test installs a script that answers each received frame, feeds samples into a
 * channel, and lets a collecting coroutine drain the transcriber's output into one outcome. It
 * then compares that outcome with the frames, request target and close code the server recorded.
 * The script has to be in place before transcription starts, since a frame that arrives without
 * one is recorded but gets no answer. Two further groups of tests check message parsing and URL
 * building without a socket.
 */
#include "support/transcription/CloudPeer.h"
#include "support/transcription/Fakes.h"

#include "foundation/Redact.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/MakerAPIKeys.h"
#include "transcription/cloud/RealtimeTranscribers.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <functional>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// A WebSocket server on 127.0.0.1 that records what arrives and answers through a script.
class SocketPeer : public QObject
{
public:
    // Text frames are stored as UTF-8 bytes, so isBinary alone tells the two kinds apart once a
    // frame is recorded.
    struct Frame
    {
        bool isBinary;
        QByteArray data;
    };
    // Called for every frame with the client socket; answers with sendTextMessage / close / abort.
    std::function<void(QWebSocket *, const Frame &)> onFrame;

    SocketPeer() : server(QStringLiteral("peer"), QWebSocketServer::NonSecureMode)
    {
        // The client offers "token" and the key as two subprotocols. Accepting "token" lets the
        // handshake settle on one of them without echoing the key.
        server.setSupportedSubprotocols({QStringLiteral("token")});
        // Port 0 lets the system pick a free port. url() reads it back, so listening has to come
        // before the address is handed out.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket *client = server.nextPendingConnection();
            // Scheme and authority are dropped because the port differs from run to run. The
            // remaining path and query can be compared with a fixture.
            target = client->requestUrl().toString(QUrl::FullyEncoded | QUrl::RemoveScheme | QUrl::RemoveAuthority);
            protocolHeader = client->request().rawHeader("Sec-WebSocket-Protocol");
            connect(client, &QWebSocket::binaryMessageReceived, this, [this, client](const QByteArray &data) {
                // The frame is recorded before the script runs, so frames.last() is the frame
                // being answered.
                frames.append({true, data});
                if (onFrame)
                    onFrame(client, frames.last());
            });
            connect(client, &QWebSocket::textMessageReceived, this, [this, client](const QString &text) {
                frames.append({false, text.toUtf8()});
                if (onFrame)
                    onFrame(client, frames.last());
            });
            connect(client, &QWebSocket::disconnected, this, [this, client] {
                // The code is stored before the flag is raised, so a test that waits for closed
                // can read closeCode straight away.
                closeCode = client->closeCode();
                closed = true;
            });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())); }

    QWebSocketServer server;
    // Stays empty until a client has connected, which lets a test prove that no socket was opened.
    QString target;
    QByteArray protocolHeader;
    QList<Frame> frames;
    bool closed = false;
    // -1 is no WebSocket close code; it means that no disconnect has been seen yet.
    int closeCode = -1;
};

// Segments and error are kept side by side, so a test can check the text that arrived before a
// failure as well as the failure itself.
struct Outcome
{
    QList<RealtimeSegment> segments;
    std::optional<TranscriptionError> error;
    bool otherError = false;
};

// Gathers the segments until the stream ends (or `stopAfter` of them); `afterFirst` runs once the
// first one has arrived.
QCoro::Task<Outcome> collect(Channel<RealtimeSegment> output, int stopAfter = -1, std::function<void()> afterFirst = {})
{
    Outcome outcome;
    try {
        for (;;) {
            // Tested before waiting for the next segment: with stopAfter 1 the loop stops right
            // after the first one and does not block on a second. The default of -1 turns the
            // limit off.
            if (stopAfter >= 0 && outcome.segments.size() == stopAfter) {
                output.stop();
                break;
            }
            auto next = output.next();
            auto segment = co_await std::move(next);
            // An empty optional is the normal end of the stream; failures arrive as exceptions
            // instead.
            if (!segment)
                break;
            outcome.segments.append(*segment);
            if (outcome.segments.size() == 1 && afterFirst)
                afterFirst();
        }
    } catch (const TranscriptionError &error) {
        // The outcome is declared outside the try block, so the segments gathered so far survive
        // the exception.
        outcome.error = error;
    } catch (...) {
        outcome.otherError = true;
    }
    co_return outcome;
}

// Builds an expected segment. Times left out stay empty optionals, which is not the same as 0.0.
RealtimeSegment segment(const QString &text, bool isFinal, std::optional<float> start = {},
                        std::optional<float> end = {})
{
    RealtimeSegment s;
    s.text = text;
    s.isFinal = isFinal;
    s.start = start;
    s.end = end;
    return s;
}

// Builds one Deepgram answer as compact JSON. The parser adds start and duration to get the end,
// so 2.0 and 1.0 give a segment from 2.0 to 3.0.
QByteArray deepgramResult(const QString &text, bool isFinal, double start, std::optional<double> duration)
{
    QJsonObject result{{"type", "Results"},
                       {"is_final", isFinal},
                       {"start", start},
                       {"channel", QJsonObject{{"alternatives", QJsonArray{QJsonObject{{"transcript", text}}}}}}};
    // Without a duration the key is left out entirely, and the resulting segment has a start but
    // no end.
    if (duration)
        result.insert("duration", *duration);
    return QJsonDocument(result).toJson(QJsonDocument::Compact);
}

class RealtimeTest : public CloudPeerTest
{
protected:
    void SetUp() override
    {
        CloudPeerTest::SetUp();
        // Both services share the one socket server. The changed endpoints take effect only
        // through the setCurrent call that follows.
        endpoints.deepgramLive = endpoints.elevenLabsLive = sockets.url();
        CloudEndpoints::setCurrent(endpoints);
    }

    SocketPeer sockets;
    // Records the waits a transcriber asks for, so a ten-second bound can be checked without
    // spending ten seconds.
    ManualClock timing;
};

TEST_F(RealtimeTest, DeepgramStreamsPcmAndReadsInterimAndFinalResults)
{
    serveKeys("dg-live-key");
    sockets.onFrame = [](QWebSocket *client, const SocketPeer::Frame &frame) {
        // Eight bytes are the first chunk: four samples of two bytes each. The second chunk has
        // four bytes and gets no answer, so the interim result is sent once.
        if (frame.isBinary && frame.data.size() == 8) {
            // This message holds a transcript in the usual place but has another type, so its "no"
            // must not show up among the segments.
            client->sendTextMessage(R"({"type":"Metadata","channel":{"alternatives":[{"transcript":"no"}]}})");
            client->sendTextMessage(deepgramResult("hello", false, 0.0, 0.5));
        }
        if (!frame.isBinary && frame.data == R"({"type":"CloseStream"})") {
            client->sendTextMessage(deepgramResult("hello world", true, 0.0, std::nullopt));
            // A final result with empty text must produce no segment, which is why two segments
            // are expected and not three.
            client->sendTextMessage(deepgramResult("", true, 1.0, 0.2));
            client->close(QWebSocketProtocol::CloseCodeNormal);
        }
    };
    TranscriptionConfig config;
    config.language = "en";
    for (int i = 0; i < 30; ++i)
        config.vocabulary << QStringLiteral("t%1").arg(i);
    Channel<Samples> samples;
    // 1.5 here and -2.0 in the next chunk lie outside the range -1 to 1 and must be clamped, not
    // wrapped around.
    samples.yield({0.0f, 0.5f, -1.0f, 1.5f});
    samples.yield({-2.0f, 0.25f});
    // The channel is filled and finished before transcription starts. The peer should therefore
    // see two audio frames followed by the closing text frame.
    samples.finish();
    DeepgramRealtimeTranscriber transcriber(timing);
    const Outcome outcome = await(collect(transcriber.transcribe(Model::deepgramNova3(), samples, config)));

    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.segments,
              (QList<RealtimeSegment>{segment("hello", false, 0.0f, 0.5f), segment("hello world", true, 0.0f)}));
    EXPECT_EQ(sockets.target, cloudJsonFixture("realtime_urls.json").toObject().value("deepgram").toString());
    EXPECT_EQ(sockets.protocolHeader, "token, dg-live-key");
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(sockets.frames.size(), 3);
    // Samples are scaled by 32767, cut towards zero and written low byte first: 0.5 gives 16383.5,
    // then 16383, which is 3fff and is sent as ff3f.
    EXPECT_EQ(sockets.frames[0].data, QByteArray::fromHex("0000ff3f0180ff7f")); // 0, 16383, -32767, 32767
    EXPECT_EQ(sockets.frames[1].data, QByteArray::fromHex("0180ff1f"));         // -32767, 8191
    EXPECT_FALSE(sockets.frames[2].isBinary);
    EXPECT_EQ(timing.slept, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(1500)}));
}

TEST_F(RealtimeTest, AnUndecodableFrameIsSkippedAndTheRestArrives)
{
    serveKeys();
    // Everything is sent in answer to the closing text frame, so the usable result comes after the
    // unusable messages on the same connection.
    sockets.onFrame = [](QWebSocket *client, const SocketPeer::Frame &frame) {
        if (!frame.isBinary) {
            client->sendTextMessage("{not json");
            client->sendTextMessage(R"({"channel":{}})");
            client->sendBinaryMessage("\x01\x02");
            client->sendTextMessage(deepgramResult("kept", true, 2.0, 1.0));
            client->close(QWebSocketProtocol::CloseCodeNormal);
        }
    };
    Channel<Samples> samples;
    samples.finish(); // an empty take still sends CloseStream
    DeepgramRealtimeTranscriber transcriber(timing);
    // Capturing has to begin before the stream runs, or the skipped messages would not be counted.
    LogCapture log;
    const Outcome outcome = await(collect(transcriber.transcribe(Model::deepgramNova3(), samples, {})));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.segments, (QList<RealtimeSegment>{segment("kept", true, 2.0f, 3.0f)}));
    // Three unusable messages are sent but two log lines are expected, so one of them is passed
    // over without this line.
    EXPECT_EQ(log.count("Deepgram realtime message skipped"), 2);
}

TEST_F(RealtimeTest, ADroppedConnectionFailsAfterTheTextThatArrived)
{
    serveKeys();
    sockets.onFrame = [](QWebSocket *client, const SocketPeer::Frame &frame) {
        if (frame.isBinary) {
            client->sendTextMessage(deepgramResult("before the drop", true, 0.0, 1.0));
            // abort drops the connection without a closing handshake. The 20 ms give the text time
            // to leave first, and the client as context cancels the timer if the socket is
            // destroyed earlier.
            QTimer::singleShot(20, client, [client] { client->abort(); });
        }
    };
    Channel<Samples> samples;
    samples.yield({0.1f});
    // The audio ends well after the drop, so the connection is lost in the middle of a take and
    // not during an orderly finish. The lambda's copy of the channel refers to the same stream.
    QTimer::singleShot(300, [samples] { samples.finish(); });
    DeepgramRealtimeTranscriber transcriber(timing);
    const Outcome outcome = await(collect(transcriber.transcribe(Model::deepgramNova3(), samples, {})));
    EXPECT_EQ(outcome.segments, (QList<RealtimeSegment>{segment("before the drop", true, 0.0f, 1.0f)}));
    EXPECT_EQ(outcome.error, TranscriptionError(TranscriptionError::networkUnavailable));
}

// The samples are never finished here, so the stream can end only because the consumer stops after
// one segment.
TEST_F(RealtimeTest, StoppingTheConsumerClosesTheSocketNormally)
{
    serveKeys();
    sockets.onFrame = [](QWebSocket *client, const SocketPeer::Frame &frame) {
        if (frame.isBinary)
            client->sendTextMessage(deepgramResult("first", false, 0.0, 1.0));
    };
    Channel<Samples> samples;
    samples.yield({0.1f});
    DeepgramRealtimeTranscriber transcriber(timing);
    const Outcome outcome = await(collect(transcriber.transcribe(Model::deepgramNova3(), samples, {}), 1));
    EXPECT_EQ(outcome.segments.size(), 1);
    // The close reaches the peer after the consumer has already returned. The event loop must keep
    // running until it does, and 1000 is the code for a normal closure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sockets.closed; }, 30000));
    EXPECT_EQ(sockets.closeCode, 1000);
}

// The key request is answered with 429. The error has to reach the consumer through the output
// stream although the samples were never finished, and the empty target shows that no connection
// was tried.
TEST_F(RealtimeTest, AKeyFailureEndsTheStreamBeforeAnySocket)
{
    peer->on(MakerAPIKeys::deepgramPath, HttpPeer::Response::json(429, "{}"));
    Channel<Samples> samples;
    DeepgramRealtimeTranscriber transcriber(timing);
    const Outcome outcome = await(collect(transcriber.transcribe(Model::deepgramNova3(), samples, {})));
    EXPECT_EQ(outcome.error, TranscriptionError(TranscriptionError::unknown));
    EXPECT_TRUE(sockets.target.isEmpty());
}

class ElevenLabsRealtimeTest : public RealtimeTest
{
protected:
    // Runs one short take with a fixed configuration. The samples are finished only after the
    // first segment arrives, so the script must answer the audio with usable text or the take
    // stays open.
    Outcome run(std::function<void(QWebSocket *, const SocketPeer::Frame &)> script)
    {
        serveKeys("el-secret-token");
        sockets.onFrame = std::move(script);
        TranscriptionConfig config;
        config.language = "en-US";
        // One term has 21 characters and another has plus signs and a space, so the URL fixture
        // also pins how a long term and characters special to a query are treated.
        config.vocabulary = {"Sonavra", QString(21, u'x'), "C++ Qt"};
        Channel<Samples> samples;
        samples.yield({0.5f, -0.5f});
        // The take ends once the peer's answer to the audio has come through.
        ElevenLabsRealtimeTranscriber transcriber(timing);
        return await(collect(transcriber.transcribe(Model::elevenLabsScribe(), samples, config), -1,
                             [samples] { samples.finish(); }));
    }
};

TEST_F(ElevenLabsRealtimeTest, SendsJsonAudioCommitsAndWaitsForTheCommittedText)
{
    timing.sleeps = ManualClock::Sleeps::held; // only the committed transcript ends the wait
    LogCapture log;
    const Outcome outcome = run([](QWebSocket *client, const SocketPeer::Frame &frame) {
        const QJsonObject message = QJsonDocument::fromJson(frame.data).object();
        // The audio message has no "commit" key and the closing one does, which is how the script
        // tells them apart.
        if (!message.contains("commit")) {
            client->sendTextMessage(R"({"message_type":"session_started","text":"ignored"})");
            // The bracketed cue is removed and the doubled space closed up, which gives "hello
            // there".
            client->sendTextMessage(R"({"message_type":"partial_transcript","text":"hello [music]  there"})");
            // Nothing is left once the cue is removed, so no segment may appear. The j delimiter
            // is needed because the text contains a closing parenthesis followed by a quote, which
            // would end a plain raw string.
            client->sendTextMessage(R"j({"message_type":"partial_transcript","text":"(laughs)"})j");
        } else {
            // The delay makes the client wait for the committed text after its commit instead of
            // finding it already there.
            QTimer::singleShot(50, client, [client] {
                client->sendTextMessage(R"({"message_type":"committed_transcript","text":"Hello there."})");
            });
        }
    });
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.segments, (QList<RealtimeSegment>{segment("hello there", false), segment("Hello there.", true)}));
    EXPECT_EQ(sockets.target, cloudJsonFixture("realtime_urls.json").toObject().value("elevenlabs").toString());
    ASSERT_EQ(sockets.frames.size(), 2);
    // 0.5 and -0.5 become 16383 and -16383, that is the bytes ff 3f 01 c0, which are "/z8BwA==" in
    // Base64.
    EXPECT_EQ(sockets.frames[0].data, R"({"message_type":"input_audio_chunk","audio_base_64":"/z8BwA=="})");
    EXPECT_EQ(sockets.frames[1].data, R"({"message_type":"input_audio_chunk","audio_base_64":"","commit":true})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return sockets.closed; }, 30000));
    EXPECT_EQ(sockets.closeCode, 1000);
    // The token is part of the connection URL, so a log line that printed the URL unredacted would
    // reveal it.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("el-secret-token")) << line.toStdString();
}

// The peer never commits, so the client asks for a single wait of 10 seconds and then repeats the
// last partial text as a final segment. Without that the closing words would stay interim.
TEST_F(ElevenLabsRealtimeTest, TextNeverConfirmedWithinTheBoundIsKeptAsFinal)
{
    const Outcome outcome = run([](QWebSocket *client, const SocketPeer::Frame &frame) {
        if (!frame.data.contains("commit"))
            client->sendTextMessage(R"({"message_type":"partial_transcript","text":"last words"})");
    });
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.segments, (QList<RealtimeSegment>{segment("last words", false), segment("last words", true)}));
    EXPECT_EQ(timing.slept, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(10000)}));
}

TEST_F(ElevenLabsRealtimeTest, MalformedMessagesAreSkipped)
{
    const Outcome outcome = run([](QWebSocket *client, const SocketPeer::Frame &frame) {
        if (!frame.data.contains("commit")) {
            client->sendTextMessage(R"({"text":"no type"})");
            // This committed text arrives before the client has sent its commit. It must appear
            // once and not be repeated as leftover text when the take ends.
            client->sendTextMessage(R"({"message_type":"committed_transcript","text":"still here"})");
        }
    });
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.segments, (QList<RealtimeSegment>{segment("still here", true)}));
}

// The sum has to be checked before it is narrowed to float, whose largest value is about 3.4e38.
// 3e38 plus 3e38 makes 6e38, so the end is dropped, while 3e38 plus -3e38 is 0 and is kept.
TEST(DeepgramRealtimeParse, AnEndBeyondTheLargestFloatIsLeftOutAndTheTextKept)
{
    struct Case
    {
        double start;
        double duration;
        std::optional<float> end;
    };
    const Case cases[] = {
        {1.5, 0.75, 2.25f},
        {3e38, 3e38, std::nullopt}, // each fits a float, the sum does not
        {-3e38, -3e38, std::nullopt},
        {3e38, -3e38, 0.0f},
    };
    for (const Case &c : cases) {
        const std::optional<RealtimeSegment> segment = DeepgramRealtimeTranscriber::parse(
            {false, deepgramResult("hello", true, c.start, c.duration)});
        ASSERT_TRUE(segment) << c.start;
        EXPECT_EQ(segment->text, "hello");
        EXPECT_EQ(segment->start, float(c.start));
        EXPECT_EQ(segment->end, c.end) << c.start << " + " << c.duration;
    }
}

TEST(RealtimeUrlTest, TheTokenInTheUrlIsRedactedAndPlainTextStaysLocal)
{
    TranscriptionConfig config;
    config.language = "auto";
    const QUrl url = ElevenLabsRealtimeTranscriber::connectionURL(QUrl("wss://api.elevenlabs.io"), "tok-123", config);
    // With the language set to "auto" the parameter is left out of the query altogether.
    EXPECT_FALSE(url.query().contains("language_code"));
    EXPECT_FALSE(redactedUrl(url).contains("tok-123"));
    EXPECT_FALSE(redactSecrets(url.toString()).contains("tok-123"));
    EXPECT_FALSE(ElevenLabsRealtimeTranscriber::connectionURL(QUrl("ws://api.elevenlabs.io"), "t", config).isValid());
    EXPECT_FALSE(
        DeepgramRealtimeTranscriber::listenURL(QUrl("https://api.deepgram.com"), Model::deepgramNova3(), config)
            .isValid());

    QStringList sixty;
    for (int i = 0; i < 60; ++i)
        sixty << QStringLiteral("k%1").arg(i);
    config.vocabulary = sixty;
    const QUrl many = ElevenLabsRealtimeTranscriber::connectionURL(QUrl("wss://api.elevenlabs.io"), "t", config);
    // Of the sixty terms, fifty reach the URL, one keyterms parameter for each.
    EXPECT_EQ(many.query().count("keyterms="), 50);
}

} // namespace
