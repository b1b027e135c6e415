/*
 * Quietens other programs for a while, by pausing their players or turning their streams down, and
 * puts them back afterwards. begin() records what it changed, and end() undoes just that. Lowered
 * volumes are also written to a journal file, from which recoverInterrupted() can restore them
 * after a run that never reached end(). A mutex guards the active state and the records, and stays
 * held during the calls to players and streams.
 */
#include "platform/media/OtherAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <unistd.h>

namespace sonavra::media {

// Both volumes are needed to undo the change: restore() compares the present volume with the
// second before it sets the first.
struct OtherAudio::Lowered
{
    PlaybackStream stream;      // as it was before, with its own volume
    QList<std::uint32_t> setTo; // what we turned it down to
};

namespace {

// Widened to 64 bits because a JSON number has no unsigned 32-bit form and the top half of the
// range would not fit an int.
QJsonArray toJson(const QList<std::uint32_t> &volume)
{
    QJsonArray array;
    for (std::uint32_t value : volume)
        array << qint64(value);
    return array;
}

// One bad channel rejects the whole list, since a volume with a channel missing would not fit its
// stream: [65536, 32768] is accepted, [65536, 0.5] and [] are not.
std::optional<QList<std::uint32_t>> volumeFromJson(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().isEmpty())
        return std::nullopt;
    QList<std::uint32_t> volume;
    for (const QJsonValue &channel : value.toArray()) {
        const qint64 v = channel.toInteger(-1);
        if (!channel.isDouble() || v < 0 || v > 0xFFFFFFFFLL)
            return std::nullopt;
        volume << std::uint32_t(v);
    }
    return volume;
}

} // namespace

OtherAudio::OtherAudio(std::shared_ptr<const MediaPlayers> players, std::shared_ptr<const PulseStreams> streams,
                       Options options)
    : m_players(std::move(players)), m_streams(std::move(streams)), m_options(std::move(options))
{
    // A negative id stands for this process, whose own streams are left out when others are
    // lowered.
    if (m_options.ownProcessId < 0)
        m_options.ownProcessId = qint64(::getpid());
}

// Restores nothing by itself; the owner calls end() first.
OtherAudio::~OtherAudio() = default;

void OtherAudio::begin(OtherAudioTreatment treatment)
{
    {
        // Repeating the running treatment must do nothing: lowering again would record the lowered
        // volumes as the original ones. The lock is released after this check because end() takes
        // it too.
        std::lock_guard lock(m_mutex);
        if (m_active && m_treatment == treatment)
            return;
    }
    // Undoes a different treatment first, so the volumes read below are the programs' own.
    end();
    std::lock_guard lock(m_mutex);
    m_active = true;
    m_treatment = treatment;
    switch (treatment) {
    case OtherAudioTreatment::keepPlaying:
        break;
    case OtherAudioTreatment::pause:
        if (m_players)
            m_paused = m_players->pausePlaying();
        break;
    case OtherAudioTreatment::lower: {
        if (!m_streams)
            break;
        QList<Lowered> lowered;
        // A failed listing counts as no streams. Streams without a volume are skipped, as there is
        // nothing to scale or give back.
        for (const PlaybackStream &stream : m_streams->list().value_or(QList<PlaybackStream>{}))
            if (stream.processId != m_options.ownProcessId && !stream.volume.isEmpty())
                lowered << Lowered{stream, PulseStreams::lowered(stream.volume, m_options.loweredBy)};
        // Remembered before anything changes, so that a crash in between loses nothing.
        writeJournal(lowered);
        QList<Lowered> applied;
        for (const Lowered &entry : lowered)
            if (m_streams->setVolume(entry.stream.index, entry.setTo))
                applied << entry;
        // Drops streams that refused the change. If three were planned and two changed, the
        // journal is rewritten with two; if none changed, it is removed.
        if (applied.size() != lowered.size())
            writeJournal(applied);
        m_lowered = std::make_unique<QList<Lowered>>(applied);
        break;
    }
    }
}

void OtherAudio::end()
{
    std::lock_guard lock(m_mutex);
    if (!m_active)
        return;
    m_active = false;
    if (m_lowered) {
        restore(*m_lowered);
        m_lowered.reset();
        // Removed only after the volumes are back, so a crash during the restore still leaves the
        // journal to recover from.
        removeJournal();
    }
    if (!m_paused.isEmpty() && m_players)
        m_players->resume(m_paused);
    m_paused.clear();
}

