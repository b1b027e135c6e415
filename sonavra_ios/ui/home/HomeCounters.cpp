/*
 * Keeps two tallies for QML in a QSettings store, with no cached copy in the object. An increment
 * reads the stored value, writes it plus one, syncs, and then emits its change signal, so a
 * listener already reads the new number.
 */
#include "ui/home/HomeCounters.h"

#include "ui/state/StateAccess.h"

namespace sonavra {

namespace {
const QString kHint = QStringLiteral("historyHintDismissCount");
const QString kCompleted = QStringLiteral("completedRecordingCount");
} // namespace

HomeCounters::HomeCounters(QSettings &store, QObject *parent) : QObject(parent), m_store(&store) {}

HomeCounters *HomeCounters::create(QQmlEngine *, QJSEngine *engine)
{
    QSettings *store = StateAccess::requireStandardDefaults(engine, "HomeCounters");
    return store ? new HomeCounters(*store) : nullptr;
}

int HomeCounters::historyHintDismissCount() const
{
    // The QPointer turns null once the settings object is destroyed; the count then reads 0, as
    // for a missing key.
    return m_store ? m_store->value(kHint, 0).toInt() : 0;
}

int HomeCounters::completedRecordingCount() const
{
    return m_store ? m_store->value(kCompleted, 0).toInt() : 0;
}

void HomeCounters::countHistoryRaise()
{
    if (!m_store)
        return;
    m_store->setValue(kHint, historyHintDismissCount() + 1);
    m_store->sync();
    emit historyHintDismissCountChanged();
}

int HomeCounters::countCompletedRecording()
{
    if (!m_store)
        return 0;
    const int count = completedRecordingCount() + 1;
    m_store->setValue(kCompleted, count);
    m_store->sync();
    emit completedRecordingCountChanged();
    return count;
}

} // namespace sonavra
