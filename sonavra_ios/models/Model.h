#pragma once

#include "foundation/records/IntelligenceProvider.h"
#include "foundation/records/Prompt.h"
#include "models/ModelTypes.h"

#include <QList>
#include <QMetaType>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace sonavra {

// The special provider records the derived values compare against.
namespace providers {
IntelligenceProvider maker(); // "sonavra", the maker's API
IntelligenceProvider gemini();
IntelligenceProvider grok();
IntelligenceProvider ollama();
IntelligenceProvider custom();    // "custom", no host
IntelligenceProvider n3Display(); // "n3", shown for N3-Voice and N3-Language
// A built-in provider by id; the row must exist.
IntelligenceProvider builtIn(const QString &id);
} // namespace providers

// Describes every model the app can use: on-device and cloud voice models, the maker's cloud
// language models, language models of the user's own accounts. A plain value compared over all
// of its fields; lists identify models by id.
struct Model
{
    QString id; // modes refer to models by it; file names are built from it
    QString name;
    std::optional<QString> description; // for a custom model, the provider name the user typed
    ModelType type = ModelType::language;
    EngineType engine = EngineType::cloud;
    QString language = QStringLiteral("all"); // "all", "auto" or one language code
    bool translation = false;
    int maxTokens = 4096;
    int speed = 8;                     // 1..10, 10 the fastest
    int accuracy = 8;                  // 1..10, 10 the best
    QString size;                      // "494 MB", "1.5 GB"; "0 kB" for built-in cloud models
    std::optional<QString> hostScheme; // of a custom endpoint; absent means https
    // A custom endpoint's host name, or a downloadable model's complete download URL.
    std::optional<QString> hostURL;
    std::optional<int> hostPort;
    std::optional<QString> modelID; // the provider's own identifier
    std::optional<QString> APIKey;
    LocalModelPromptTemplate promptTemplate;
    std::optional<QStringList> stopWords;
    IntelligenceProvider provider;         // who serves the model
    IntelligenceProvider format;           // whose model it is and whose request format it speaks
    std::optional<QString> completionPath; // absent means "/v1/chat/completions"
    std::optional<QMap<QString, QString>> queryParams;
    QStringList bundledLanguageModelIDs;
    bool experimental = false;
    bool homiesOnly = false;
    bool legacy = false;
    bool deprecated = false;
    bool isNew = false;
    bool belongsToOrganization = false;
    bool supportsRealtime = false;
    bool supportsDiarization = false;
    bool supportsOpus = false;
    std::optional<QString> sdkRepo; // the speech SDK repository folder of an sdk model

    bool operator==(const Model &) const = default;

    // The endpoint the language-model clients post to; throws URLError(badURL).
    QUrl completionURL() const;
    QString displayName() const;
    IntelligenceProvider displayProvider() const;
    double sizeMB() const; // MB; 0 when the size text does not parse
    QString fileName() const;
    // Where the model's file or folder lives; none without a location, and none when the id
    // (or sdkRepo) is not a safe single path component.
    std::optional<QString> localURL() const;
    // The compiled-models folder of a cohere model; none for other engines.
    std::optional<QString> localFolderURL() const;
    QList<QPair<QString, QString>> makeQueryItems() const;

    // The parts of a typed API URL; throws URLError(badURL) when it has no host.
    static QUrl normalizedHostURL(const QString &typed);
    static QString normalizedCompletionPath(const QString &path);
    static bool isVersionPathComponent(const QString &piece);

    // The built-in catalogue, built once.
    static const QList<Model> &languageModels();   // 18 cloud language models
    static const QList<Model> &localVoiceModels(); // 16 on-device voice models
    static const QList<Model> &cloudVoiceModels(); // 6 cloud voice models
    static const QList<Model> &voiceModels();      // local followed by cloud
    static const Model &n3Language();
    static const Model &n3Voice();
    static const Model &vantorCloudLegacy();
    static const Model &elevenLabsScribe();
    static const Model &deepgramNova3();
    static const Model &deepgramNova2();
    static const Model &deepgramNova2Medical();
    static const Model &parakeetV3();
    static const Model &parakeetV2();
    static const Model &parakeetJapanese();
    static const Model &cohereTranscribe();
    static const Model &whisperTiny();
};

size_t qHash(const Model &model, size_t seed = 0) noexcept;

// Where the on-device models are downloaded from: a setting, SONAVRA_MODEL_DOWNLOAD_HOST, that
// holds a host (reached over https) or a base URL. The catalogue's download URLs are built from
// it once; a download asks for the current base, which a test may move to a local peer.
QString modelDownloadHost(); // the host (and port) of the catalogue's base
QString catalogueDownloadBase();
QString modelDownloadBase();
void setModelDownloadBase(const QString &base); // empty: back to the setting
// A catalogue download URL moved onto the current base; any other URL unchanged.
QString rebasedDownloadURL(const QString &url);

} // namespace sonavra

Q_DECLARE_METATYPE(sonavra::Model)
