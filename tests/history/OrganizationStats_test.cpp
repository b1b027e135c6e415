/*
 * Covers the hourly usage statistics an organisation can receive: signing, the addresses allowed,
 * grouping into hours, the upload and the date that marks how far it got. The fixture writes rows
 * straight into recording_stats, and syncIfNeeded reads them, posts them to a local HttpPeer and
 * stores the window's end through the environment's callbacks. Clock, settings, policy and keys
 * are fixture members, so a test changes a member and then calls sync. The last test checks where
 * the address and signing key of a deployment come from.
 */
#include "support/history/HistoryTestSupport.h"
#include "support/history/RecordingFixtures.h"

#include "foundation/UserDefaults.h"
#include "history/DatabaseManager.h"
#include "history/OrganizationStatsService.h"
#include "history/RecordingRow.h"
#include "support/Await.h"
#include "support/HttpPeer.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::HttpPeer;
using sonavra::test::utc;
namespace Stats = sonavra::OrganizationStatsService;

namespace {

TEST(StatsSigning, HmacMatchesRfc4231)
{
    struct Vector
    {
        QByteArray key, data;
        const char *mac;
    };
    // Keys shorter than, and in the last case longer than, SHA-256's 64-byte block. HMAC hashes a
    // 131-byte key down before use, which is a separate path through the algorithm.
    const QList<Vector> vectors = {
        {QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Vector &v : vectors)
        EXPECT_EQ(Stats::signRequestHMAC(v.data, v.key), QString::fromLatin1(v.mac));
    const QByteArray key(36, 'k');
    const QString signature = Stats::signRequestHMAC("{\"a\":1}", key);
    // A SHA-256 digest has 32 bytes, so its hex form has 64 digits. Lower case matters because the
    // signature is compared as text.
    EXPECT_EQ(signature.size(), 64);
    EXPECT_EQ(signature, signature.toLower());
    EXPECT_NE(signature, Stats::signRequestHMAC("{\"a\":2}", key));
    // The leading zero byte must stay as two digits, or the text would no longer line up with the
    // bytes.
    EXPECT_EQ(Stats::hexEncodedString(QByteArray::fromHex("00abff10")), "00abff10");
}

TEST(StatsSigning, OnlyHttpsOrLoopbackAddressesAreUsed)
{
    const QList<QPair<const char *, bool>> cases = {
        {"https://api.example.com", true},
        {"https://api.example.com/v2/", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:1234", true},
        {"http://[::1]:99", true},
        {"http://api.example.com", false},
        {"http://10.0.0.1", false},
        {"ftp://api.example.com", false},
        {"", false},
    };
    for (const auto &[url, ok] : cases)
        EXPECT_EQ(Stats::isAcceptableBaseURL(QUrl(QString::fromLatin1(url))), ok) << url;
}

class OrganizationStatsTest : public ::testing::Test
{
protected:
    // The callbacks capture this and read the members when they are called, not now. A test can
    // therefore change policy, accountKey or signingKey after SetUp, and the next sync sees the
    // new value.
    void SetUp() override
    {
        manager = std::make_unique<DatabaseManager>(dirs.path() + "/sonavra.sqlite");
        clock.setWallTime(now);
        env.clock = &clock;
        env.readDefault = [this](const QString &key) { return defaults.value(key); };
        env.writeDefault = [this](const QString &key, const QVariant &value) { defaults.insert(key, value); };
        env.organizationSettings = [this] { return policy; };
        env.accountKey = [this] { return accountKey; };
        env.config = [this] { return OrganizationStatsConfig{peer.url("/api"), signingKey}; };
        Organization organization{"org-7", "Acme", "acme", std::nullopt};
        policy = OrganizationVaultData{};
        policy->organization = organization;
        policy->syncStatsEnabled = true;
    }

    // Inserts a row without going through the repository. Duration (1500) and processing time
    // (200) are the same for each row, so a group's totals show how many rows went into it. A
    // missing voice model is later reported as "unknown" and a missing language model as "none".
    void addStat(const QString &id, const QDateTime &when, std::optional<QString> voice,
                 std::optional<QString> language, qint64 words = 10)
    {
        manager->dbQueue().write([&](Database &db) {
            Statement s = db.prepare(
                "INSERT INTO recording_stats (recordingId, datetime, voiceModelName, languageModelName, "
                "duration, rawResultWordCount, processingTimeVoiceModel) VALUES (?, ?, ?, ?, ?, ?, ?)");
            // The order must follow the column list above, since the placeholders have no names.
            s.bindAll(id, recordingRow::dateText(when), voice, language, std::int64_t(1500), std::int64_t(words),
                      std::int64_t(200));
            s.execute();
        });
    }

    // Checks what the server checks and answers with status.
    HttpPeer::Handler verifying(int status)
    {
        return [this, status](const HttpPeer::Request &request) {
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.header("content-type"), "application/json");
            EXPECT_EQ(request.header("authorization"), "Bearer acct-key");
            EXPECT_EQ(request.header("x-platform"), "ios");
            // Computed over the raw body with Qt's own HMAC rather than signRequestHMAC, so
            // signing other bytes than those sent would show up here.
            const QByteArray expected =
                QMessageAuthenticationCode::hash(request.body, signingKey, QCryptographicHash::Sha256).toHex();
            EXPECT_EQ(request.header("x-signature"), expected);
            // Runs before the answer is returned, while the sync is still waiting for its upload.
            if (duringUpload)
                duringUpload();
            return HttpPeer::Response::text(status, "");
        };
    }

    // Gives the rows of the request at index. at() needs that request to exist, so tests check the
    // request count first.
    QJsonArray uploaded(int index)
    {
        const QJsonObject body = QJsonDocument::fromJson(peer.requests().at(index).body).object();
        EXPECT_EQ(body.value("organizationId").toString(), "org-7");
        return body.value("recordings").toArray();
    }

    void sync(bool force = false) { test::await(Stats::syncIfNeeded(force, *manager, env)); }

    test::IsolatedDirs dirs;
    HttpPeer peer;
    std::unique_ptr<DatabaseManager> manager;
    Stats::Environment env;
    test::ManualClock clock;
    // Half past the hour, so the end of the sync window falls inside an hour bucket rather than on
    // its edge.
    const QDateTime now = utc(2026, 3, 1, 16, 30);
    // Stands in for the stored settings. The date of the last sync lands here under
    // recordingStatsLastSyncDate.
    QVariantMap defaults;
    std::optional<OrganizationVaultData> policy;
    std::optional<QString> accountKey = QStringLiteral("acct-key");
    QByteArray signingKey = QByteArray("0123456789abcdef0123456789abcdef0123");
    std::function<void()> duringUpload;
};

// Six rows go in and three groups come out: 14:00 with Whisper Base (a and b), 14:00 with no voice
// model (c), and 15:00 (d). The seed- row is dropped, and e falls out because the window includes
// its start but not its end.
TEST_F(OrganizationStatsTest, HourlyRowsGroupByHourAndModelsAndLeaveSeedsOut)
{
    addStat("a", utc(2026, 3, 1, 14, 5), QString("Whisper Base"), std::nullopt, 3);
    addStat("b", utc(2026, 3, 1, 14, 55), QString("Whisper Base"), std::nullopt, 4);
    addStat("c", utc(2026, 3, 1, 14, 20), std::nullopt, QString("GPT Small"));
    addStat("seed-demo", utc(2026, 3, 1, 14, 30), QString("Whisper Base"), std::nullopt);
    addStat("d", utc(2026, 3, 1, 15, 0), QString("Whisper Base"), std::nullopt);
    addStat("e", utc(2026, 3, 1, 16, 0), QString("Whisper Base"), std::nullopt); // at the window's end
    const auto rows = manager->dbQueue().read(
        [](Database &db) { return Stats::fetchHourlyStats(db, utc(2026, 3, 1, 14), utc(2026, 3, 1, 16)); });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].timeBucket, "2026-03-01T14:00:00Z");
    // The two groups of the 14:00 bucket may come in either order, so they are picked by voice
    // model instead of by index.
    const auto whisper = rows[0].voiceModel == "Whisper Base" ? rows[0] : rows[1];
    const auto unknown = rows[0].voiceModel == "unknown" ? rows[0] : rows[1];
    EXPECT_EQ(whisper.languageModel, "none");
    // Were the seed row counted, this would be 3 and the words 17 instead of 3 + 4 = 7.
    EXPECT_EQ(whisper.recordingCount, 2);
    EXPECT_EQ(whisper.totalWordCount, 7);
    // Two rows of 1500 each; the processing time below is likewise 2 x 200.
    EXPECT_EQ(whisper.totalDuration, 3000);
    EXPECT_EQ(whisper.totalProcessingTime, 400);
    EXPECT_EQ(whisper.appName, "Sonavra iOS");
    EXPECT_FALSE(whisper.fromFile);
    EXPECT_EQ(unknown.languageModel, "GPT Small");
    EXPECT_EQ(rows[2].timeBucket, "2026-03-01T15:00:00Z");
}

