/*
 * Works out the thread count for a local decode. The stored setting is parsed to a pinned count or
 * to none, a pinned count is capped to the usable processors, and without one the processor budget
 * decides. The overloads without arguments do the same on the app's standard defaults. A
 * process-wide set of values already reported keeps an unreadable setting from being logged at
 * every decode.
 */
#include "transcription/TranscriptionThreads.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "platform/speechsdk/ProcessorBudget.h"

#include <QMutex>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace sonavra {

namespace {

// Values are told apart by their text, so the number 0 and the string "0" are reported once
// between them. The mutex guards the shared set.
void logUnreadableOnce(const QVariant &stored)
{
    static QMutex mutex;
    static QSet<QString> logged;
    const QString shown = stored.toString();
    QMutexLocker lock(&mutex);
    if (logged.contains(shown))
        return;
    logged.insert(shown);
    Log::info(QStringLiteral("The transcription thread setting \"%1\" is neither \"auto\" nor a whole number from 1; "
                             "using \"auto\"")
                  .arg(shown));
}

} // namespace

std::optional<int> pinnedTranscriptionThreads(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    switch (stored.typeId()) {
    case QMetaType::QString: {
        const QString text = stored.toString();
        // The match is exact: "Auto" fails here and as a number, so it is logged before it is read
        // as automatic.
        if (text == QLatin1String(transcriptionThreadsAutomatic))
            return std::nullopt;
        bool ok = false;
        const int value = text.toInt(&ok);
        // "8" gives 8 and "5000" is held to 1024, while "0" and "2.5" fall through to the log.
        if (ok && value >= 1)
            return std::min(value, 1024);
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Limited while still 64 bits wide, so 5000000000 becomes 1024 instead of being cut down
        // to an unrelated int.
        if (stored.toLongLong() >= 1)
            return int(std::min<qlonglong>(stored.toLongLong(), 1024));
        break;
    case QMetaType::Double: {
        const double value = stored.toDouble();
        // Accepts 4.0 but not 4.5; the limit is applied before the conversion, which keeps the
        // value within int.
        if (value >= 1 && std::floor(value) == value)
            return int(std::min(value, 1024.0));
        break;
    }
    default:
        break;
    }
    logUnreadableOnce(stored);
    return std::nullopt;
}

std::optional<int> storedTranscriptionThreads(const QSettings &standardDefaults)
{
    const std::optional<int> pinned = pinnedTranscriptionThreads(
        standardDefaults.value(QLatin1String(transcriptionThreadsDefaultsKey)));
    if (!pinned)
        return std::nullopt;
    // Applied at each read, so the stored value stays as it is: 16 pinned with 6 usable processors
    // gives 6.
    return std::min(*pinned, speechsdk::ProcessorBudget::usableProcessors());
}

std::optional<int> storedTranscriptionThreads()
{
    return storedTranscriptionThreads(UserDefaults::standard());
}

int transcriptionThreads(const QSettings &standardDefaults)
{
    if (const std::optional<int> pinned = storedTranscriptionThreads(standardDefaults))
        return *pinned;
    // A new budget is made for each call, so no count is carried over from an earlier decode.
    return speechsdk::ProcessorBudget().threads();
}

int transcriptionThreads()
{
    return transcriptionThreads(UserDefaults::standard());
}

} // namespace sonavra
