#pragma once

#include "ui/history/RecordingDisplay.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The recording detail screen's state and actions: the display flags and speaker turns of the
// shown recording, its files (only inside the recordings folder), the re-run with another
// mode, the issue report, the speaker names and the file manager.
class RecordingDetail : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonavra::RecordingValue recording READ recording WRITE setRecording NOTIFY recordingChanged)
    Q_PROPERTY(bool hasLLMResult READ hasLLMResult NOTIFY displayStateChanged)
    Q_PROPERTY(bool hasSegments READ hasSegments NOTIFY displayStateChanged)
    Q_PROPERTY(bool hasFailedLLM READ hasFailedLLM NOTIFY displayStateChanged)
    Q_PROPERTY(QStringList availableDisplayModes READ availableDisplayModes NOTIFY displayStateChanged)
    // {speaker, text, start, end, label, paletteIndex} per turn.
    Q_PROPERTY(QVariantList speakerTurns READ speakerTurns NOTIFY displayStateChanged)
    Q_PROPERTY(QString audioPath READ audioPath NOTIFY recordingChanged)
    Q_PROPERTY(bool isReprocessing READ isReprocessing NOTIFY isReprocessingChanged)
    Q_PROPERTY(bool isUploadingReport READ isUploadingReport NOTIFY isUploadingReportChanged)
    // Where reports go; empty: the maker's service.
    Q_PROPERTY(QString reportEndpoint MEMBER m_reportEndpoint)

public:
    explicit RecordingDetail(QObject *parent = nullptr);
    ~RecordingDetail() override;

    RecordingValue recording() const { return m_recording; }
    void setRecording(const RecordingValue &recording);
    bool hasLLMResult() const { return m_display.hasLLMResult; }
    bool hasSegments() const { return m_display.hasSegments; }
    bool hasFailedLLM() const { return m_display.hasFailedLLM; }
    QStringList availableDisplayModes() const { return m_display.availableDisplayModes; }
    QVariantList speakerTurns() const;
    QString audioPath() const;
    bool isReprocessing() const { return m_isReprocessing; }
    bool isUploadingReport() const { return m_isUploadingReport; }

    Q_INVOKABLE QString displayedText(const QString &displayMode) const;
    Q_INVOKABLE QString speakerDisplayName(qint64 number) const;
    // The stored name, or the empty string.
    Q_INVOKABLE QString speakerName(qint64 number) const;
    Q_INVOKABLE QString segmentedShareText() const;
    // Runs the recording again with the mode; a run already under way refuses a second one.
    Q_INVOKABLE void reprocess(const QString &modeKey);
    // Packs the recording folder with the description and sends it.
    Q_INVOKABLE void reportIssue(const QString &description);
    Q_INVOKABLE void saveSpeakerName(qint64 number, const QString &name);
    // Opens the recording's folder in the file manager; false when there is none to open.
    Q_INVOKABLE bool showAudioInFileManager() const;

signals:
    void recordingChanged();
    void displayStateChanged();
    void isReprocessingChanged();
    void isUploadingReportChanged();
    // A re-run ended well; the display mode to show, chosen from the refreshed recording.
    void reprocessed(const QString &displayMode);
    void networkUnavailable();
    void reportUploaded();
    void reportFailed(const QString &message);

private:
    QString recordingsDir() const;
    void setReprocessing(bool value);
    void setUploadingReport(bool value);

    RecordingValue m_recording;
    RecordingDisplayState m_display;
    bool m_isReprocessing = false;
    bool m_isUploadingReport = false;
    QString m_reportEndpoint;
};

} // namespace sonavra
