/*
 * Writes messages and errors as JSON reports into a local folder and reads them back. Both kinds
 * of event go through one capture path, which stamps the event, lets the caller adjust it, adds
 * the breadcrumbs and metrics gathered so far, saves the file and prunes old ones. The folder,
 * breadcrumbs and metrics are shared by the whole process behind one mutex. Nothing is written
 * until start() has set a folder, but breadcrumbs and metrics are collected before that too.
 */
#include "platform/crash/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <deque>

namespace sonavra::crash {

namespace {

// A directory needs the execute bit as well, or its owner could not open the files in it.
constexpr auto kOwnerOnlyDir = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A name's position is the integer value of its Level: levelName() indexes by it and readReport()
// searches for it. The order must follow the enum.
const QStringList &levelNames()
{
    static const QStringList names{"debug", "info", "warning", "error", "fatal"};
    return names;
}

QJsonObject toJson(const Event &event)
{
    QJsonObject o;
    o["id"] = event.id;
    o["timestamp"] = event.timestamp.toString(Qt::ISODateWithMs);
    o["level"] = levelName(event.level);
    // Tests for null, not empty: an error event without a message gets no key, while an empty
    // message that was set is still written.
    if (!event.message.isNull())
        o["message"] = event.message;
    if (event.error) {
        QJsonObject e;
        e["domain"] = event.error->domain;
        // JSON numbers are doubles, which hold whole numbers exactly up to 2^53.
        e["code"] = double(event.error->code);
        e["userInfo"] = QJsonObject::fromVariantMap(event.error->userInfo);
        o["error"] = e;
    }
    QJsonObject contexts;
    for (auto it = event.contexts.cbegin(); it != event.contexts.cend(); ++it) {
        QJsonObject values;
        for (auto v = it->cbegin(); v != it->cend(); ++v)
            values[v.key()] = v.value();
        contexts[it.key()] = values;
    }
    o["contexts"] = contexts;
    o["fingerprint"] = QJsonArray::fromStringList(event.fingerprint);
    QJsonArray crumbs;
    for (const Breadcrumb &b : event.breadcrumbs)
        crumbs.append(QJsonObject{
            {"timestamp", b.timestamp.toString(Qt::ISODateWithMs)}, {"category", b.category}, {"message", b.message}});
    o["breadcrumbs"] = crumbs;
    return o;
}

// Keeps the newest kMaxReports reports; names start with the UTC time, so they sort by age.
void prune(const QString &folder)
{
    QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // With three reports over the limit this removes indices 0 to 2, the oldest; at or below the
    // limit it removes none.
    for (qsizetype i = 0; i + CrashReporter::kMaxReports < names.size(); ++i)
        dir.remove(names[i]);
}

} // namespace

QString levelName(Level level)
{
    // A value outside the list gives an empty string instead of an out-of-range access.
    return levelNames().value(int(level));
}

struct CrashReporter::State
{
    mutable QMutex mutex;
    QString folder;
    std::deque<Breadcrumb> breadcrumbs;
    QMap<QString, int> metrics;
};

CrashReporter::State &CrashReporter::state() const
{
    // Built on first use, which the language makes thread-safe, and shared by all CrashReporter
    // objects.
    static State s;
    return s;
}

CrashReporter &CrashReporter::shared()
{
    static CrashReporter reporter;
    return reporter;
}

QString CrashReporter::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/sonavra/crash-reports";
}

// Only stores the path; the folder is created when the first report is captured. An empty path
// leaves the reporter stopped.
void CrashReporter::start(const QString &folder)
{
    QMutexLocker lock(&state().mutex);
    state().folder = folder;
}

// Breadcrumbs are dropped but metrics keep their counts, so they appear in reports after a later
// start().
void CrashReporter::stop()
{
    QMutexLocker lock(&state().mutex);
    state().folder.clear();
    state().breadcrumbs.clear();
}

bool CrashReporter::isStarted() const
{
    QMutexLocker lock(&state().mutex);
    return !state().folder.isEmpty();
}

QString CrashReporter::folder() const
{
    QMutexLocker lock(&state().mutex);
    return state().folder;
}

QString CrashReporter::captureMessage(const QString &message, const ScopeConfigurator &configure)
{
    Event event;
    event.message = message;
    event.level = Level::Info;
    return capture(std::move(event), configure);
}

QString CrashReporter::captureError(const ReportedError &error, const ScopeConfigurator &configure)
{
    Event event;
    event.error = error;
    event.level = Level::Error;
    return capture(std::move(event), configure);
}

