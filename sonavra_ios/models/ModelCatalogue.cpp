// The built-in catalogue: the models the app knows without asking a server. Ids are stored in
// users' modes and must never change.
#include "models/Model.h"

namespace sonavra {

namespace {

using providers::builtIn;

// Appends the model's earlier name to its description, giving for example: Balanced speed and
// accuracy. Formerly "Sonavra Standard".
QString formerly(const char *text, const char *edition)
{
    return QString::fromUtf8(text) + QStringLiteral(" Formerly \"") + QString::fromUtf8(edition)
           + QStringLiteral("\".");
}

// The common start of every catalogue row. Fields not set here keep the defaults of the struct,
// and the format stays blank until the calling builder fills it in. The provider is the maker
// unless a builder replaces it, as cloudVoice() does.
Model base(const char *id, const char *name, const QString &description)
{
    Model m;
    m.id = QString::fromUtf8(id);
    m.name = QString::fromUtf8(name);
    m.description = description;
    m.provider = providers::maker();
    return m;
}

// Builds a language model that is reached through the maker's API. The provider stays the maker
// from base(), while the format names whose request format is spoken; completionURL() therefore
// joins the maker's host with the path given here.
Model cloudLanguage(const char *id, const char *name, int maxTokens, int speed, int accuracy, const char *format,
                    const char *completionPath, const char *description, bool legacy = false, bool deprecated = false)
{
    Model m = base(id, name, QString::fromUtf8(description));
    m.type = ModelType::language;
    m.engine = EngineType::cloud;
    m.language = QStringLiteral("all");
    m.maxTokens = maxTokens;
    m.speed = speed;
    m.accuracy = accuracy;
    m.size = QStringLiteral("0 kB");
    m.format = builtIn(QString::fromUtf8(format));
    // A null path leaves the field absent, and completionURL() then falls back to
    // "/v1/chat/completions".
    if (completionPath)
        m.completionPath = QString::fromUtf8(completionPath);
    m.legacy = legacy;
    m.deprecated = deprecated;
    return m;
}

QList<Model> buildLanguageModels()
{
    const char *chat = "/v1/chat/completions";
    const char *messages = "/anthropic/v1/messages";
    // These names make the two trailing flags readable in the rows: a lone L marks a model legacy,
    // while "false, D" marks it deprecated only. No row sets both.
    const bool L = true; // legacy
    const bool D = true; // deprecated
    // Look rows up by id and not by what the id seems to say: "sv-claude-instant-1.2" is the row
    // shown as "Haiku 3.5". Ids must also stay distinct within the list, since entry() returns the
    // first match.
    return {
        cloudLanguage("nl-1", "N3-Language", 4096, 10, 8, "sonavra", nullptr,
                      "Fastest cloud language model, built and hosted by Sonavra."),
        cloudLanguage("sv-gpt-5.1", "GPT-5.1", 8192, 7, 10, "openai", chat,
                      "Latest GPT-5.1 with enhanced capabilities and reasoning", L),
        cloudLanguage("sv-gpt-5", "GPT-5", 8192, 7, 9, "openai", chat,
                      "Latest GPT-5 with enhanced capabilities and reasoning", L),
        cloudLanguage("sv-gpt-5-mini", "GPT-5 mini", 32768, 8, 8, "openai", chat,
                      "Smaller GPT-5 variant balancing performance and speed", L),
        cloudLanguage("sv-gpt-5-nano", "GPT-5 nano", 32768, 9, 7, "openai", chat,
                      "Fastest GPT-5 model for super quick responses", L),
        cloudLanguage("sv-gpt-4.1", "GPT-4.1", 8192, 7, 9, "openai", chat,
                      "Latest GPT-4.1 with enhanced capabilities and reasoning", false, D),
        cloudLanguage("sv-gpt-4.1-mini", "GPT-4.1 mini", 32768, 8, 8, "openai", chat,
                      "Smaller GPT-4.1 variant balancing performance and speed", false, D),
        cloudLanguage("sv-gpt-4.1-nano", "GPT-4.1 nano", 32768, 9, 7, "openai", chat,
                      "Fastest GPT-4.1 model for quick responses", false, D),
        cloudLanguage("sv-gpt-4o", "GPT-4o", 8192, 8, 8, "openai", chat,
                      "OpenAI's GPT-4o with multimodal understanding capabilities", false, D),
        cloudLanguage("sv-gpt-4o-mini", "GPT-4o mini", 16384, 9, 7, "openai", chat,
                      "Cost-effective GPT-4o variant for everyday tasks", false, D),
        cloudLanguage("sv-gpt-3.5-turbo", "GPT-3.5 Turbo", 4096, 9, 6, "openai", chat,
                      "Legacy GPT-3.5 model for backward compatibility", false, D),
        cloudLanguage("sv-claude-4p5-sonnet", "Sonnet 4.5", 8192, 8, 10, "anthropic", messages,
                      "Most advanced Claude with superior reasoning and analysis", L),
        cloudLanguage("sv-claude-4p5-haiku", "Haiku 4.5", 16384, 9, 7, "anthropic", messages,
                      "Newest fastest model from Anthropic"),
        cloudLanguage("sv-claude-4-sonnet", "Sonnet 4", 8192, 8, 10, "anthropic", messages,
                      "Most advanced Claude with superior reasoning and analysis", L),
        cloudLanguage("sv-claude-3-7-sonnet", "Sonnet 3.7", 8192, 8, 9, "anthropic", messages,
                      "Enhanced Claude 3.7 with improved performance", false, D),
        cloudLanguage("sv-claude-3-5-sonnet", "Sonnet 3.5", 4096, 8, 9, "anthropic", messages,
                      "Powerful Claude model with excellent coding abilities", false, D),
        cloudLanguage("sv-claude-instant-1.2", "Haiku 3.5", 8192, 9, 6, "anthropic", messages,
                      "Fast and efficient Claude for quick responses", false, D),
        cloudLanguage("sv-groq-llama-3-8b", "Llama 3 8b", 8192, 10, 5, "groq", "/groq/v1/chat/completions",
                      "Ultra-fast Llama 3 powered by Groq's LPU technology", false, D),
    };
}

// Builds a model that is downloaded and run on the device. Its hostURL holds a complete download
// address rather than a host name, so completionURL() is not meant for these rows.
Model localVoice(const char *id, const char *name, EngineType engine, const char *language, bool translation, int speed,
                 int accuracy, const char *size, const char *downloadPath, const char *format,
                 const QString &description)
{
    Model m = base(id, name, description);
    m.type = ModelType::voice;
    m.engine = engine;
    m.language = QString::fromUtf8(language);
    m.translation = translation;
    m.speed = speed;
    m.accuracy = accuracy;
    m.size = QString::fromUtf8(size);
    // The path must begin with a slash because the base has none at its end. The fixed catalogue
    // base is used rather than the current one, as this URL is built once and rebasedDownloadURL()
    // moves it later by that prefix.
    m.hostURL = catalogueDownloadBase() + QString::fromUtf8(downloadPath);
    m.format = builtIn(QString::fromUtf8(format));
    return m;
}

// Rows built here share the sdk engine, speed 10, accuracy 8 and realtime support, and none of
// them translates.
Model parakeet(const char *id, const char *name, const char *language, const char *size, const char *path,
               const char *repo, const char *description)
{
    Model m = localVoice(id, name, EngineType::sdk, language, false, 10, 8, size, path, "nvidia",
                         QString::fromUtf8(description));
    m.supportsRealtime = true;
    // localURL() needs this folder name and returns nothing for an sdk model without it. Versions
    // 2 and 3 share "sdk-parakeet" and are separated by their ids, while the Japanese model has a
    // repository folder of its own.
    m.sdkRepo = QString::fromUtf8(repo);
    return m;
}

Model whisper(const char *id, const char *name, const char *language, bool translation, int speed, int accuracy,
              const char *size, const char *description, const char *edition, bool deprecated = false)
{
    // This must stay in step with Model::fileName(), which builds the same "ggml-" name for the
    // local file. The id "medium.en" gives "/ggml-medium.en.bin" here and "ggml-medium.en.bin"
    // there.
    const QString path = QStringLiteral("/ggml-") + QString::fromUtf8(id) + QStringLiteral(".bin");
    // The temporary byte array behind constData() lives until the end of this statement, which is
    // long enough because localVoice() copies the text into the URL. Don't keep that pointer in a
    // variable.
    Model m = localVoice(id, name, EngineType::ggml, language, translation, speed, accuracy, size,
                         path.toUtf8().constData(), "openai", formerly(description, edition));
    m.deprecated = deprecated;
    return m;
}

QList<Model> buildLocalVoiceModels()
{
    // Several rows share a name on purpose of display: displayName() adds the difference, so the
    // three "Whisper Medium" rows show as plain, "(English)" and "(Lite)". Sizes must keep the
    // form of number, blank and unit that sizeMB() parses; "1.6 GB" gives 1638.4.
    return {
        parakeet("nvidia_parakeet-v3_494MB", "Parakeet Multilanguage", "auto", "494 MB", "/sdk/parakeet-v3_494MB.zip",
                 "sdk-parakeet", "Nvidia's speech recognition model with support for 24 languages (Parakeet V3)"),
        parakeet("nvidia_parakeet-v2_476MB", "Parakeet", "en", "476 MB", "/sdk/parakeet-v2_476MB.zip", "sdk-parakeet",
                 "Extremely fast, high-accuracy English speech recognition model from Nvidia (Parakeet V2)"),
        parakeet("nvidia_parakeet-ja_483MB", "Parakeet Japanese", "ja", "483 MB", "/sdk/parakeet-ja_483MB.zip",
                 "sdk-parakeet-experimental", "Nvidia's Japanese-only Parakeet speech recognition model"),
        localVoice("cohere-transcribe-coreml", "Cohere Transcribe", EngineType::cohere, "all", false, 9, 9, "898 MB",
                   "/cohere-transcribe-coreml.zip", "cohere",
                   QStringLiteral("Cohere's 2B speech recognition model with support for 14 languages. 4-bit "
                                  "quantized.")),
        whisper("large-v3-turbo", "Whisper Large v3 Turbo", "all", false, 8, 8, "1.6 GB",
                "Best offline accuracy, optimized for speed.", "Sonavra Turbo"),
        whisper("large", "Whisper Large", "all", true, 5, 10, "3 GB",
                "Original Whisper Large, no longer supported on iOS.", "Sonavra Ultra", true),
        whisper("large-distil", "Whisper Large", "en", false, 7, 8, "1.5 GB",
                "Faster, smaller Whisper Large with similar accuracy.", "Sonavra Ultra Lite"),
        whisper("medium", "Whisper Medium", "all", true, 6, 8, "1.5 GB",
                "High multilingual accuracy, with slower transcription.", "Sonavra Pro"),
        whisper("medium.en", "Whisper Medium", "en", false, 6, 8, "1.5 GB",
                "High English accuracy, with slower transcription.", "Sonavra Pro English"),
        whisper("medium-distil", "Whisper Medium", "en", false, 7, 7, "800 MB",
                "Faster, smaller Whisper Medium with slightly lower accuracy.", "Sonavra Pro Lite"),
        whisper("small", "Whisper Small", "all", true, 8, 5, "500 MB", "Balanced speed and accuracy.",
                "Sonavra Standard"),
        whisper("small.en", "Whisper Small", "en", false, 8, 5, "500 MB", "Balanced speed and accuracy, English-only.",
                "Sonavra Standard English"),
        whisper("base", "Whisper Base", "all", true, 9, 3, "150 MB", "Fast, with better accuracy than Tiny.",
                "Sonavra Basic"),
        whisper("base.en", "Whisper Base", "en", false, 9, 3, "150 MB",
                "Fast and English-only, with better accuracy than Tiny.", "Sonavra Basic English"),
        whisper("tiny", "Whisper Tiny", "all", true, 10, 1, "75 MB", "Fastest Whisper model, with basic accuracy.",
                "Sonavra Mini"),
        whisper("tiny.en", "Whisper Tiny", "en", false, 10, 1, "75 MB",
                "Fastest English-only Whisper model, with basic accuracy.", "Sonavra Mini English"),
    };
}

// Builds a voice model that runs on a server. The three flags in a row are realtime, diarization
// and Opus support; swapping them still compiles, so check their order when adding a row.
Model cloudVoice(const char *id, const char *name, const char *language, bool translation, int speed, int accuracy,
                 const char *provider, const char *format, bool realtime, bool diarization, bool opus,
                 const QString &description)
{
    Model m = base(id, name, description);
    m.type = ModelType::voice;
    m.engine = EngineType::cloud;
    m.language = QString::fromUtf8(language);
    m.translation = translation;
    m.speed = speed;
    m.accuracy = accuracy;
    m.size = QStringLiteral("0 kB");
    // Replaces the maker set by base(). Provider and format may differ: the Deepgram rows are
    // served by the maker but keep "deepgram" as their format, while Scribe names "elevenlabs" for
    // both.
    m.provider = builtIn(QString::fromUtf8(provider));
    m.format = builtIn(QString::fromUtf8(format));
    m.supportsRealtime = realtime;
    m.supportsDiarization = diarization;
    m.supportsOpus = opus;
    return m;
}

QList<Model> buildCloudVoiceModels()
{
    // This row and the next are built as variables because each needs a field that cloudVoice()
    // has no parameter for. Those fields must be set before the list is returned, since the list
    // takes copies.
    Model n3 = cloudVoice("nv-1", "N3-Voice", "all", false, 10, 9, "sonavra", "sonavra", false, false, true,
                          QStringLiteral("Fastest cloud voice model, built and hosted by Sonavra."));
    // The id must match a row of buildLanguageModels(); "nl-1" is the one n3Language() returns.
    n3.bundledLanguageModelIDs = {QStringLiteral("nl-1")};
    Model vantor = cloudVoice("sv-vantor-cloud-v1-east", "Vantor Cloud Legacy", "all", true, 10, 10, "sonavra",
                              "sonavra", false, false, false,
                              formerly("Original cloud model, superseded by N3-Voice.", "Sonavra Cloud"));
    vantor.legacy = true;
    return {
        n3,
        vantor,
        cloudVoice("sv-elevenlabs-scribe", "Scribe", "all", false, 8, 10, "elevenlabs", "elevenlabs", true, true, true,
                   QStringLiteral("ElevenLabs cloud model with excellent accuracy and realtime streaming")),
        cloudVoice("sv-deepgram-nova-3", "Nova 3", "all", false, 7, 8, "sonavra", "deepgram", true, true, true,
                   QStringLiteral("Deepgram cloud model with superior accuracy")),
        cloudVoice("sv-deepgram-nova-2", "Nova 2", "all", false, 7, 7, "sonavra", "deepgram", true, true, true,
                   QStringLiteral("Fast cloud transcription with excellent multilingual support")),
        cloudVoice("sv-deepgram-nova-2-medical", "Nova Medical", "en", false, 10, 7, "sonavra", "deepgram", true, true,
                   true, QStringLiteral("Specialized model for medical terminology and healthcare contexts")),
    };
}

// Returns a reference into the list passed in, so that list must outlive the result; the callers
// pass the static catalogue lists, which last until the program ends. The comparison is exact, so
// "tiny" doesn't match "tiny.en".
const Model &entry(const QList<Model> &list, const char *id)
{
    for (const Model &m : list)
        if (m.id == QLatin1String(id))
            return m;
    // Reaching this point is undefined behaviour, not an error that can be caught. An id removed
    // or renamed in a list must therefore be changed in its accessor too.
    Q_UNREACHABLE();
}

} // namespace

// Function-local statics: built once on first use, safely from any thread.
const QList<Model> &Model::languageModels()
{
    static const QList<Model> list = buildLanguageModels();
    return list;
}

const QList<Model> &Model::localVoiceModels()
{
    // The first call builds the download URLs and so fixes the catalogue's base.
    // SONAVRA_MODEL_DOWNLOAD_HOST has to be set before then to have an effect.
    static const QList<Model> list = buildLocalVoiceModels();
    return list;
}

const QList<Model> &Model::cloudVoiceModels()
{
    static const QList<Model> list = buildCloudVoiceModels();
    return list;
}

const QList<Model> &Model::voiceModels()
{
    // The sum is a new list of 16 + 6 = 22 models with copies of the rows. A model found here has
    // a different address from the one an accessor such as whisperTiny() returns, so compare by id
    // or value and not by pointer.
    static const QList<Model> list = localVoiceModels() + cloudVoiceModels();
    return list;
}

// Like the accessors below, this searches its list on each call and returns the catalogue's own
// row, not a copy.
const Model &Model::n3Language()
{
    return entry(languageModels(), "nl-1");
}
const Model &Model::n3Voice()
{
    return entry(cloudVoiceModels(), "nv-1");
}
const Model &Model::vantorCloudLegacy()
{
    return entry(cloudVoiceModels(), "sv-vantor-cloud-v1-east");
}
const Model &Model::elevenLabsScribe()
{
    return entry(cloudVoiceModels(), "sv-elevenlabs-scribe");
}
const Model &Model::deepgramNova3()
{
    return entry(cloudVoiceModels(), "sv-deepgram-nova-3");
}
const Model &Model::deepgramNova2()
{
    return entry(cloudVoiceModels(), "sv-deepgram-nova-2");
}
const Model &Model::deepgramNova2Medical()
{
    return entry(cloudVoiceModels(), "sv-deepgram-nova-2-medical");
}
// The size in this id is part of the stored identifier and of the local folder name, not a value
// that is read from it; sizeMB() uses the size field.
const Model &Model::parakeetV3()
{
    return entry(localVoiceModels(), "nvidia_parakeet-v3_494MB");
}
const Model &Model::parakeetV2()
{
    return entry(localVoiceModels(), "nvidia_parakeet-v2_476MB");
}
const Model &Model::parakeetJapanese()
{
    return entry(localVoiceModels(), "nvidia_parakeet-ja_483MB");
}
// The one cohere row, and so the only catalogue model for which localFolderURL() gives a
// compiled-models folder besides the download location from localURL().
const Model &Model::cohereTranscribe()
{
    return entry(localVoiceModels(), "cohere-transcribe-coreml");
}
const Model &Model::whisperTiny()
{
    return entry(localVoiceModels(), "tiny");
}

} // namespace sonavra
