/*
 * Tests how N3 regions are chosen and how transcription uses that choice. The two sides meet in
 * the settings store: refreshIfNeeded() fetches the region list, pings the regions and stores
 * list, ranking and probe time, and orderedRegions() reads them back. The transcriber walks the
 * regions in that order and clears the probe time when it falls over to another one. Most regions
 * here are paths on a single local peer, so a request for /eu/ping or /usw/generate tells which
 * region was used. The form body and the vocabulary prompt are checked without the network.
 */
#include "support/transcription/CloudPeer.h"
#include "support/transcription/Fakes.h"

#include "foundation/UserDefaults.h"
#include "foundation/Cancellation.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/MakerAPIKeys.h"
#include "transcription/cloud/N3BatchTranscriber.h"
#include "transcription/cloud/N3RegionService.h"
#include "foundation/MultipartBody.h"
#include "foundation/records/Language.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

QSettings &store()
{
    return UserDefaults::standard();
}

QStringList ids(const QList<N3Region> &regions)
{
    QStringList out;
    for (const N3Region &region : regions)
        out << region.id;
    return out;
}

// The answer of the regions endpoint and the stored setting have the same shape, so this helper
// supplies both.
QByteArray configBody(const QList<QPair<QString, QString>> &regions, const QString &defaultId)
{
    QJsonArray list;
    for (const auto &[id, host] : regions)
        list.append(QJsonObject{{"id", id}, {"host", host}});
    return QJsonDocument(QJsonObject{{"regions", list}, {"default", defaultId}}).toJson(QJsonDocument::Compact);
}

// A port on this machine where nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The server is destroyed on return and stops
    // listening, so later connections to that port find nobody there.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

class N3Test : public CloudPeerTest
{
protected:
    void SetUp() override
    {
        CloudPeerTest::SetUp();
        endpoints.makerDomains = {"sonavra.com", "127.0.0.1"};
        CloudEndpoints::setCurrent(endpoints);
    }

    // The region becomes a path prefix on the peer, so a ping to host("eu") arrives as /eu/ping.
    QString host(const QString &region) const { return peer->url("/" + region).toString(); }

    // Four regions on the local peer, "use1" the default.
    void storeLocalConfig(const QString &defaultId = "use1")
    {
        store().setValue(
            N3RegionService::configKey,
            QString::fromUtf8(configBody(
                {{"use1", host("use1")}, {"usw", host("usw")}, {"eu", host("eu")}, {"jp", host("jp")}}, defaultId)));
    }

    // Wall time in seconds. It starts far above zero, so a stored probe time of 5.0 is long out of
    // date.
    double clock = 1'800'000'000;
    // The lambda reads the field at each call, so a test moves time by changing clock.
    N3RegionService::WallClock now()
    {
        return [this] { return clock; };
    }
};

// Each step adds a setting that overrides the ones before it: built-in list, stored default,
// ranking, forced region. The order of the steps matters because the earlier settings stay in the
// store.
TEST_F(N3Test, OrdersRegions)
{
    EXPECT_EQ(ids(N3RegionService::orderedRegions()), (QStringList{"use1", "usw", "eu", "jp"}));

    // The default moves to the front and the others keep their order from the list.
    storeLocalConfig("eu");
    EXPECT_EQ(ids(N3RegionService::orderedRegions()), (QStringList{"eu", "use1", "usw", "jp"}));

    // The ranking wins over the default "eu". "mars" is not in the list and 7 is not a region id,
    // so both are skipped, which leaves jp and eu as the ranked ones.
    store().setValue(N3RegionService::rankedKey, QVariantList{"jp", "mars", 7, "eu"});
    // Unranked regions stay available as the last resort, after the ranked ones.
    EXPECT_EQ(ids(N3RegionService::orderedRegions()), (QStringList{"jp", "eu", "use1", "usw"}));

    // A forced region stands alone, so there is nothing to fall over to.
    store().setValue(N3RegionService::forcedKey, "usw");
    EXPECT_EQ(ids(N3RegionService::orderedRegions()), (QStringList{"usw"}));
    // An unknown forced id is ignored and the ranking applies again, with jp first.
    store().setValue(N3RegionService::forcedKey, "moon");
    EXPECT_EQ(ids(N3RegionService::orderedRegions()).first(), "jp");
}

