/*
 * Keeps the last read organisation policy in memory and renews it through a worker. refresh()
 * starts a read or, if one is running, only notes that another is wanted; the answer updates the
 * state, signals a difference and starts the noted read.
 */
#include "history/OrganizationPolicyCache.h"

#include "foundation/async/Detach.h"
#include "foundation/async/RunOn.h"
#include "history/OrganizationAccount.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace sonavra {

namespace {

// The parameters are taken by value because they must survive the wait. The cache may be gone by
// then, in which case done is not called.
QCoro::Task<void> readInto(QPointer<OrganizationPolicyCache> cache, OrganizationPolicyCache::Reader reader,
                           std::function<void(std::optional<OrganizationVaultData>)> done)
{
    auto read = [reader = std::move(reader)]() -> std::optional<OrganizationVaultData> {
        try {
            return reader ? reader() : std::nullopt;
        } catch (const std::exception &) {
            return std::nullopt; // an unreadable policy counts as none
        }
    };
    std::optional<OrganizationVaultData> policy = co_await runOn(QThreadPool::globalInstance(), std::move(read));
    if (cache)
        done(std::move(policy));
}

} // namespace

OrganizationPolicyCache::OrganizationPolicyCache(Reader reader, QObject *parent)
    : QObject(parent), m_reader(std::move(reader))
{}

OrganizationPolicyCache &OrganizationPolicyCache::shared()
{
    // The application object is the parent and destroys the cache with itself, so the reference
    // must not be used after that.
    static auto *cache = [] {
        auto *created = new OrganizationPolicyCache([] { return organizationPolicyFromVault(); },
                                                    QCoreApplication::instance());
        created->refresh();
        return created;
    }();
    return *cache;
}

void OrganizationPolicyCache::refresh()
{
    if (m_reading) {
        // A flag rather than a counter: three requests during one read cause one further read.
        m_readAgain = true;
        return;
    }
    startRead();
}

void OrganizationPolicyCache::startRead()
{
    m_reading = true;
    m_readAgain = false;
    QPointer<OrganizationPolicyCache> self(this);
    detach(readInto(self, m_reader,
                    [self](std::optional<OrganizationVaultData> policy) {
                        self->m_reading = false;
                        // The first answer counts as different even when it holds no policy, so
                        // listeners learn that the state is now known.
                        const bool differs = !self->m_known || policy != self->m_policy;
                        self->m_known = true;
                        self->m_policy = std::move(policy);
                        if (differs)
                            emit self->changed();
                        // A slot may have destroyed the cache, hence the second check of self. If
                        // a slot called refresh(), that read has already cleared m_readAgain, so
                        // no second one starts here.
                        if (self && self->m_readAgain)
                            self->startRead();
                    }),
           QStringLiteral("organisation policy read"));
}

} // namespace sonavra
