/*
 * Backs the detail view of one recording: it keeps the recording with the display state derived
 * from its metadata, and runs re-processing and report uploads. Changes to the recording pass
 * through setRecording(), which keeps the two in step and signals the view. The two long jobs run
 * as detached coroutines, each guarded by a busy flag that is raised before the start and lowered
 * before the outcome is signalled. The coroutines hold the object only through a QPointer, so it
 * may be destroyed while they wait.
 */
#include "ui/history/RecordingDetail.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/async/Detach.h"
#include "foundation/records/RecordingState.h"
#include "ui/state/StateAccess.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

namespace sonavra {

namespace {

// Returns a copy, so the result does not depend on the list of modes staying alive. The first mode
// with the key wins, and an unknown key gives nullopt.
std::optional<Mode> findMode(const QString &key)
{
    for (const Mode &mode : StateAccess::modes()) {
        if (mode.key == key)
            return mode;
    }
    return std::nullopt;
}

} // namespace

RecordingDetail::RecordingDetail(QObject *parent) : QObject(parent) {}

RecordingDetail::~RecordingDetail() = default;

void RecordingDetail::setRecording(const RecordingValue &recording)
{
    if (recording == m_recording)
        return;
    // Has to be worked out before the assignment, after which both sides would be equal. If only
    // the folder differs, the display state is kept and displayStateChanged is not sent.
    const bool metadataChanged = !(recording.value.metadata == m_recording.value.metadata);
    m_recording = recording;
    if (metadataChanged)
        m_display = RecordingDisplayState::of(m_recording.value.metadata);
    // Both members are up to date before the first signal, so a slot never sees the new recording
    // with the old display state.
    emit recordingChanged();
    if (metadataChanged)
        emit displayStateChanged();
}

QVariantList RecordingDetail::speakerTurns() const
{
    QVariantList turns;
    // The list is built anew on each call, with labels taken from the current metadata, so a
    // renamed speaker shows up on the next read.
    for (const SpeakerTurn &turn : m_display.speakerTurns) {
        turns.append(
            QVariantMap{{QStringLiteral("speaker"), turn.speaker},
                        {QStringLiteral("text"), turn.text},
                        {QStringLiteral("start"), turn.start},
                        {QStringLiteral("end"), turn.end},
                        {QStringLiteral("label"), speakerDisplayName(turn.speaker)},
                        {QStringLiteral("paletteIndex"), RecordingDisplay::speakerPaletteIndex(turn.speaker)}});
    }
    return turns;
}

QString RecordingDetail::recordingsDir() const
{
    return StateAccess::recordingsPath();
}

QString RecordingDetail::audioPath() const
{
    return RecordingDisplay::audioFilePath(recordingsDir(), m_recording.value.metadata);
}

QString RecordingDetail::displayedText(const QString &displayMode) const
{
    return RecordingDisplay::displayedText(m_recording.value.metadata, displayMode);
}

QString RecordingDetail::speakerDisplayName(qint64 number) const
{
    return RecordingDisplay::speakerDisplayName(m_recording.value.metadata, number);
}

QString RecordingDetail::speakerName(qint64 number) const
{
    // A speaker without a name gives an empty string here, since QML has no use for std::optional.
    return RecordingDisplay::speakerName(m_recording.value.metadata, number).value_or(QString());
}

QString RecordingDetail::segmentedShareText() const
{
    // Hands over the turns already held for display, so the shared text is built from the same
    // turns as the view.
    return RecordingDisplay::segmentedShareText(m_recording.value.metadata, m_display.speakerTurns);
}

void RecordingDetail::setReprocessing(bool value)
{
    if (value == m_isReprocessing)
        return;
    m_isReprocessing = value;
    emit isReprocessingChanged();
}

void RecordingDetail::setUploadingReport(bool value)
{
    if (value == m_isUploadingReport)
        return;
    m_isUploadingReport = value;
    emit isUploadingReportChanged();
}

void RecordingDetail::reprocess(const QString &modeKey)
{
    // Two runs at once would race to write the same recording.
    if (m_isReprocessing)
        return;
    const std::optional<Mode> mode = findMode(modeKey);
    // A missing recorder or mode is only logged: the busy flag has not been raised yet and no
    // signal is sent.
    if (!StateAccess::canReprocess() || !mode) {
        Log::write(QStringLiteral("Re-processing failed: the recorder or the mode \"%1\" is missing").arg(modeKey));
        return;
    }
    setReprocessing(true);
    QPointer<RecordingDetail> self(this);
    // Everything arrives as a by-value parameter because parameters are copied into the
    // coroutine's frame. Captures would live in the lambda object, which is gone once reprocess()
    // returns, while the coroutine may still be waiting.
    auto run = [](QPointer<RecordingDetail> self, Recording recording, Mode mode) -> QCoro::Task<void> {
        std::optional<Recording> done;
        bool offline = false;
        try {
            done = co_await StateAccess::reprocess(std::move(recording), mode);
        } catch (const RecordingError &error) {
            // Being offline is reported to the view by a signal instead of the log; the other
            // failures caught here are logged and merely end the busy state.
            offline = error.kind() == RecordingError::networkUnavailable;
            if (!offline)
                Log::write(QStringLiteral("Re-processing failed"), error);
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("Re-processing failed"), error);
        }
        // The object may have been destroyed during the wait, so this check must come before any
        // use of it.
        if (!self)
            co_return;
        if (done) {
            // Also refreshes m_display, which the choice of display mode below reads.
            self->setRecording(RecordingValue(*done));
            // Chosen from the refreshed recording, so a run without a language-model text
            // does not open on an empty page.
            const QString displayMode = RecordingDisplay::displayModeAfterReprocess(self->m_display,
                                                                                    mode.languageModelEnabled);
            // Lowered before the signal, so a slot that starts another run is not turned away.
            self->setReprocessing(false);
            emit self->reprocessed(displayMode);
            co_return;
        }
        self->setReprocessing(false);
        if (offline)
            emit self->networkUnavailable();
    };
    detach(run(self, m_recording.value, *mode), QStringLiteral("re-processing a recording"));
}

