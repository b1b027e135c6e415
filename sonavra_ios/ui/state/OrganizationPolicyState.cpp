/*
 * Keeps the last organization policy obtained from a reader function and answers every property
 * from that copy. Both refresh() and the change callback end in reread(), which replaces the copy
 * and signals only when the policy differs.
 */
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
    const StateObjects &objects = StateRegistry::objects();
    auto *state = new OrganizationPolicyState(objects.organizationPolicy);
    // Set after construction because the constructor takes only the reader; it may be empty.
    state->m_refresh = objects.refreshOrganizationPolicy;
    // The screens show what is known now and follow the keyring's later answers.
    if (objects.onOrganizationPolicyChanged)
        objects.onOrganizationPolicyChanged(state, [state] { state->reread(); });
    return state;
}

QString OrganizationPolicyState::organizationName() const
{
    // Both the policy and its organization can be absent; either gives an empty string.
    return m_policy && m_policy->organization ? m_policy->organization->name : QString();
}

QString OrganizationPolicyState::organizationID() const
{
    return m_policy && m_policy->organization ? m_policy->organization->id : QString();
}

bool OrganizationPolicyState::cloudModelsEnabled() const
{
    // Without a policy nothing is restricted, so the default is true, whereas syncStatsEnabled()
    // defaults to false.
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
    // 0 covers both no policy and a policy without a limit.
    return m_policy ? m_policy->retentionLimit().value_or(0) : 0;
}

void OrganizationPolicyState::refresh()
{
    // Rereading at once picks up whatever is already available; a later answer arrives through the
    // callback set in create().
    if (m_refresh)
        m_refresh();
    reread();
}

void OrganizationPolicyState::reread()
{
    std::optional<OrganizationVaultData> policy = m_reader ? m_reader() : std::nullopt;
    // All properties share one changed signal, so an equal policy is dropped here to spare every
    // binding a new evaluation.
    if (policy == m_policy)
        return;
    m_policy = std::move(policy);
    emit changed();
}

} // namespace sonavra