void CrashReporter::addBreadcrumb(const QString &category, const QString &message)
{
    QMutexLocker lock(&state().mutex);
    auto &crumbs = state().breadcrumbs;
    crumbs.push_back({QDateTime::currentDateTimeUtc(), category, message});
    while (crumbs.size() > size_t(kMaxBreadcrumbs))
        crumbs.pop_front();
}

void CrashReporter::incrementMetric(const QString &name, int by)
{
    QMutexLocker lock(&state().mutex);
    // A name not seen before starts at 0.
    state().metrics[name] += by;
}

int CrashReporter::metric(const QString &name) const
{
    QMutexLocker lock(&state().mutex);
    return state().metrics.value(name);
}

// Returns the report's id, or an empty string if the reporter is stopped or the report could not
// be saved.
QString CrashReporter::capture(Event event, const ScopeConfigurator &configure)
{
    event.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    event.timestamp = QDateTime::currentDateTimeUtc();
    // Runs before the mutex is taken, so the configurator may itself add breadcrumbs or metrics;
    // under the non-recursive lock that would deadlock. It also runs when the reporter is stopped.
    if (configure) {
        Scope scope(&event);
        configure(scope);
    }

    QString folder;
    {
        // Copies the shared state under the lock and leaves the disk work until after it, so a
        // slow write does not hold up other threads.
        QMutexLocker lock(&state().mutex);
        folder = state().folder;
        event.breadcrumbs = QList<Breadcrumb>(state().breadcrumbs.begin(), state().breadcrumbs.end());
        // A "metrics" context set by the configurator takes precedence over the collected counts.
        if (!state().metrics.isEmpty() && !event.contexts.contains(QStringLiteral("metrics"))) {
            QMap<QString, QString> counts;
            for (auto it = state().metrics.cbegin(); it != state().metrics.cend(); ++it)
                counts.insert(it.key(), QString::number(it.value()));
            event.contexts.insert(QStringLiteral("metrics"), counts);
        }
    }
    if (folder.isEmpty())
        return {};

    if (!QDir().mkpath(folder))
        return {};
    // Applied on every capture, because mkpath also succeeds on an existing folder, whatever its
    // permissions.
    QFile::setPermissions(folder, kOwnerOnlyDir);

    // The id keeps two reports from the same millisecond apart.
    const QString name = event.timestamp.toString("yyyyMMdd'T'HHmmsszzz") + "-" + event.id + ".json";
    const QString path = folder + "/" + name;
    // Writes to a temporary file that commit() renames into place, so a failure before that leaves
    // no partial report.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // commit() alone would put an empty file in place when the bytes could not be flushed.
    const QByteArray bytes = QJsonDocument(toJson(event)).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return {};
    // The folder is owner-only already, so the moment before this is not an exposure.
    QFile::setPermissions(path, kOwnerOnlyFile);
    // Runs after the commit, so the new report counts towards the limit.
    prune(folder);
    return event.id;
}

std::optional<Event> CrashReporter::readReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    // Unreadable JSON, a top-level array and an empty object all end up here.
    if (o.isEmpty())
        return std::nullopt;
    Event event;
    event.id = o["id"].toString();
    event.timestamp = QDateTime::fromString(o["timestamp"].toString(), Qt::ISODateWithMs);
    // indexOf() gives -1 for an unknown or missing level; the max turns that into 0, the first
    // level.
    event.level = Level(std::max<qsizetype>(0, levelNames().indexOf(o["level"].toString())));
    // A missing key gives a null string, so toJson() would leave the message out again.
    event.message = o["message"].toString();
    if (o.contains("error")) {
        const QJsonObject e = o["error"].toObject();
        event.error = ReportedError{e["domain"].toString(), qint64(e["code"].toDouble()),
                                    e["userInfo"].toObject().toVariantMap()};
    }
    const QJsonObject contexts = o["contexts"].toObject();
    for (auto it = contexts.begin(); it != contexts.end(); ++it) {
        QMap<QString, QString> values;
        const QJsonObject v = it.value().toObject();
        for (auto k = v.begin(); k != v.end(); ++k)
            values[k.key()] = k.value().toString();
        event.contexts[it.key()] = values;
    }
    for (const QJsonValue &f : o["fingerprint"].toArray())
        event.fingerprint.append(f.toString());
    for (const QJsonValue &b : o["breadcrumbs"].toArray()) {
        const QJsonObject c = b.toObject();
        event.breadcrumbs.append({QDateTime::fromString(c["timestamp"].toString(), Qt::ISODateWithMs),
                                  c["category"].toString(), c["message"].toString()});
    }
    return event;
}

} // namespace sonavra::crash
