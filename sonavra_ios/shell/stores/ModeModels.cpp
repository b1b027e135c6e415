// Setting a voice or language model on modes.
#include "shell/stores/ModeManager.h"

#include "foundation/records/Language.h"
#include "models/Model.h"

namespace sonavra {

// Takes the mode by value and returns the changed copy, so neither the list nor any file is
// touched here; applyModelToAllModes does the storing.
Mode ModeManager::applyingVoiceModel(const Model &model, Mode mode)
{
    mode.voiceModelID = model.id;
    QStringList codes;
    // An English model gets the single code "en" without a lookup, so a mode set to "de" moves to
    // "en" on such a model.
    if (model.language == QLatin1String("en")) {
        codes = {QStringLiteral("en")};
    } else {
        for (const Language &language : supportedLanguages(model.id))
            codes.append(language.id);
    }
    // A language the model lists is kept; otherwise the first listed one is taken, or "en" when
    // the list is empty.
    if (!codes.contains(mode.language))
        mode.language = codes.isEmpty() ? QStringLiteral("en") : codes.first();
    // These flags can only be switched off here, so going back to a capable model does not turn
    // them on again.
    mode.translateToEnglish = mode.translateToEnglish && model.translation;
    mode.realtimeOutput = mode.realtimeOutput && model.supportsRealtime;
    return mode;
}

Mode ModeManager::applyingLanguageModel(const Model &model, Mode mode)
{
    mode.languageModelID = model.id;
    // For the custom provider the id comes from the model's format instead of the provider.
    mode.languageModelProviderID = model.provider == providers::custom() ? model.format.id : model.provider.id;
    mode.languageModelAPIKey.clear();
    return mode;
}

void ModeManager::applyModelToAllModes(const Model &model)
{
    QList<Mode> next;
    for (const Mode &mode : std::as_const(m_modes))
        next.append(model.type == ModelType::voice ? applyingVoiceModel(model, mode)
                                                   : applyingLanguageModel(model, mode));
    // Captures the model by value because a load may run this edit after the caller's reference
    // has gone.
    noteEdit([model](QList<Mode> &list) {
        for (Mode &mode : list)
            mode = model.type == ModelType::voice ? applyingVoiceModel(model, mode)
                                                  : applyingLanguageModel(model, mode);
    });
    assignModes(next);
    // The active mode is held as its own copy, so it is refreshed from the list entry with the
    // same key.
    for (const Mode &mode : std::as_const(m_modes)) {
        if (mode.key == m_activeMode.key) {
            assignActiveMode(mode);
            break;
        }
    }
    saveAllNow(m_modes);
}

} // namespace sonavra
