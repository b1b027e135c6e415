#pragma once

#include "foundation/async/Clock.h"
#include "foundation/records/AggregatedRecordingStat.h"
#include "foundation/records/Organization.h"
#include "foundation/Error.h"
#include "history/sqlite/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace sonavra {

class DatabaseManager;

class OrganizationStatsServiceError : public Error
{
public:
    enum class Kind {
        uploadFailed,      // an HTTP status outside 200 to 299
        baseURLMissing,    // the deployment provides no API address
        insecureBaseURL,   // the API address is neither https nor a loopback address
        signingKeyMissing, // the deployment provides no statistics signing key
    };
    explicit OrganizationStatsServiceError(Kind kind, int status = 0);
    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    QString domain() const override { return QStringLiteral("OrganizationStatsServiceError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override;

private:
    Kind m_kind;
    int m_status;
};

// Where the statistics go and how they are signed. Both come from the deployment (the
// environment or the app's settings), never from the program text.
struct OrganizationStatsConfig
{
    QUrl baseURL;          // the maker's API
    QByteArray signingKey; // UTF-8 bytes of statsSigningKey

    // SONAVRA_API_BASE_URL / SONAVRA_STATS_SIGNING_KEY, else the settings "apiBaseURL" /
    // "statsSigningKey".
    static OrganizationStatsConfig fromDeployment();
};

// The hourly, per-model usage upload for accounts of an organisation that shares statistics.
namespace OrganizationStatsService {

inline constexpr const char *lastSyncDateKey = "recordingStatsLastSyncDate";
inline constexpr const char *uploadPath = "/stats/recording/bulk";

// What a synchronisation reads besides the database; each has a default for the app.
struct Environment
{
    Clock *clock = &Clock::system();
    std::function<QVariant(const QString &key)> readDefault;
    std::function<void(const QString &key, const QVariant &value)> writeDefault;
    // The account store: the organisation settings and the account key (none when absent;
    // either may throw).
    std::function<std::optional<OrganizationVaultData>()> organizationSettings;
    std::function<std::optional<QString>()> accountKey;
    std::function<OrganizationStatsConfig()> config;
};
Environment defaultEnvironment();

// At most once an hour (unless forced): the hours since the last synchronisation, uploaded.
// Never fails; failures are logged and leave the last-sync date as it was.
QCoro::Task<> syncIfNeeded(bool force, DatabaseManager &database, Environment environment = defaultEnvironment());

// The stored last-sync date; the distant past when absent or not a date.
QDateTime lastSyncDate(const Environment &environment);
// Per UTC hour, voice model and language model: recordings with since <= datetime < until.
QList<AggregatedRecordingStat> fetchHourlyStats(Database &db, const QDateTime &since, const QDateTime &until);
// One signed POST; throws OrganizationStatsServiceError, Net::NetError or EncodingError.
QCoro::Task<> upload(QList<AggregatedRecordingStat> recordings, QString accountKey, QString organizationId,
                     OrganizationStatsConfig config);
// The request body, exactly as sent and signed.
QByteArray uploadBody(const QList<AggregatedRecordingStat> &recordings, const QString &organizationId);

QString signRequestHMAC(const QByteArray &body, const QByteArray &key);
QString hexEncodedString(const QByteArray &bytes);
// https, or http to a loopback address (local test servers).
bool isAcceptableBaseURL(const QUrl &url);

} // namespace OrganizationStatsService

} // namespace sonavra