TEST_F(N3Test, KeepsOnlyUsableRegions)
{
    const QStringList domains{"sonavra.com", "127.0.0.1"};
    struct Case
    {
        const char *id;
        const char *host;
        const char *kept; // nullptr: dropped
    };
    // A host must be a maker domain itself or end in a dot followed by one. "notsonavra.com" ends
    // in the right letters but lacks the dot, and in "sonavra.com.attacker.example" the domain is
    // not at the end. The trailing slash is cut while a path stays, so "/x/" becomes "/x". An
    // empty id drops the region even when its host is fine.
    const Case cases[] = {
        {"eu", "https://eu.inference.sonavra.com/", "https://eu.inference.sonavra.com"},
        {"eu", "https://sonavra.com", "https://sonavra.com"},
        {"eu", "http://eu.inference.sonavra.com", nullptr}, // plain text beyond this machine
        {"eu", "ftp://eu.inference.sonavra.com", nullptr},
        {"eu", "https://", nullptr},
        {"eu", "https://eu.attacker.example", nullptr}, // outside the maker domains
        {"eu", "https://notsonavra.com", nullptr},
        {"eu", "https://sonavra.com.attacker.example", nullptr},
        {"", "https://eu.inference.sonavra.com", nullptr},
        {"lo", "http://127.0.0.1:9/x/", "http://127.0.0.1:9/x"},
    };
    for (const Case &c : cases) {
        const auto region = N3RegionService::validated(c.id, c.host, domains);
        if (c.kept)
            EXPECT_EQ(region, (N3Region{c.id, c.kept})) << c.host;
        else
            EXPECT_FALSE(region) << c.host;
    }
}

TEST_F(N3Test, AStoredListWithoutUsableRegionsFallsBackToTheBuiltInOne)
{
    // The list parses, but its one host lies outside the maker domains. With no region left, the
    // built-in four apply, just as they do for text that is not JSON.
    store().setValue(N3RegionService::configKey,
                     QString::fromUtf8(configBody({{"x", "https://x.attacker.example"}}, "x")));
    EXPECT_EQ(ids(N3RegionService::orderedRegions()), (QStringList{"use1", "usw", "eu", "jp"}));
    store().setValue(N3RegionService::configKey, "not json");
    EXPECT_EQ(N3RegionService::loadConfig().regions.size(), 4);
}

TEST_F(N3Test, RefreshFetchesTheListAndRanksTheRegionsThatAnswer)
{
    peer->on(N3RegionService::regionsPath,
             HttpPeer::Response::json(200, configBody({{"use1", host("use1")},
                                                       {"usw", host("usw")},
                                                       {"eu", host("eu")},
                                                       {"jp", host("jp")},
                                                       {"evil", "https://evil.attacker.example"}},
                                                      "use1")));
    peer->on("/use1/ping", HttpPeer::Response::trickle("pong-pong-pong", 1, 15)); // slow
    peer->on("/usw/ping", HttpPeer::Response::text(204, ""));
    peer->on("/eu/ping", HttpPeer::Response::text(200, "pong"));
    peer->on("/jp/ping", HttpPeer::Response::text(301, ""));
    await(N3RegionService::refreshIfNeeded(now()));

    // usw answers 204 and jp answers 301, and neither counts as a successful ping. Of the two that
    // answer 200, the faster eu comes first.
    EXPECT_EQ(store().value(N3RegionService::rankedKey).toStringList(), (QStringList{"eu", "use1"}));
    EXPECT_EQ(store().value(N3RegionService::probedAtKey).toDouble(), clock);
    // The stored list keeps usw and jp although their pings failed, so they remain as a last
    // resort. "evil" is filtered out because of its host.
    EXPECT_EQ(ids(N3RegionService::loadConfig().regions), (QStringList{"use1", "usw", "eu", "jp"}));

    // Three hours later: one warming ping to the first region, nothing else.
    const int before = peer->requests().size();
    clock += 3 * 3600;
    await(N3RegionService::refreshIfNeeded(now()));
    ASSERT_EQ(peer->requests().size(), before + 1);
    EXPECT_EQ(peer->requests().last().path, "/eu/ping");
    // The warming ping leaves the probe time alone, so it does not put off the next full probe.
    EXPECT_EQ(store().value(N3RegionService::probedAtKey).toDouble(), clock - 3 * 3600);

    // Four hours after the probe: fetch and probe again.
    clock += 3600;
    // Three hours plus one make exactly four since the probe, and at that age the refresh is
    // already due.
    await(N3RegionService::refreshIfNeeded(now()));
    // The warming ping has index before, so the request after it, at before + 1, must be the new
    // fetch of the list.
    EXPECT_EQ(peer->requests().at(before + 1).path, N3RegionService::regionsPath);
    EXPECT_EQ(store().value(N3RegionService::probedAtKey).toDouble(), clock);
}

