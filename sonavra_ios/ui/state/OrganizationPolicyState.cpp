#include "ui/state/OrganizationPolicyState.h"

#include "ui/state/StateRegistry.h"

namespace sonavra {

OrganizationPolicyState::OrganizationPolicyState(Reader reader, QObject *parent)
    : QObject(parent), m_reader(std::move(reader))
{
    if (m_reader)
        m_policy = m_reader();
}

OrganizationPolicyState *OrganizationPolicyState::create(QQmlEngine *, QJSEngine *)
{
    // Without a reader no policy is in force.
    return new OrganizationPolicyState(StateRegistry::objects().organizationPolicy);
}

QString OrganizationPolicyState::organizationName() const
{
    return m_policy && m_policy->organization ? m_policy->organization->name : QString();
}

QString OrganizationPolicyState::organizationID() const
{
    return m_policy && m_policy->organization ? m_policy->organization->id : QString();
}

bool OrganizationPolicyState::cloudModelsEnabled() const
{
    return m_policy ? m_policy->cloudModelsEnabled : true;
}

bool OrganizationPolicyState::syncStatsEnabled() const
{
    return m_policy && m_policy->syncStatsEnabled;
}

bool OrganizationPolicyState::speakerSeparationEnabled() const
{
    return m_policy ? m_policy->speakerSeparationEnabled : true;
}

qreal OrganizationPolicyState::recordingRetentionDuration() const
{
    return m_policy ? m_policy->retentionLimit().value_or(0) : 0;
}

void OrganizationPolicyState::refresh()
{
    std::optional<OrganizationVaultData> policy = m_reader ? m_reader() : std::nullopt;
    if (policy == m_policy)
        return;
    m_policy = std::move(policy);
    emit changed();
}

} // namespace sonavra