void RecordingDetail::reportIssue(const QString &description)
{
    if (m_isUploadingReport)
        return;
    // Path, message and endpoint are fixed before the upload starts, so switching to another
    // recording meanwhile does not redirect it.
    const QString folder = RecordingDisplay::folderPath(recordingsDir(), m_recording.value.metadata);
    setUploadingReport(true);
    // Only a truly empty description is replaced; one made of spaces is sent as it is.
    const QString message = description.isEmpty() ? QStringLiteral("No description provided") : description;
    auto run = [](QPointer<RecordingDetail> self, QString folder, QString message,
                  QString endpoint) -> QCoro::Task<void> {
        QString failure;
        try {
            co_await StateAccess::uploadReport(folder, message, endpoint);
        } catch (const Error &error) {
            Log::write(QStringLiteral("Failed to upload report"), error);
            failure = error.localizedDescription();
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("Failed to upload report"), error);
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        self->setUploadingReport(false);
        if (failure.isEmpty())
            emit self->reportUploaded();
        else
            emit self->reportFailed(QCoreApplication::translate("RecordingView", "Failed to upload report: ")
                                    + failure);
    };
    detach(run(QPointer<RecordingDetail>(this), folder, message, m_reportEndpoint),
           QStringLiteral("uploading a report"));
}

void RecordingDetail::saveSpeakerName(qint64 number, const QString &name)
{
    // The view takes over the metadata that the rename returns, with the folder unchanged. If
    // nothing comes back, the recording stays as it was and no signal is sent.
    if (const std::optional<RecordingMetadata> stored = StateAccess::renameSpeaker(m_recording.value.metadata, number,
                                                                                   name))
        setRecording(RecordingValue(Recording{m_recording.value.folderURL, *stored}));
}

bool RecordingDetail::showAudioInFileManager() const
{
    const QString folder = RecordingDisplay::folderPath(recordingsDir(), m_recording.value.metadata);
    // Opens the recording's folder, not the audio file itself. An empty path gives false without
    // asking the desktop.
    return !folder.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace sonavra