TEST_F(N3Test, WhenEveryProbeFailsTheSelectionStays)
{
    storeLocalConfig();
    store().setValue(N3RegionService::rankedKey, QStringList{"jp"});
    // The old probe time makes the refresh due. It must still be 5.0 afterwards, so that a failed
    // round does not count as a probe.
    store().setValue(N3RegionService::probedAtKey, 5.0);
    peer->on(N3RegionService::regionsPath,
             HttpPeer::Response::json(200, configBody({{"x", "https://x.attacker.example"}}, "x")));
    LogCapture log;
    await(N3RegionService::refreshIfNeeded(now())); // every ping gets 404
    EXPECT_EQ(log.count("N3 region probe failed for all regions; keeping selection"), 1);
    EXPECT_EQ(store().value(N3RegionService::rankedKey).toStringList(), QStringList{"jp"});
    EXPECT_EQ(store().value(N3RegionService::probedAtKey).toDouble(), 5.0);
    EXPECT_EQ(ids(N3RegionService::loadConfig().regions).first(), "use1"); // invalid list not stored

    // The clock has not moved, yet this call fetches again because the failed round left the old
    // probe time in place. The answer is cut-off JSON, which is logged as a failed fetch.
    peer->on(N3RegionService::regionsPath, HttpPeer::Response::json(200, "{\"regions\":"));
    await(N3RegionService::refreshIfNeeded(now()));
    EXPECT_EQ(log.count("N3 region config fetch failed: "), 1);
}

TEST_F(N3Test, FailoverErrors)
{
    // These statuses may be particular to one region, so trying the next one makes sense. The
    // codes in the second loop concern the request or the key and end the attempt.
    for (int code : {500, 503, 404, 408, 429})
        EXPECT_TRUE(N3RegionService::isFailoverError(TranscriptionError::http(code))) << code;
    for (int code : {400, 401, 403, 409, 499})
        EXPECT_FALSE(N3RegionService::isFailoverError(TranscriptionError::http(code))) << code;
    EXPECT_TRUE(N3RegionService::isFailoverError(TranscriptionError::invalidURL));
    EXPECT_TRUE(N3RegionService::isFailoverError(TranscriptionError::networkUnavailable));
    // An unreadable answer does not lead to another region, unlike an unreachable host or an
    // invalid URL.
    EXPECT_FALSE(N3RegionService::isFailoverError(TranscriptionError::invalidData));
    EXPECT_FALSE(N3RegionService::isFailoverError(TranscriptionError::unknown));
}

TEST(N3FormTest, MatchesTheGoldenBodyByteForByte)
{
    TranscriptionConfig config;
    config.language = "de";
    config.vocabulary = {"Sonavra", "Qt"};
    config.prompt = "Fix grammar.";
    // The boundary is passed in, so the same input gives the same bytes and can be compared with a
    // stored file.
    const QByteArray body = N3BatchTranscriber::formBody("00000000-0000-0000-0000-00000000ABCD", "RIFF-AUDIO", false,
                                                         config);
    EXPECT_EQ(body, cloudFixture("n3_form.bin"));
}

