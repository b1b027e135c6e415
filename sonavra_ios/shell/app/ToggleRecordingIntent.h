#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace sonavra {

class AppController;
class LiveActivityManager;

class IntentError : public Error
{
public:
    enum class Kind { liveActivitiesDisabled, unknownMode };

    explicit IntentError(Kind kind = Kind::liveActivitiesDisabled, QString modeName = {})
        : m_kind(kind), m_modeName(std::move(modeName))
    {}
    Kind kind() const { return m_kind; }
    QString domain() const override { return QStringLiteral("IntentError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override
    {
        if (m_kind == Kind::unknownMode)
            return QStringLiteral("There is no mode named \"%1\"").arg(m_modeName);
        return QStringLiteral("Enable Live Activities in Settings > Apps > Sonavra > Live Activities");
    }
    bool operator==(const IntentError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
    QString m_modeName;
};

// Starts or stops dictation without the app's screens (the command line's
// `--intent toggle-recording`, the activity program's control, the user's own shortcuts).
struct ToggleRecordingIntent
{
    std::optional<QString> modeName;
    bool releaseMic = false;

    static QString title() { return QStringLiteral("Toggle Recording"); }

    // The empty text when a take was started, the finished text when one was stopped.
    // Throws IntentError when Live Activities are off, or the take's RecordingError.
    QCoro::Task<QString> perform(AppController &controller, LiveActivityManager &activities) const;
};

// The ready-made shortcut the app offers.
struct AppShortcut
{
    ToggleRecordingIntent intent;
    QStringList phrases;
    QString shortTitle;
    QString systemImageName;
};

namespace SonaVraShortcuts {
QList<AppShortcut> appShortcuts();
}

} // namespace sonavra
