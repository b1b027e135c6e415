#pragma once

#include "foundation/records/Organization.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

// `OrganizationPolicy`: the policy of the user's organization in force (none outside any
// organization), as the mode list, the model library and the configuration screen read it.
class OrganizationPolicyState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OrganizationPolicy)
    QML_SINGLETON
    Q_PROPERTY(bool inForce READ inForce NOTIFY changed)
    Q_PROPERTY(QString organizationName READ organizationName NOTIFY changed)
    Q_PROPERTY(QString organizationID READ organizationID NOTIFY changed)
    Q_PROPERTY(bool cloudModelsEnabled READ cloudModelsEnabled NOTIFY changed)
    Q_PROPERTY(bool syncStatsEnabled READ syncStatsEnabled NOTIFY changed)
    Q_PROPERTY(bool speakerSeparationEnabled READ speakerSeparationEnabled NOTIFY changed)
    Q_PROPERTY(qreal recordingRetentionDuration READ recordingRetentionDuration NOTIFY changed) // s, 0: none

public:
    using Reader = std::function<std::optional<OrganizationVaultData>()>;
    explicit OrganizationPolicyState(Reader reader, QObject *parent = nullptr);
    static OrganizationPolicyState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    bool inForce() const { return m_policy.has_value(); }
    QString organizationName() const;
    QString organizationID() const;
    bool cloudModelsEnabled() const;
    bool syncStatsEnabled() const;
    bool speakerSeparationEnabled() const;
    qreal recordingRetentionDuration() const;

    // Reads the stored policy again (after the organization's settings were fetched); the
    // properties change once the read has answered.
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    void reread();

    Reader m_reader;
    std::function<void()> m_refresh;
    std::optional<OrganizationVaultData> m_policy;
};

} // namespace sonavra