TEST_F(OrganizationStatsTest, FirstSyncSendsEveryHourSignedAndRemembersTheWindowEnd)
{
    // More than two months before now. With no stored date the window has no recent start, so even
    // this row must go out.
    addStat("a", utc(2025, 12, 24, 9), QString("Whisper Base"), std::nullopt);
    addStat("b", utc(2026, 3, 1, 14, 5), QString("Whisper Base"), QString("GPT Small"));
    peer.on("/api/stats/recording/bulk", verifying(204));
    sync();
    ASSERT_EQ(peer.requests().size(), 1);
    const QJsonArray rows = uploaded(0);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value("timeBucket").toString(), "2025-12-24T09:00:00Z");
    EXPECT_EQ(rows[1].toObject().value("languageModel").toString(), "GPT Small");
    EXPECT_EQ(Stats::lastSyncDate(env), now);

    // The clock hasn't moved since the first sync, so the stored date is still equal to now.
    sync(); // within the hour: nothing happens
    EXPECT_EQ(peer.requests().size(), 1);
}

// The window closes at 16:30:00, the late row is dated 16:30:01 and the upload ends at 16:30:05.
// Storing 16:30:05 as the sync date would put the late row before the next window, and it would
// never be sent.
TEST_F(OrganizationStatsTest, RecordingStoredDuringAnUploadGoesOutWithTheNextOne)
{
    addStat("a", utc(2026, 3, 1, 16, 0), QString("Whisper Base"), std::nullopt);
    peer.on("/api/stats/recording/bulk", verifying(200));
    duringUpload = [this] {
        duringUpload = nullptr;
        addStat("late", now.addSecs(1), QString("Late Model"), std::nullopt);
        clock.advance(std::chrono::seconds(5)); // the upload takes a while
    };
    sync();
    EXPECT_EQ(Stats::lastSyncDate(env), utc(2026, 3, 1, 16, 30)); // the window's end, not the upload's
    // Brings the clock to 17:30:05, more than an hour after the stored 16:30:00, so an unforced
    // sync runs again.
    clock.advance(std::chrono::hours(1));
    sync();
    ASSERT_EQ(peer.requests().size(), 2);
    const QJsonArray second = uploaded(1);
    // Row a lies in the same 16:00 hour but isn't sent twice: the second window starts at the
    // stored date, not at the start of that hour.
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].toObject().value("voiceModel").toString(), "Late Model");
}