TEST(N3FormTest, VocabularyGoesIntoThePromptOrTheCompressedFile)
{
    const QString leadIn = Language::lookup("en").vocabularyString;
    QStringList words;
    for (int i = 0; i < 45; ++i)
        words << QStringLiteral("w%1").arg(i);
    // The 45 short words come to 125 characters, or 213 with the separators, so all of them fit
    // into the prompt. An empty vocabulary leaves the lead-in alone, without a space or a full
    // stop.
    EXPECT_EQ(N3BatchTranscriber::vocabularyPrompt("en", words), leadIn + " " + words.join(", ") + ".");
    EXPECT_EQ(N3BatchTranscriber::vocabularyPrompt("en", {}), leadIn);

    // 45 words whose lengths pass 800: the leading ones that fit, nothing after the first miss.
    QStringList long45{QString(500, u'a'), QString(298, u'b'), QString(1, u'c'), QStringLiteral("d")};
    // With ", " between them the first two take 500 + 2 + 298 = 800 characters, so even the
    // one-letter "c" no longer fits. The separators must count: the bare words would reach just
    // 799 with "c".
    EXPECT_EQ(N3BatchTranscriber::vocabularyPrompt("en", long45), leadIn + " " + long45[0] + ", " + long45[1] + ".");

    TranscriptionConfig config;
    config.language = "en";
    config.vocabulary = words;
    // The accent and the quotation marks check that such characters survive being packed into the
    // vocabulary file.
    config.vocabulary << "Zoë \"quoted\"";
    config.prompt = "";
    // This object adds no content; it supplies a content type whose boundary matches the body,
    // which parseForm() needs to split it.
    MultipartBody dummy("B0UNDARY-0000-0000-0000-000000000000");
    const QByteArray body = N3BatchTranscriber::formBody(dummy.boundary(), "OggS....", true, config);
    const QJsonArray parts = parseForm(body, dummy.contentType());
    ASSERT_EQ(parts.size(), 4); // no llm_prompt for an empty prompt
    EXPECT_EQ(parts[0].toObject().value("filename").toString(), "audio.ogg");
    EXPECT_EQ(parts[0].toObject().value("content_type").toString(), "audio/ogg");
    EXPECT_EQ(parts[1].toObject().value("value").toString(), "en");
    // With compression on, the prompt holds just the lead-in, since the words travel in their own
    // part. None of them is cut, as the comparison with the full list below shows.
    EXPECT_EQ(parts[2].toObject().value("value").toString(), leadIn);
    EXPECT_EQ(parts[3].toObject().value("name").toString(), "vocabulary");
    EXPECT_EQ(parts[3].toObject().value("content_type").toString(), "application/octet-stream");
    EXPECT_EQ(parts[3].toObject().value("inflated").toArray(), QJsonArray::fromStringList(config.vocabulary));
}

// Adds a key source that answers at once without the network, so the peer's request list holds
// nothing but transcription calls.
class N3TranscribeTest : public N3Test
{
protected:
    N3TranscribeTest() : key([]() -> QCoro::Task<QString> { co_return QStringLiteral("n3-key"); }) {}

    // Regions must be stored before this is called, since the transcriber takes them from the
    // settings; with an empty store it would use the built-in hosts. Opus is off, so the audio
    // goes out as WAV, which the RIFF check relies on.
    Transcript run()
    {
        N3BatchTranscriber transcriber(key);
        Model model = Model::n3Voice();
        model.supportsOpus = false;
        TranscriptionConfig config;
        config.language = "en";
        return await(transcriber.transcribe(model, Samples(1600, 0.1f), config));
    }

    // Hands back the thrown TranscriptionError for comparison. Other types, such as
    // APIKeyRequestError, pass through.
    TranscriptionError failure()
    {
        try {
            run();
        } catch (const TranscriptionError &error) {
            return error;
        }
        ADD_FAILURE() << "no TranscriptionError";
        return TranscriptionError::unknown;
    }

    CachedAPIKey key;
};

