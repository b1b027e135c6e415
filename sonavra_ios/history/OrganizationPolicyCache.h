#pragma once

#include "foundation/records/Organization.h"

#include <QObject>

#include <functional>
#include <optional>

namespace sonavra {

// The organisation's policy as last read from the keyring, for the window's thread. The keyring
// may be slow to answer or not answer at all, so it is only ever read on a worker: callers get
// what is known now and hear `changed` when a read brings something else. Main thread only.
class OrganizationPolicyCache : public QObject
{
    Q_OBJECT

public:
    // Runs on a worker; none when no policy is stored or it cannot be read.
    using Reader = std::function<std::optional<OrganizationVaultData>()>;
    explicit OrganizationPolicyCache(Reader reader, QObject *parent = nullptr);
    // Over the keyring's stored policy; the first read starts with the first call.
    static OrganizationPolicyCache &shared();

    // The policy in force as far as is known; none before the first read has answered.
    const std::optional<OrganizationVaultData> &current() const { return m_policy; }
    // Whether a read has answered yet (a failed read counts: it reads as no policy).
    bool isKnown() const { return m_known; }

    // Reads again on a worker. One read at a time: a request while one is under way makes one
    // more read once it has answered, so the newest stored policy always wins.
    void refresh();

signals:
    // The policy read differs from what was known before, or the first read has answered.
    void changed();

private:
    void startRead();

    Reader m_reader;
    std::optional<OrganizationVaultData> m_policy;
    bool m_known = false;
    bool m_reading = false;
    bool m_readAgain = false;
};

} // namespace sonavra
