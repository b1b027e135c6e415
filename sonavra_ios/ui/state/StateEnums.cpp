#include "ui/state/StateEnums.h"

namespace sonavra {

ReturnStateEnum::Value ReturnStateEnum::from(const std::optional<AppController::ReturnState> &state)
{
    if (!state)
        return None;
    return *state == AppController::ReturnState::manual ? Manual : Automatic;
}

namespace {
template <typename A, typename B>
constexpr bool same(A a, B b)
{
    return int(a) == int(b);
}
} // namespace

static_assert(same(RecordingStateEnum::Initializing, RecordingState::initializing));
static_assert(same(RecordingStateEnum::Ready, RecordingState::ready));
static_assert(same(RecordingStateEnum::Recording, RecordingState::recording));
static_assert(same(RecordingStateEnum::Paused, RecordingState::paused));
static_assert(same(RecordingStateEnum::Processing, RecordingState::processing));
static_assert(same(RecordingStateEnum::Printing, RecordingState::printing));
static_assert(same(RecordingStateEnum::Complete, RecordingState::complete));

static_assert(same(RecordingErrorEnum::ModelNotFound, RecordingError::modelNotFound));
static_assert(same(RecordingErrorEnum::NetworkUnavailable, RecordingError::networkUnavailable));
static_assert(same(RecordingErrorEnum::TranscriptionFailed, RecordingError::transcriptionFailed));
static_assert(same(RecordingErrorEnum::LlmProcessingFailed, RecordingError::llmProcessingFailed));
static_assert(same(RecordingErrorEnum::NoVoiceDetected, RecordingError::noVoiceDetected));
static_assert(same(RecordingErrorEnum::RecordingFailed, RecordingError::recordingFailed));
static_assert(same(RecordingErrorEnum::CloudModelsDisabled, RecordingError::cloudModelsDisabled));

static_assert(same(StatsRangeEnum::Week, StatsRange::week));
static_assert(same(StatsRangeEnum::Month, StatsRange::month));
static_assert(same(StatsRangeEnum::AllTime, StatsRange::allTime));
static_assert(same(StatsBucketUnitEnum::Day, StatsBucketUnit::day));
static_assert(same(StatsBucketUnitEnum::Week, StatsBucketUnit::week));
static_assert(same(StatsBucketUnitEnum::Month, StatsBucketUnit::month));

static_assert(same(ModelTypeEnum::Voice, ModelType::voice));
static_assert(same(ModelTypeEnum::Language, ModelType::language));
static_assert(same(ModelTypeEnum::Vad, ModelType::vad));
static_assert(same(ModelTypeEnum::Segmentation, ModelType::segmentation));
static_assert(same(ModelTypeEnum::Embedding, ModelType::embedding));
static_assert(same(EngineTypeEnum::Cloud, EngineType::cloud));
static_assert(same(EngineTypeEnum::Ggml, EngineType::ggml));
static_assert(same(EngineTypeEnum::Sdk, EngineType::sdk));
static_assert(same(EngineTypeEnum::Cohere, EngineType::cohere));

static_assert(same(ModeTypeEnum::Voice, ModeType::voice));
static_assert(same(ModeTypeEnum::Message, ModeType::message));
static_assert(same(ModeTypeEnum::Email, ModeType::email));
static_assert(same(ModeTypeEnum::Note, ModeType::note));
static_assert(same(ModeTypeEnum::Meeting, ModeType::meeting));
static_assert(same(ModeTypeEnum::Custom, ModeType::custom));
static_assert(same(MediaPlaybackBehaviorEnum::Auto, MediaPlaybackBehavior::auto_));
static_assert(same(MediaPlaybackBehaviorEnum::Mix, MediaPlaybackBehavior::mix));
static_assert(same(MediaPlaybackBehaviorEnum::Lower, MediaPlaybackBehavior::lower));
static_assert(same(MediaPlaybackBehaviorEnum::Pause, MediaPlaybackBehavior::pause));

static_assert(same(ModelFormatEnum::OpenAI, ModelFormat::openai));
static_assert(same(ModelFormatEnum::Anthropic, ModelFormat::anthropic));
static_assert(same(ModelFormatEnum::Gemini, ModelFormat::gemini));
static_assert(same(ModelFormatEnum::Grok, ModelFormat::grok));

static_assert(same(VoiceModelStatusEnum::Ready, VoiceModelStatus::Kind::ready));
static_assert(same(VoiceModelStatusEnum::NotDownloaded, VoiceModelStatus::Kind::notDownloaded));
static_assert(same(VoiceModelStatusEnum::Downloaded, VoiceModelStatus::Kind::downloaded));
static_assert(same(VoiceModelStatusEnum::Downloading, VoiceModelStatus::Kind::downloading));

static_assert(same(RouteKindEnum::Settings, Route::Case::settings));
static_assert(same(RouteKindEnum::KeyboardSettings, Route::Case::keyboardSettings));
static_assert(same(RouteKindEnum::ConfigSettings, Route::Case::configSettings));
static_assert(same(RouteKindEnum::Modes, Route::Case::modes));
static_assert(same(RouteKindEnum::Mode, Route::Case::mode));
static_assert(same(RouteKindEnum::ModeLanguage, Route::Case::modeLanguage));
static_assert(same(RouteKindEnum::ModeLanguageModelCustom, Route::Case::modeLanguageModelCustom));
static_assert(same(RouteKindEnum::ModePrompt, Route::Case::modePrompt));
static_assert(same(RouteKindEnum::ModelLibrary, Route::Case::modelLibrary));
static_assert(same(RouteKindEnum::Vocabulary, Route::Case::vocabulary));
static_assert(same(RouteKindEnum::Stats, Route::Case::stats));
static_assert(same(RouteKindEnum::ShortcutInstall, Route::Case::shortcutInstall));
static_assert(same(RouteKindEnum::Recording, Route::Case::recording));

} // namespace sonavra
