/*
 * Runs the batch transcriber against a local HTTP peer that records requests and plays back
 * prepared answers. A test first tells the peer what to answer on kPath, then run() sends 1600
 * samples through a transcriber and waits for the transcript. After that, the recorded requests or
 * the result are compared with fixtures or literal values. Waits between attempts go through the
 * fixture's ManualClock, whose slept list shows how long the transcriber asked to wait. The term
 * filter, the decoder and the speaker numbering are also called directly, without a request.
 */
#include "support/transcription/CloudPeer.h"
#include "support/transcription/Fakes.h"

#include "transcription/TranscriptionError.h"
#include "transcription/cloud/ElevenLabsBatchTranscriber.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kPath = "/elevenlabs/v1/transcribe";

TranscriptionConfig configOf(const QString &language, const QStringList &vocabulary = {}, bool diarize = false)
{
    TranscriptionConfig config;
    config.language = language;
    config.vocabulary = vocabulary;
    config.diarize = diarize;
    return config;
}

// The flag is changed on a local copy, so Model::elevenLabsScribe() itself keeps Opus on.
// LeavesOutOptionalParts relies on that when it expects audio.ogg.
Model wavModel()
{
    Model model = Model::elevenLabsScribe();
    model.supportsOpus = false;
    return model;
}

class ElevenLabsBatchTest : public CloudPeerTest
{
protected:
    // Each call makes its own transcriber but passes the fixture's clock, so the waits of several
    // runs add up in the same slept list.
    Transcript run(const Model &model, const TranscriptionConfig &config)
    {
        ElevenLabsBatchTranscriber transcriber(timing);
        return await(transcriber.transcribe(model, Samples(1600, 0.1f), config));
    }

    // Turns the expected throw into a value that EXPECT_EQ can compare. Other exception types pass
    // through to GoogleTest. When run() succeeds, ADD_FAILURE has already failed the test and the
    // returned unknown just completes the function.
    TranscriptionError failure()
    {
        try {
            run(wavModel(), configOf("en"));
        } catch (const TranscriptionError &error) {
            return error;
        }
        ADD_FAILURE() << "no TranscriptionError";
        return TranscriptionError::unknown;
    }

    // The index counts requests in order of arrival, with repeated attempts included. The
    // content-type header is needed because it carries the boundary that separates the parts.
    QJsonArray sentForm(int index = 0)
    {
        const auto sent = peer->requests().at(index);
        return parseForm(sent.body, sent.header("content-type"));
    }

    ManualClock timing;
};

TEST_F(ElevenLabsBatchTest, PostsTheFormWithTheIdentificationHeaders)
{
    peer->on(kPath, HttpPeer::Response::json(200, cloudFixture("elevenlabs_answer.json")));
    // These entries probe the term filter: runs of two and three spaces, a six-word entry, and
    // lengths of 49 and 50. Fifty characters is already too long, as SendsAtMostAHundredTerms also
    // shows.
    QStringList vocabulary{"Sonavra", "Dr.  Élodie   Marchand", "one two three four five six", QString(49, u'a'),
                           QString(50, u'b')};
    run(wavModel(), configOf("en-US", vocabulary, true));
    ASSERT_EQ(peer->requests().size(), 1);
    const auto sent = peer->requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, kPath);
    EXPECT_EQ(sent.header("x-platform"), "ios");
    EXPECT_EQ(sent.header("x-id"), MakerAPIKeys::installationIdentifier().toUtf8());
    EXPECT_FALSE(sent.header("x-signature").isEmpty());
    EXPECT_TRUE(sent.header("authorization").isEmpty());
    const QByteArray type = sent.header("content-type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // The prefix checked above is 30 characters long, so mid(30) leaves the bare boundary. Its 36
    // characters match a UUID with hyphens and without braces.
    const QByteArray boundary = type.mid(30);
    EXPECT_EQ(boundary.size(), 36);
    EXPECT_EQ(boundary, boundary.toUpper());
    EXPECT_EQ(sentForm(), cloudJsonFixture("elevenlabs_form.json").toArray());
}

TEST_F(ElevenLabsBatchTest, LeavesOutOptionalParts)
{
    peer->on(kPath, HttpPeer::Response::json(200, cloudFixture("elevenlabs_answer.json")));
    // "auto" and an empty language must both leave out the language part, so the two runs have to
    // produce the same three parts.
    for (const QString &language : {QStringLiteral("auto"), QString()}) {
        run(Model::elevenLabsScribe(), configOf(language));
    }
    for (int i = 0; i < 2; ++i) {
        QStringList names;
        const QJsonArray form = sentForm(i);
        for (const QJsonValue &part : form)
            names << part.toObject().value("name").toString();
        // The order is part of the check, and the lines below rely on it when they read the file
        // part at index 1.
        EXPECT_EQ(names, (QStringList{"model_id", "file", "timestamps_granularity"}));
        EXPECT_EQ(form.at(1).toObject().value("filename").toString(), "audio.ogg");
        EXPECT_EQ(form.at(1).toObject().value("content_type").toString(), "audio/ogg");
    }
}