// The date may only move once the server has accepted the rows. Otherwise the next window would
// begin after them and they would be lost to the statistics.
TEST_F(OrganizationStatsTest, RefusedUploadsKeepTheLastSyncDate)
{
    addStat("a", utc(2026, 3, 1, 14), QString("Whisper Base"), std::nullopt);
    for (const int status : {301, 500, 401}) {
        peer.enqueue("/api/stats/recording/bulk", HttpPeer::Response::text(status, "no"));
        sync(true);
        EXPECT_FALSE(defaults.contains("recordingStatsLastSyncDate")) << status;
    }
    // One request for each status, so a refused upload isn't repeated within the same sync.
    EXPECT_EQ(peer.requests().size(), 3);
}

TEST_F(OrganizationStatsTest, NothingIsReadOrSentWithoutASharingOrganisationAccount)
{
    // There is a row to send and a peer ready to accept it, so an empty request list isn't just a
    // lack of data.
    addStat("a", utc(2026, 3, 1, 14), QString("Whisper Base"), std::nullopt);
    peer.on("/api/stats/recording/bulk", verifying(204));
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    const QList<Case> cases = {
        {"sharing off", [this] { policy->syncStatsEnabled = false; }},
        {"no organisation", [this] { policy->organization.reset(); }},
        {"no policy", [this] { policy.reset(); }},
        {"no account key", [this] { accountKey.reset(); }},
        {"empty account key", [this] { accountKey = QString(); }},
        {"store fails",
         [this] { env.accountKey = []() -> std::optional<QString> { throw std::runtime_error("locked"); }; }},
        {"plain http",
         [this] { env.config = [] {
                      return OrganizationStatsConfig{QUrl("http://stats.example.com"), "k"};
                  }; }},
        {"no signing key", [this] { signingKey.clear(); }},
        {"no address", [this] { env.config = [] {
                                    return OrganizationStatsConfig{QUrl(), "k"};
                                }; }},
    };
    for (const Case &c : cases) {
        SetUp();
        c.arrange();
        sync(true);
        EXPECT_EQ(peer.requests().size(), 0) << c.name;
        // The date stays unset as well, so recordings made in the meantime are still inside the
        // window if sharing starts later.
        EXPECT_FALSE(defaults.contains("recordingStatsLastSyncDate")) << c.name;
    }
}

