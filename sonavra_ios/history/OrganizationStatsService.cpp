/*
 * Reports hourly recording statistics to the organisation's server. syncIfNeeded() is the entry
 * point: it checks the last sync date, reads the account on a worker, aggregates the rows since
 * that date, and has upload() send them signed. The stored date moves forward only when the window
 * was empty or the upload succeeded, so a failed window is covered again by the next run. The
 * functions reach settings, clock and account through Environment, which lets a caller replace
 * them.
 */
#include "history/OrganizationStatsService.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "foundation/Net.h"
#include "foundation/async/RunOn.h"
#include "history/DatabaseManager.h"
#include "history/OrganizationAccount.h"
#include "history/RecordingRow.h"
#include "history/StatsQueries.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QThreadPool>

namespace sonavra {

OrganizationStatsServiceError::OrganizationStatsServiceError(Kind kind, int status) : m_kind(kind), m_status(status) {}

QString OrganizationStatsServiceError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::uploadFailed:
        return QStringLiteral("The statistics upload was refused (HTTP %1)").arg(m_status);
    case Kind::baseURLMissing:
        return QStringLiteral("No statistics address is configured");
    case Kind::insecureBaseURL:
        return QStringLiteral("The statistics address must use https");
    case Kind::signingKeyMissing:
        return QStringLiteral("No statistics signing key is configured");
    }
    return {};
}

OrganizationStatsConfig OrganizationStatsConfig::fromDeployment()
{
    const QSettings &settings = UserDefaults::standard();
    OrganizationStatsConfig config;
    // The environment variable wins over the stored setting, and an empty variable counts as
    // unset. The signing key below follows the same rule.
    const QByteArray url = qgetenv("SONAVRA_API_BASE_URL");
    config.baseURL = QUrl(url.isEmpty() ? settings.value(QStringLiteral("apiBaseURL")).toString()
                                        : QString::fromUtf8(url));
    const QByteArray key = qgetenv("SONAVRA_STATS_SIGNING_KEY");
    config.signingKey = key.isEmpty() ? settings.value(QStringLiteral("statsSigningKey")).toString().toUtf8() : key;
    return config;
}

