/*
 * Holds startup notices in a queue whose first entry is the one on show. tell() appends and
 * dismissCurrent() removes the first, storing its key so that tell() ignores it from then on.
 */
#include "shell/app/StartupNotices.h"

namespace sonavra {

namespace {
const QString kDismissed = QStringLiteral("dismissedStartupNotices");
} // namespace

StartupNotices::StartupNotices(QSettings *store, QObject *parent) : QObject(parent), m_store(store) {}

QStringList StartupNotices::dismissedKeys() const
{
    return m_store ? m_store->value(kDismissed).toStringList() : QStringList();
}

void StartupNotices::tell(const QString &key, const QString &text)
{
    if (text.isEmpty() || dismissedKeys().contains(key))
        return;
    for (const Notice &notice : std::as_const(m_pending))
        if (notice.key == key)
            return;
    m_pending.append({key, text});
    // A notice added behind another leaves the shown one unchanged, so no signal is due.
    if (m_pending.size() == 1)
        emit currentChanged();
}

void StartupNotices::dismissCurrent()
{
    if (m_pending.isEmpty())
        return;
    const Notice done = m_pending.takeFirst();
    if (m_store) {
        QStringList keys = dismissedKeys();
        // Taking the key out before appending keeps it unique and makes it the newest; with 65
        // keys the oldest is dropped.
        keys.removeAll(done.key);
        keys.append(done.key);
        while (keys.size() > kRemembered)
            keys.removeFirst();
        m_store->setValue(kDismissed, keys);
        m_store->sync(); // a full disk only means the notice comes again next start
    }
    emit currentChanged();
}

} // namespace sonavra