// Meant for startup, before begin(): it would take the journal of a running treatment for a
// leftover, undo the lowering and delete the file.
void OtherAudio::recoverInterrupted()
{
    std::lock_guard lock(m_mutex);
    const QList<Lowered> left = readJournal();
    if (!left.isEmpty())
        restore(left);
    removeJournal();
}

// Takes no lock, as it reads only members that stay unchanged after the constructor.
bool OtherAudio::otherAudioPlaying() const
{
    return m_streams && m_streams->otherAudioPlaying(m_options.ownProcessId);
}

QStringList OtherAudio::pausedPlayers() const
{
    std::lock_guard lock(m_mutex);
    return m_paused;
}

// Compares against one fresh listing, and streams that have ended simply find no match. A stream
// lowered from 65536 to 20000 goes back to 65536 if it still reads 20000, but is left alone at
// 30000. Callers hold the mutex.
void OtherAudio::restore(const QList<Lowered> &lowered) const
{
    if (!m_streams || lowered.isEmpty())
        return;
    const auto now = m_streams->list();
    if (!now)
        return;
    for (const Lowered &entry : lowered) {
        for (const PlaybackStream &stream : *now) {
            // The same stream of the same program, still at the volume we gave it: a stream
            // the user has turned up or down since is theirs again.
            if (stream.index == entry.stream.index && stream.processId == entry.stream.processId
                && stream.volume == entry.setTo)
                m_streams->setVolume(stream.index, entry.stream.volume);
        }
    }
}

void OtherAudio::writeJournal(const QList<Lowered> &lowered) const
{
    if (m_options.journalPath.isEmpty())
        return;
    // No entries means no file, so a journal on disk names at least one stream.
    if (lowered.isEmpty()) {
        removeJournal();
        return;
    }
    QJsonArray streams;
    for (const Lowered &entry : lowered) {
        streams << QJsonObject{{QStringLiteral("index"), qint64(entry.stream.index)},
                               {QStringLiteral("processId"), entry.stream.processId},
                               {QStringLiteral("application"), entry.stream.application},
                               {QStringLiteral("volume"), toJson(entry.stream.volume)},
                               {QStringLiteral("loweredTo"), toJson(entry.setTo)}};
    }
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(m_options.journalPath).absolutePath());
    // Writes to a temporary file that replaces the journal on commit(); if writing fails, the
    // previous journal stays as it was.
    QSaveFile file(m_options.journalPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // commit() alone would put an empty journal in place when the bytes could not be flushed.
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("loweredStreams"), streams}}).toJson();
    if (file.write(bytes) == bytes.size() && file.flush())
        file.commit();
}

QList<OtherAudio::Lowered> OtherAudio::readJournal() const
{
    QList<Lowered> lowered;
    if (m_options.journalPath.isEmpty())
        return lowered;
    QFile file(m_options.journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return lowered;
    // Broken JSON or a missing key falls through these steps as an empty array, so the result is
    // an empty list.
    const QJsonValue streams = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("loweredStreams"));
    for (const QJsonValue &value : streams.toArray()) {
        const QJsonObject object = value.toObject();
        const qint64 index = object.value(QStringLiteral("index")).toInteger(-1);
        const auto volume = volumeFromJson(object.value(QStringLiteral("volume")));
        const auto setTo = volumeFromJson(object.value(QStringLiteral("loweredTo")));
        // The index must fit 32 bits, or the cast below would turn it into that of another stream.
        if (index < 0 || index > 0xFFFFFFFFLL || !volume || !setTo)
            continue; // a damaged entry is dropped; the others are still restored
        Lowered entry;
        entry.stream.index = std::uint32_t(index);
        entry.stream.processId = object.value(QStringLiteral("processId")).toInteger(-1);
        entry.stream.application = object.value(QStringLiteral("application")).toString();
        entry.stream.volume = *volume;
        entry.setTo = *setTo;
        lowered << entry;
    }
    return lowered;
}

void OtherAudio::removeJournal() const
{
    if (!m_options.journalPath.isEmpty())
        QFile::remove(m_options.journalPath);
}

// An empty folder leaves the journal path empty, which turns reading, writing and removing the
// journal into no-ops; lowering still works, but cannot be recovered after a crash.
std::shared_ptr<OtherAudio> makeDesktopOtherAudio(const QString &folder)
{
    OtherAudio::Options options;
    if (!folder.isEmpty())
        options.journalPath = folder + QStringLiteral("/loweredAudio.json");
    return std::make_shared<OtherAudio>(std::make_shared<MediaPlayers>(), std::make_shared<PulseStreams>(), options);
}

} // namespace sonavra::media