namespace OrganizationStatsService {

namespace {

// One row per hour, voice model and language model. The bucket cuts the time to the hour, so
// 10:42:07 falls into 10:00:00Z. Missing model names are grouped as 'unknown' or 'none', and
// missing amounts add 0 to the sums. The lower bound is included and the upper one is not, so
// neighbouring windows share no row. Recordings whose id starts with "seed-" are left out.
constexpr const char *kHourlyQuery = "SELECT\n"
                                     "    strftime('%Y-%m-%dT%H:00:00Z', datetime) as timeBucket,\n"
                                     "    0 as fromFile,\n"
                                     "    COALESCE(voiceModelName, 'unknown') as voiceModel,\n"
                                     "    COALESCE(languageModelName, 'none') as languageModel,\n"
                                     "    'Sonavra iOS' as appName,\n"
                                     "    COUNT(*) as recordingCount,\n"
                                     "    SUM(COALESCE(processingTimeVoiceModel, 0)) as totalProcessingTime,\n"
                                     "    SUM(COALESCE(processingTimeLanguageModel, 0)) as totalLlmProcessingTime,\n"
                                     "    SUM(COALESCE(rawResultWordCount, 0)) as totalWordCount,\n"
                                     "    SUM(COALESCE(duration, 0)) as totalDuration\n"
                                     "FROM recording_stats\n"
                                     "WHERE datetime >= ?\n"
                                     "AND datetime < ?\n"
                                     "AND recordingId NOT LIKE 'seed-%'\n"
                                     "GROUP BY timeBucket, voiceModel, languageModel\n"
                                     "ORDER BY timeBucket";

// The dates are copied into the function because the read may run after this call has returned.
QFuture<QList<AggregatedRecordingStat>> hourlyRead(DatabaseQueue &queue, QDateTime since, QDateTime until)
{
    return queue.readAsync([since, until](Database &db) { return fetchHourlyStats(db, since, until); });
}

// The form in which the sync date is stored; lastSyncDate() parses the same ISO format, so the two
// must change together.
QString dateText(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

// syncIfNeeded() calls organizationSettings and accountKey on a worker thread, so replacements for
// them must be able to run there. The account key reader may throw; syncIfNeeded() treats that as
// no account.
Environment defaultEnvironment()
{
    Environment env;
    env.readDefault = [](const QString &key) { return UserDefaults::standard().value(key); };
    env.writeDefault = [](const QString &key, const QVariant &value) { UserDefaults::standard().setValue(key, value); };
    env.organizationSettings = [] { return organizationPolicyFromVault(); };
    env.accountKey = [] { return accountKeyFromVault(); };
    env.config = [] { return OrganizationStatsConfig::fromDeployment(); };
    return env;
}

// Accepts a stored date or ISO text. A missing, unparsable or otherwise typed value gives the
// distant past, which makes a sync due and opens its window there.
QDateTime lastSyncDate(const Environment &env)
{
    const QVariant stored = env.readDefault(QString::fromLatin1(lastSyncDateKey));
    QDateTime date;
    if (stored.typeId() == QMetaType::QDateTime)
        date = stored.toDateTime();
    else if (stored.typeId() == QMetaType::QString)
        date = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
    return date.isValid() ? date : StatsQueries::distantPast();
}

QList<AggregatedRecordingStat> fetchHourlyStats(Database &db, const QDateTime &since, const QDateTime &until)
{
    Statement &s = db.cached(kHourlyQuery);
    s.bind(1, recordingRow::dateText(since)).bind(2, recordingRow::dateText(until));
    QList<AggregatedRecordingStat> rows;
    while (s.step()) {
        try {
            rows.append(AggregatedRecordingStat::fromRow(s.row()));
        } catch (const std::exception &error) {
            // The statement is cached and outlives this call. Left standing on a row it would keep
            // its read open, so it is reset before the error leaves.
            s.reset();
            throw DatabaseError(DatabaseErrorKind::decoding, QString::fromUtf8(error.what()));
        }
    }
    return rows;
}

QString hexEncodedString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// SHA-256 yields 32 bytes, so the signature is 64 lowercase hex characters.
QString signRequestHMAC(const QByteArray &body, const QByteArray &key)
{
    return hexEncodedString(QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256));
}

bool isAcceptableBaseURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    // Plain http is accepted only for this machine. QHostAddress parses IP addresses and looks up
    // no names, so a host name other than "localhost" gives a null address and is refused.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QByteArray uploadBody(const QList<AggregatedRecordingStat> &recordings, const QString &organizationId)
{
    QJsonArray array;
    for (const AggregatedRecordingStat &row : recordings)
        array.append(row.toJson());
    QJsonObject payload;
    payload.insert(QStringLiteral("organizationId"), organizationId);
    payload.insert(QStringLiteral("recordings"), array);
    return QJsonDocument(payload).toJson(QJsonDocument::Compact);
}

// Checks the configuration before sending anything, and throws for each missing or refused part.
// The arguments are taken by value since the coroutine still needs them after it has suspended.
QCoro::Task<> upload(QList<AggregatedRecordingStat> recordings, QString accountKey, QString organizationId,
                     OrganizationStatsConfig config)
{
    if (config.baseURL.isEmpty())
        throw OrganizationStatsServiceError(OrganizationStatsServiceError::Kind::baseURLMissing);
    if (!isAcceptableBaseURL(config.baseURL))
        throw OrganizationStatsServiceError(OrganizationStatsServiceError::Kind::insecureBaseURL);
    if (config.signingKey.isEmpty())
        throw OrganizationStatsServiceError(OrganizationStatsServiceError::Kind::signingKeyMissing);
    Net::Request request;
    request.url = config.baseURL;
    QString path = config.baseURL.path();
    // Trailing slashes go first, so base paths "/api" and "/api/" lead to the same upload address.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    request.url.setPath(path + QLatin1String(uploadPath));
    request.method = "POST";
    request.timeout = std::chrono::milliseconds(60000);
    // The body must be complete before the headers are built: the signature covers exactly these
    // bytes, and building or changing the JSON again afterwards could make it invalid.
    request.body = uploadBody(recordings, organizationId);
    request.headers = {
        {"Content-Type", "application/json"},
        {"Authorization", "Bearer " + accountKey.toUtf8()},
        {"X-Platform", "ios"},
        {"X-Signature", signRequestHMAC(request.body, config.signingKey).toLatin1()},
    };
    const Net::DataResult result = co_await Net::session().data(request);
    // Any status outside 200 to 299 is an error, which keeps syncIfNeeded() from moving the sync
    // date.
    if (result.status < 200 || result.status > 299)
        throw OrganizationStatsServiceError(OrganizationStatsServiceError::Kind::uploadFailed, result.status);
}

// Failures to read or upload are logged and end the run without reaching the caller. The database
// is held by reference across the waits, so it must outlive the coroutine.
QCoro::Task<> syncIfNeeded(bool force, DatabaseManager &database, Environment env)
{
    // Due after a full hour: 3599 seconds since the last sync return here, 3600 go on. Forcing
    // skips this check but not the account checks below.
    if (!force && lastSyncDate(env).secsTo(env.clock->wallTime()) < 3600)
        co_return;

    struct Account
    {
        QString organizationId;
        QString key;
    };
    // The policy and the key live in the keyring, which may be slow to answer or locked: they
    // are read on a worker, so the caller's thread (the window's at start-up) never waits for it.
    auto readAccount = [organizationSettings = env.organizationSettings,
                        readKey = env.accountKey]() -> std::optional<Account> {
        try {
            const std::optional<OrganizationVaultData> settings = organizationSettings();
            // The policy is checked first, so the key is not read at all when there is no
            // organisation or its statistics are switched off.
            if (!settings || !settings->organization || !settings->syncStatsEnabled)
                return std::nullopt;
            const std::optional<QString> key = readKey();
            if (!key || key->isEmpty())
                return std::nullopt;
            return Account{settings->organization->id, *key};
        } catch (...) {
            return std::nullopt; // the account store could not be read: nothing to report yet
        }
    };
    const std::optional<Account> account = co_await runOn(QThreadPool::globalInstance(), std::move(readAccount));
    if (!account)
        co_return;
    const QString organizationId = account->organizationId;
    const QString accountKey = account->key;

    // The window is half-open and its end is taken before reading: a recording stored while
    // this synchronisation runs falls into the next window instead of being skipped.
    const QDateTime since = lastSyncDate(env);
    // If this run ends its window at 10:00 and succeeds, the next one starts at 10:00. A recording
    // stamped exactly 10:00 is left out now and counted then.
    const QDateTime until = env.clock->wallTime();
    QList<AggregatedRecordingStat> rows;
    try {
        rows = co_await hourlyRead(database.dbQueue(), since, until);
    } catch (const std::exception &error) {
        Log::error(QStringLiteral("Stats sync failed: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    if (rows.isEmpty()) {
        // An empty window still moves the date, so the next unforced run waits an hour instead of
        // querying the same span again.
        env.writeDefault(QString::fromLatin1(lastSyncDateKey), dateText(until));
        co_return;
    }
    try {
        // The configuration is read only here, so a missing address or key shows up in the log
        // only once there is something to send.
        co_await upload(rows, accountKey, organizationId, env.config());
    } catch (const std::exception &error) {
        Log::error(QStringLiteral("Stats sync failed: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    // Stores the end of the window that was read, not the present time; otherwise recordings made
    // during the upload would be skipped.
    env.writeDefault(QString::fromLatin1(lastSyncDateKey), dateText(until));
}

} // namespace OrganizationStatsService

} // namespace sonavra