TEST_F(N3TranscribeTest, FallsOverToTheNextRegionOnServerErrors)
{
    storeLocalConfig();
    // Stored so that the test can see it disappear. Without a probe time the next refresh probes
    // the regions again, which suits a ranking that has just proved wrong.
    store().setValue(N3RegionService::probedAtKey, 5.0);
    peer->on("/use1/generate", HttpPeer::Response::json(503, "{}"));
    // When both fields are present, "text" wins over "transcription".
    peer->on("/usw/generate", HttpPeer::Response::json(200, R"({"text":"from usw","transcription":"no"})"));
    LogCapture log;
    EXPECT_EQ(run().text, "from usw");
    EXPECT_EQ(log.count("N3 region use1 failed (httpStatus(503)); falling over"), 1);
    EXPECT_FALSE(store().contains(N3RegionService::probedAtKey));
    ASSERT_EQ(peer->requests().size(), 2);
    const auto sent = peer->requests().at(1);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("authorization"), "Bearer n3-key");
    // The second region receives the same bytes as the first, so the form is not built anew with
    // another boundary.
    EXPECT_EQ(peer->requests().at(0).body, sent.body);
    const QJsonArray parts = parseForm(sent.body, sent.header("content-type"));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toObject().value("head").toString(), "UklGRg=="); // RIFF
}

TEST_F(N3TranscribeTest, StopsAtErrorsThatAnotherRegionWouldNotMend)
{
    storeLocalConfig();
    peer->on("/use1/generate", HttpPeer::Response::json(401, "{}"));
    EXPECT_EQ(failure(), TranscriptionError::http(401));
    // One request shows that 401 ends the run, although three more regions are in the list.
    EXPECT_EQ(peer->requests().size(), 1);

    peer->on("/use1/generate", HttpPeer::Response::json(200, R"({"other":1})"));
    EXPECT_EQ(failure(), TranscriptionError::invalidData);
    peer->on("/use1/generate", HttpPeer::Response::json(200, "not json"));
    EXPECT_EQ(failure(), TranscriptionError::invalidData);
    // "transcription" is used when "text" is missing.
    peer->on("/use1/generate", HttpPeer::Response::json(200, R"({"transcription":"only this"})"));
    EXPECT_EQ(run().text, "only this");
    // An empty text is a valid result, unlike a missing one, so it must not become invalidData.
    peer->on("/use1/generate", HttpPeer::Response::json(200, R"({"text":""})"));
    EXPECT_EQ(run().text, "");
}

TEST_F(N3TranscribeTest, EveryRegionUnreachableGivesNetworkUnavailable)
{
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    store().setValue(N3RegionService::configKey,
                     QString::fromUtf8(configBody({{"a", dead + "/a"}, {"b", dead + "/b"}}, "a")));
    LogCapture log;
    EXPECT_EQ(failure(), TranscriptionError::networkUnavailable);
    // Both regions are tried and logged, the last one included, before the error reaches the
    // caller.
    EXPECT_EQ(log.count("failed (networkUnavailable); falling over"), 2);
}

TEST_F(N3TranscribeTest, AKeyFailureIsThrownUnchanged)
{
    // The co_return after the throw is not reached, but it makes the lambda a coroutine, so the
    // exception is delivered through the task. The error must keep its own type instead of
    // becoming a TranscriptionError.
    CachedAPIKey failing([]() -> QCoro::Task<QString> {
        throw APIKeyRequestError(APIKeyRequestError::rateLimited);
        co_return QString();
    });
    N3BatchTranscriber transcriber(failing);
    EXPECT_THROW(await(transcriber.transcribe(Model::n3Voice(), Samples(160), {})), APIKeyRequestError);
    int launched = 0;
    // The counter takes the place of the refresh, so preparing starts no region probe and the test
    // can see that it asked for one exactly once.
    N3BatchTranscriber::setRefreshLauncher([&] { ++launched; });
    await(transcriber.prepareForTranscription(Model::n3Voice(), false));
    EXPECT_EQ(launched, 1);
}

} // namespace
