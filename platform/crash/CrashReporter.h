#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace sonavra::crash {

enum class Level { Debug, Info, Warning, Error, Fatal };

QString levelName(Level level);

// An error as the reporter sees it: a domain, a numeric code and free-form user information.
struct ReportedError
{
    QString domain;
    qint64 code = 0;
    QVariantMap userInfo;
};

struct Breadcrumb
{
    QDateTime timestamp; // UTC
    QString category;
    QString message;
};

// What one captured event carries; written as one JSON file.
struct Event
{
    QString id;          // UUID without braces
    QDateTime timestamp; // UTC
    Level level = Level::Error;
    QString message;                                // message events
    std::optional<ReportedError> error;             // error events
    QMap<QString, QMap<QString, QString>> contexts; // name -> string dictionary
    QStringList fingerprint;
    QList<Breadcrumb> breadcrumbs;
};

// The part of an event a caller may shape before it is captured.
class Scope
{
public:
    void setLevel(Level level) { m_event->level = level; }
    void setContext(const QString &name, const QMap<QString, QString> &values) { m_event->contexts[name] = values; }
    void setFingerprint(const QStringList &fingerprint) { m_event->fingerprint = fingerprint; }

private:
    friend class CrashReporter;
    explicit Scope(Event *event) : m_event(event) {}
    Event *m_event;
};

using ScopeConfigurator = std::function<void(Scope &)>;

// Process-wide error reporter. Until start() names a folder, events are counted but not written.
// Every report is a file "<timestamp>-<id>.json" (0600) in the folder (0700); older reports
// beyond kMaxReports are removed. Thread-safe.
class CrashReporter
{
public:
    static CrashReporter &shared();

    // Where the app keeps reports unless told otherwise: $XDG_DATA_HOME/sonavra/crash-reports.
    static QString defaultFolder();
    // The folder keeps this many reports, the newest.
    static constexpr int kMaxReports = 200;

    void start(const QString &folder);
    void stop();
    bool isStarted() const;
    QString folder() const;

    // Both return the event id, or an empty string when the event was not written.
    QString captureMessage(const QString &message, const ScopeConfigurator &configure = {});
    QString captureError(const ReportedError &error, const ScopeConfigurator &configure = {});

    // Keeps the last kMaxBreadcrumbs; they ride along with the next events.
    void addBreadcrumb(const QString &category, const QString &message);
    static constexpr int kMaxBreadcrumbs = 100;

    // Named usage counters ("mode.vantor_to_n3_update"); they ride along with the next events
    // as the "metrics" context.
    void incrementMetric(const QString &name, int by = 1);
    int metric(const QString &name) const;

    // Reads back one written report (tests, a report viewer).
    static std::optional<Event> readReport(const QString &path);

    CrashReporter(const CrashReporter &) = delete;
    CrashReporter &operator=(const CrashReporter &) = delete;

private:
    CrashReporter() = default;
    QString capture(Event event, const ScopeConfigurator &configure);
    struct State;
    State &state() const;
};

} // namespace sonavra::crash
