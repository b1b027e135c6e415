#pragma once

#include "foundation/Disk.h"
#include "foundation/async/Clock.h"
#include "recording/audio/AudioError.h"
#include "recording/audio/Samples.h"

#include <QString>
#include <QThreadPool>

#include <QCoroTask>

#include <atomic>
#include <functional>
#include <optional>

namespace sonavra {

// Puts the audio of one take on disk: a folder of its own under the recordings folder with
// `output.wav` (32-bit float, 16 kHz mono) in it. Holds at most one open take. Its operations
// run one at a time on its own executor; callers await them.
class AudioRecordingWriter
{
public:
    enum class Failure { writeFailed };

    class FailureError : public AudioError
    {
    public:
        explicit FailureError(Failure failure);
        Failure failure() const { return m_failure; }

    private:
        Failure m_failure;
    };

    // What finish() hands over. When a write failed the file holds every buffer that was
    // written before and after the failure: the take is kept and the error reported beside it.
    struct FinishedTake
    {
        QString url;
        qint64 frames = 0;        // 16 kHz frames in the file
        bool writeFailed = false; // some buffers did not reach the file
    };

    // `clock`'s wall time, in seconds since 1970, names a new take's folder.
    explicit AudioRecordingWriter(QString recordingsURL = Disk::recordingsFolder(), Clock &clock = Clock::system());
    ~AudioRecordingWriter();
    AudioRecordingWriter(const AudioRecordingWriter &) = delete;
    AudioRecordingWriter &operator=(const AudioRecordingWriter &) = delete;

    QString recordingsURL() const { return m_recordingsURL; }

    // A new take folder and its open output.wav; returns the file's path. Throws
    // AudioFileWriteError when the folder or the file cannot be made (nothing is left behind).
    QCoro::Task<QString> open();
    // Appends samples to the open take; nothing without one or for an empty array. Never throws:
    // samples that did not all reach the file give the system's reason ("No space left on
    // device"), and the file keeps what did.
    QCoro::Task<std::optional<QString>> write(Samples samples);
    // Closes the take. None when nothing usable was written (the folder is removed). Throws
    // FailureError(writeFailed) only when writes failed and nothing at all reached the file.
    QCoro::Task<std::optional<FinishedTake>> finish();
    // Forgets the open file and removes the current take's folder, if any.
    QCoro::Task<void> discard();
    // Keeps the current folder on disk for good (the take has been saved).
    QCoro::Task<void> releaseFolder();
    // The current take's folder, if any.
    QCoro::Task<std::optional<QString>> folderURL();
    // Converts an audio file into a new take's output.wav; returns its path. Throws the
    // reader's errors, RecordingError(noVoiceDetected) for a file without samples, and
    // AudioFileWriteError.
    QCoro::Task<QString> importAudio(QString sourcePath);

    // The same operations, run directly on the caller's thread. For the executor and tests.
    QString openNow();
    std::optional<QString> writeNow(const Samples &samples);
    std::optional<FinishedTake> finishNow();
    void discardNow();
    void releaseFolderNow() { m_folderURL.reset(); }
    std::optional<QString> folderURLNow() const { return m_folderURL; }
    QString importAudioNow(const QString &sourcePath);

    // The program is quitting: an import under way ends at its next block and any later one at
    // its first (they throw CancelledError). Any thread.
    void cancelImports() { m_importsCancelled.store(true); }
    // Names that stored recordings hold even where their folder is missing; a new take never
    // takes one. Set before the first take.
    void setNameTaken(std::function<bool(const QString &name)> taken) { m_nameTaken = std::move(taken); }

    static constexpr const char *audioFileName = "output.wav";
    // In an imported take's folder until the recording is stored: the shared copy's file name.
    static constexpr const char *sourceMarkerName = ".shared_copy";

private:
    QString prepareTakeFolder();
    void closeFile();

    QString m_recordingsURL;
    Clock *m_clock;
    struct File;
    std::unique_ptr<File> m_file;
    std::optional<QString> m_folderURL;
    bool m_didFailWrite = false;
    std::function<bool(const QString &)> m_nameTaken;
    std::atomic<bool> m_importsCancelled{false};
    QThreadPool m_executor;
};

} // namespace sonavra
