#pragma once

// The state and error enumerations as QML sees them: `RecordingState.Recording`,
// `RecordingError.NoVoiceDetected` … each mirrors its record's enumeration as QmlEnum.h shows;
// the static checks in StateEnums.cpp keep the two from drifting apart.

#include "foundation/qml/QmlEnum.h"
#include "foundation/records/Mode.h"
#include "foundation/records/RecordingState.h"
#include "shell/stores/Route.h"
#include "foundation/records/Stats.h"
#include "models/ModelManager.h"
#include "models/ModelTypes.h"
#include "shell/app/AppController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sonavra {

namespace RecordingStateEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(RecordingState)
enum Value { Initializing, Ready, Recording, Paused, Processing, Printing, Complete };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(RecordingState)
} // namespace RecordingStateEnum

// None when a take has no error; the other values are the error's codes.
namespace RecordingErrorEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(RecordingError)
enum Value {
    None = 0,
    ModelNotFound = 1,
    NetworkUnavailable = 2,
    TranscriptionFailed = 3,
    LlmProcessingFailed = 4,
    NoVoiceDetected = 5,
    RecordingFailed = 7,
    CloudModelsDisabled = 8,
};
Q_ENUM_NS(Value)
inline Value from(const std::optional<RecordingError> &error)
{
    return error ? Value(error->code()) : None;
}
} // namespace RecordingErrorEnum

// None while the app is not handing the user back to the keyboard's host app.
namespace ReturnStateEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ReturnState)
enum Value { None, Manual, Automatic };
Q_ENUM_NS(Value)
Value from(const std::optional<AppController::ReturnState> &state);
} // namespace ReturnStateEnum

namespace StatsRangeEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(StatsRange)
enum Value { Week, Month, AllTime };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(StatsRange)
} // namespace StatsRangeEnum

namespace StatsBucketUnitEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(StatsBucketUnit)
enum Value { Day, Week, Month };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(StatsBucketUnit)
} // namespace StatsBucketUnitEnum

namespace ModelTypeEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModelType)
enum Value { Voice, Language, Vad, Segmentation, Embedding };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(ModelType)
} // namespace ModelTypeEnum

namespace EngineTypeEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(EngineType)
enum Value { Cloud, Ggml, Sdk, Cohere };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(EngineType)
} // namespace EngineTypeEnum

namespace ModeTypeEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModeType)
enum Value { Voice, Message, Email, Note, Meeting, Custom };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(ModeType)
} // namespace ModeTypeEnum

namespace MediaPlaybackBehaviorEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(MediaPlaybackBehavior)
enum Value { Auto, Mix, Lower, Pause };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(MediaPlaybackBehavior)
} // namespace MediaPlaybackBehaviorEnum

// What a model row shows about the model's files.
// The request format of a custom language model.
namespace ModelFormatEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModelFormat)
enum Value { OpenAI, Anthropic, Gemini, Grok };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(ModelFormat)
} // namespace ModelFormatEnum

namespace VoiceModelStatusEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(VoiceModelStatus)
enum Value { Ready, NotDownloaded, Downloaded, Downloading };
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(VoiceModelStatus::Kind)
} // namespace VoiceModelStatusEnum

namespace RouteKindEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(RouteKind)
enum Value {
    Settings,
    KeyboardSettings,
    ConfigSettings,
    Modes,
    Mode,
    ModeLanguage,
    ModeLanguageModelCustom,
    ModePrompt,
    ModelLibrary,
    Vocabulary,
    Stats,
    ShortcutInstall,
    Recording,
};
Q_ENUM_NS(Value)
SONAVRA_QML_ENUM_CONVERSIONS(Route::Case)
} // namespace RouteKindEnum

} // namespace sonavra