TEST_F(ElevenLabsBatchTest, SendsAtMostAHundredTerms)
{
    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("term%1").arg(i);
    const QStringList terms = ElevenLabsBatchTranscriber::keyterms(many);
    EXPECT_EQ(terms.size(), 100);
    EXPECT_EQ(terms.last(), "term99");
    // The list now has 151 entries. Filtering first drops the 50-character one and then keeps
    // term0 to term99; cutting to 100 before filtering would leave 99.
    many.prepend(QString(50, u'x')); // dropped entries do not count
    EXPECT_EQ(ElevenLabsBatchTranscriber::keyterms(many).first(), "term0");
    EXPECT_EQ(ElevenLabsBatchTranscriber::keyterms(many).size(), 100);
}

TEST_F(ElevenLabsBatchTest, ReadsWordsAndSpeakers)
{
    peer->on(kPath, HttpPeer::Response::json(200, cloudFixture("elevenlabs_answer.json")));
    const Transcript transcript = run(wavModel(), configOf("en"));
    EXPECT_EQ(transcript.text, "Hello there.");
    // The last field is the speaker number, which is one above the number in the id, so 1 and 3
    // correspond to speaker_0 and speaker_2. "odd" has no speaker and still becomes a segment,
    // although the transcript text does not contain it: the text is not joined from the words.
    const QList<RecordingSegment> expected{
        {"Hello", 0.1f, 0.5f, std::nullopt, 1},
        {"there.", 0.55f, 0.9f, std::nullopt, 3},
        {"odd", 1.2f, 1.3f, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(transcript.segments, expected);
}

TEST_F(ElevenLabsBatchTest, ATimeBeyondAFloatDropsOnlyItsWord)
{
    // A float ends near 3.4e38, so 1e39 fits a double but not the segment's time. The word "hi" is
    // lost from the segments while the text stays whole.
    const Transcript transcript = ElevenLabsBatchTranscriber::decode(
        R"({"text":"hi there","words":[{"text":"hi","type":"word","start":0,"end":1e39},)"
        R"({"text":"there","type":"word","start":1,"end":2}]})");
    EXPECT_EQ(transcript.text, "hi there");
    EXPECT_EQ(transcript.segments, (QList<RecordingSegment>{{"there", 1, 2, std::nullopt, std::nullopt}}));
}

TEST_F(ElevenLabsBatchTest, SpeakerNumbers)
{
    // The result is the parsed number plus one: "+4" gives 5 and "-1" gives 0. The long number is
    // the largest qint64, where adding one would overflow, so it yields no number. A trailing
    // space is rejected, not trimmed.
    const QList<QPair<QString, std::optional<qint64>>> cases{
        {"speaker_0", 1},
        {"speaker_2", 3},
        {"speaker_+4", 5},
        {"speaker_-1", 0},
        {"speaker_a", std::nullopt},
        {"", std::nullopt},
        {"speaker_", std::nullopt},
        {"speaker_9223372036854775807", std::nullopt},
        {"speaker_1 ", std::nullopt},
    };
    for (const auto &[id, number] : cases)
        EXPECT_EQ(ElevenLabsBatchTranscriber::speakerNumber(id), number) << id.toStdString();
}

TEST_F(ElevenLabsBatchTest, Failures)
{
    // Enqueued answers are used up first, in order; after them the peer falls back to the standing
    // answer set with on(). The transcriber therefore sees 503, 503, 200.
    peer->enqueue(kPath, HttpPeer::Response::json(503, "{}"));
    peer->enqueue(kPath, HttpPeer::Response::json(503, "{}"));
    peer->on(kPath, HttpPeer::Response::json(200, R"({"text":"third time"})"));
    EXPECT_EQ(run(wavModel(), configOf("en")).text, "third time");
    EXPECT_EQ(timing.slept, (QList<std::chrono::milliseconds>{2s, 4s}));
    const auto attempts = peer->requests();
    ASSERT_EQ(attempts.size(), 3);
    EXPECT_EQ(attempts[0].body, attempts[2].body); // built once

    struct Case
    {
        HttpPeer::Response response;
        TranscriptionError expected;
    };
    // A status of 200 is not enough: a missing text and a body that is not JSON both count as
    // invalid data. A body that breaks off midway counts as a network failure instead, even though
    // its status was 200.
    const Case cases[] = {
        {HttpPeer::Response::json(400, "{}"), TranscriptionError::http(400)},
        {HttpPeer::Response::json(200, R"({"words":[]})"), TranscriptionError::invalidData},
        {HttpPeer::Response::text(200, "<html>gateway</html>", "text/html"), TranscriptionError::invalidData},
        {HttpPeer::Response::dropMidBody(R"({"text":"cut off in the middle"})"),
         TranscriptionError::networkUnavailable},
    };
    for (const Case &c : cases) {
        peer->on(kPath, c.response);
        EXPECT_EQ(failure(), c.expected);
    }
}

} // namespace
