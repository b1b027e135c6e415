/*
 * Chooses the back-end kind for a voice model and gives each kind a text name. The engine settles
 * it for models that are not cloud models; for the rest the provider decides, then the format and
 * the legacy flag where the maker is the provider.
 */
#include "transcription/TranscriberKind.h"

#include "foundation/records/IntelligenceProvider.h"

namespace sonavra {

namespace {
// The whole record must match the built-in one, so sharing its id is not enough. An id that the
// lookup does not know matches nothing.
bool isBuiltIn(const IntelligenceProvider &provider, const QString &id)
{
    const std::optional<IntelligenceProvider> builtIn = IntelligenceProvider::lookup(id);
    return builtIn && *builtIn == provider;
}
} // namespace

TranscriberKind kindForHost(const Model &model)
{
    switch (model.engine) {
    case EngineType::sdk:
        return TranscriberKind::sdk;
    case EngineType::cohere:
        return TranscriberKind::cohere;
    case EngineType::ggml:
        return TranscriberKind::whisper;
    case EngineType::cloud:
        break;
    }
    // The maker serves the Deepgram models itself (keys come from its API); their format names
    // the service that actually transcribes them.
    const bool maker = isBuiltIn(model.provider, QStringLiteral("sonavra"));
    if (isBuiltIn(model.provider, QStringLiteral("deepgram"))
        || (maker && isBuiltIn(model.format, QStringLiteral("deepgram"))))
        return TranscriberKind::deepgram;
    if (isBuiltIn(model.provider, QStringLiteral("elevenlabs"))
        || (maker && isBuiltIn(model.format, QStringLiteral("elevenlabs"))))
        return TranscriberKind::elevenLabs;
    // This has to follow the two format checks. Placed earlier, it would claim the maker's
    // Deepgram and ElevenLabs models as well.
    if (maker)
        return model.legacy ? TranscriberKind::vantorLegacy : TranscriberKind::n3;
    // A cloud model whose provider matches no built-in checked above shares the kind of the ggml
    // engine.
    return TranscriberKind::whisper;
}

QString rawValue(TranscriberKind kind)
{
    switch (kind) {
    case TranscriberKind::deepgram:
        return QStringLiteral("deepgram");
    case TranscriberKind::elevenLabs:
        return QStringLiteral("elevenLabs");
    case TranscriberKind::vantorLegacy:
        return QStringLiteral("vantorLegacy");
    case TranscriberKind::n3:
        return QStringLiteral("n3");
    case TranscriberKind::sdk:
        return QStringLiteral("sdk");
    case TranscriberKind::cohere:
        return QStringLiteral("cohere");
    case TranscriberKind::whisper:
        return QStringLiteral("whisper");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

} // namespace sonavra