// An empty window counts as done: no request is made, but the date moves to now, so the next
// window starts there.
TEST_F(OrganizationStatsTest, NothingToSendStillAdvancesTheDate)
{
    sync();
    EXPECT_EQ(peer.requests().size(), 0);
    EXPECT_EQ(Stats::lastSyncDate(env), now);
}

} // namespace

namespace {

TEST(StatsDeployment, AddressAndSigningKeyComeFromTheEnvironmentOrTheSettings)
{
    test::IsolatedDirs dirs;
    // Variables set in the shell that runs the tests would otherwise win over the empty settings
    // expected here.
    qunsetenv("SONAVRA_API_BASE_URL");
    qunsetenv("SONAVRA_STATS_SIGNING_KEY");
    OrganizationStatsConfig none = OrganizationStatsConfig::fromDeployment();
    EXPECT_TRUE(none.baseURL.isEmpty());
    EXPECT_TRUE(none.signingKey.isEmpty()); // no key is built into the program

    UserDefaults::standard().setValue("apiBaseURL", "https://api.example.com/v1");
    UserDefaults::standard().setValue("statsSigningKey", "settings-key");
    OrganizationStatsConfig fromSettings = OrganizationStatsConfig::fromDeployment();
    EXPECT_EQ(fromSettings.baseURL, QUrl("https://api.example.com/v1"));
    EXPECT_EQ(fromSettings.signingKey, "settings-key");

    // The settings from above are still in place, so this shows that the environment takes
    // precedence over them.
    qputenv("SONAVRA_API_BASE_URL", "http://127.0.0.1:9");
    qputenv("SONAVRA_STATS_SIGNING_KEY", "environment-key");
    OrganizationStatsConfig fromEnvironment = OrganizationStatsConfig::fromDeployment();
    EXPECT_EQ(fromEnvironment.baseURL, QUrl("http://127.0.0.1:9"));
    EXPECT_EQ(fromEnvironment.signingKey, "environment-key");
    // The environment belongs to the whole process, so values left behind would reach tests that
    // run later in it.
    qunsetenv("SONAVRA_API_BASE_URL");
    qunsetenv("SONAVRA_STATS_SIGNING_KEY");
}

} // namespace
