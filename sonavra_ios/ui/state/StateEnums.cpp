/*
 * Converts the controller's optional return state to its QML value at run time; the rest is
 * checked while compiling. Each check pairs one QML enumerator with the record enumerator it
 * mirrors, so a case moved on one side only stops the build. The pairs are written out by hand, so
 * a case added to both enumerations is covered only once it has a line of its own here.
 */
#include "ui/state/StateEnums.h"

namespace sonavra {

// The QML side has one value more than the record side: None stands for an empty optional, which
// makes Manual 1 and Automatic 2. That is why this pair has a mapping of its own and no static
// check below.
ReturnStateEnum::Value ReturnStateEnum::from(const std::optional<AppController::ReturnState> &state)
{
    // Has to come first, because the next statement dereferences the optional, which is undefined
    // when it is empty.
    if (!state)
        return None;
    // Whatever is not manual reads as Automatic, so a further return state would show as Automatic
    // until it gets a branch here.
    return *state == AppController::ReturnState::manual ? Manual : Automatic;
}

// The QML cases are numbered by position, Initializing 0 to Complete 6, so a case inserted in the
// middle shifts the ones after it.
static_assert(sameCase(RecordingStateEnum::Initializing, RecordingState::initializing));
static_assert(sameCase(RecordingStateEnum::Ready, RecordingState::ready));
static_assert(sameCase(RecordingStateEnum::Recording, RecordingState::recording));
static_assert(sameCase(RecordingStateEnum::Paused, RecordingState::paused));
static_assert(sameCase(RecordingStateEnum::Processing, RecordingState::processing));
static_assert(sameCase(RecordingStateEnum::Printing, RecordingState::printing));
static_assert(sameCase(RecordingStateEnum::Complete, RecordingState::complete));

// RecordingErrorEnum::from casts the record's code() straight to Value, so the numbers themselves
// matter here: 1 to 5, then 7 and 8. None is 0 and has no partner, since it stands for an empty
// optional.
static_assert(sameCase(RecordingErrorEnum::ModelNotFound, RecordingError::modelNotFound));
static_assert(sameCase(RecordingErrorEnum::NetworkUnavailable, RecordingError::networkUnavailable));
static_assert(sameCase(RecordingErrorEnum::TranscriptionFailed, RecordingError::transcriptionFailed));
static_assert(sameCase(RecordingErrorEnum::LlmProcessingFailed, RecordingError::llmProcessingFailed));
static_assert(sameCase(RecordingErrorEnum::NoVoiceDetected, RecordingError::noVoiceDetected));
static_assert(sameCase(RecordingErrorEnum::RecordingFailed, RecordingError::recordingFailed));
static_assert(sameCase(RecordingErrorEnum::CloudModelsDisabled, RecordingError::cloudModelsDisabled));

// Week and Month occur in both statistics enumerations with different numbers: Week is 0 as a
// range but 1 as a bucket unit, where Day comes first. A value of one must not be passed as the
// other.
static_assert(sameCase(StatsRangeEnum::Week, StatsRange::week));
static_assert(sameCase(StatsRangeEnum::Month, StatsRange::month));
static_assert(sameCase(StatsRangeEnum::AllTime, StatsRange::allTime));
static_assert(sameCase(StatsBucketUnitEnum::Day, StatsBucketUnit::day));
static_assert(sameCase(StatsBucketUnitEnum::Week, StatsBucketUnit::week));
static_assert(sameCase(StatsBucketUnitEnum::Month, StatsBucketUnit::month));

static_assert(sameCase(ModelTypeEnum::Voice, ModelType::voice));
static_assert(sameCase(ModelTypeEnum::Language, ModelType::language));
static_assert(sameCase(ModelTypeEnum::Vad, ModelType::vad));
static_assert(sameCase(ModelTypeEnum::Segmentation, ModelType::segmentation));
static_assert(sameCase(ModelTypeEnum::Embedding, ModelType::embedding));
static_assert(sameCase(EngineTypeEnum::Cloud, EngineType::cloud));
static_assert(sameCase(EngineTypeEnum::Ggml, EngineType::ggml));
static_assert(sameCase(EngineTypeEnum::Sdk, EngineType::sdk));
static_assert(sameCase(EngineTypeEnum::Cohere, EngineType::cohere));

static_assert(sameCase(ModeTypeEnum::Voice, ModeType::voice));
static_assert(sameCase(ModeTypeEnum::Message, ModeType::message));
static_assert(sameCase(ModeTypeEnum::Email, ModeType::email));
static_assert(sameCase(ModeTypeEnum::Note, ModeType::note));
static_assert(sameCase(ModeTypeEnum::Meeting, ModeType::meeting));
static_assert(sameCase(ModeTypeEnum::Custom, ModeType::custom));
// The record's enumerator ends in an underscore because auto is a C++ keyword.
static_assert(sameCase(MediaPlaybackBehaviorEnum::Auto, MediaPlaybackBehavior::auto_));
static_assert(sameCase(MediaPlaybackBehaviorEnum::Mix, MediaPlaybackBehavior::mix));
static_assert(sameCase(MediaPlaybackBehaviorEnum::Lower, MediaPlaybackBehavior::lower));
static_assert(sameCase(MediaPlaybackBehaviorEnum::Pause, MediaPlaybackBehavior::pause));

static_assert(sameCase(ModelFormatEnum::OpenAI, ModelFormat::openai));
static_assert(sameCase(ModelFormatEnum::Anthropic, ModelFormat::anthropic));
static_assert(sameCase(ModelFormatEnum::Gemini, ModelFormat::gemini));
static_assert(sameCase(ModelFormatEnum::Grok, ModelFormat::grok));

static_assert(sameCase(VoiceModelStatusEnum::Ready, VoiceModelStatus::Kind::ready));
static_assert(sameCase(VoiceModelStatusEnum::NotDownloaded, VoiceModelStatus::Kind::notDownloaded));
static_assert(sameCase(VoiceModelStatusEnum::Downloaded, VoiceModelStatus::Kind::downloaded));
static_assert(sameCase(VoiceModelStatusEnum::Downloading, VoiceModelStatus::Kind::downloading));

static_assert(sameCase(RouteKindEnum::Settings, Route::Case::settings));
static_assert(sameCase(RouteKindEnum::KeyboardSettings, Route::Case::keyboardSettings));
static_assert(sameCase(RouteKindEnum::ConfigSettings, Route::Case::configSettings));
static_assert(sameCase(RouteKindEnum::Modes, Route::Case::modes));
static_assert(sameCase(RouteKindEnum::Mode, Route::Case::mode));
static_assert(sameCase(RouteKindEnum::ModeLanguage, Route::Case::modeLanguage));
static_assert(sameCase(RouteKindEnum::ModeLanguageModelCustom, Route::Case::modeLanguageModelCustom));
static_assert(sameCase(RouteKindEnum::ModePrompt, Route::Case::modePrompt));
static_assert(sameCase(RouteKindEnum::ModelLibrary, Route::Case::modelLibrary));
static_assert(sameCase(RouteKindEnum::Vocabulary, Route::Case::vocabulary));
static_assert(sameCase(RouteKindEnum::Stats, Route::Case::stats));
static_assert(sameCase(RouteKindEnum::ShortcutInstall, Route::Case::shortcutInstall));
static_assert(sameCase(RouteKindEnum::Recording, Route::Case::recording));

} // namespace sonavra
