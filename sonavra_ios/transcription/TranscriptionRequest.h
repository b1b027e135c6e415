#pragma once

#include "foundation/records/Mode.h"
#include "foundation/records/Recording.h"
#include "foundation/records/RecordingState.h"
#include "foundation/records/Settings.h"
#include "models/Model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace sonavra {

// What the pipeline is asked to do with one take or one stored recording.
struct TranscriptionRequest
{
    struct NewRecording
    {
        QString recordingDevice; // the input device's name
    };
    struct Existing
    {
        RecordingMetadata metadata; // the stored recording being re-processed
    };
    using Target = std::variant<NewRecording, Existing>;

    QString audioURL; // the take's audio file; its folder is the recording folder
    Mode mode;
    Model voiceModel;
    std::optional<Model> languageModel;
    QStringList vocabulary;
    QList<Replacement> replacements; // applied in list order
    bool allowsFullCompute = false;
    Target target = NewRecording{};
};

// The outcome: the recording to store, and the soft failure of the voice or language-model step.
struct TranscriptionResult
{
    Recording recording;
    std::optional<RecordingError> error;
};

} // namespace sonavra
