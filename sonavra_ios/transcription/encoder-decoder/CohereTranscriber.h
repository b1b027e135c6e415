#pragma once

#include "transcription/encoder-decoder/CohereModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace sonavra::cohere {

struct CohereTranscription
{
    struct Segment
    {
        QString text;
        double startTime = 0; // s
        double endTime = 0;   // s
        bool operator==(const Segment &) const = default;
    };

    QString text;
    QString language;
    QList<Segment> segments;
    int generatedTokenCount = 0;
};

// Turns samples at the model's sample rate into text with the four-stage model: long audio is
// cut at quiet points, each chunk runs through the stages and the decoder, and the chunk texts
// are joined. Not synchronised; its owner runs one call at a time.
class CohereTranscriber
{
public:
    // Throws what loading the model folder throws.
    CohereTranscriber(const QString &modelFolder, const QString &compiledFolder, const CohereComputePlan &plan);

    // Transcribes half a second of tone with a limit of one token and drops the result.
    void warmUp(const QString &language, bool punctuation);
    // `language` is a code or "auto"; without a limit the manifest's default applies.
    CohereTranscription transcribe(const std::vector<float> &samples, const QString &language, bool punctuation,
                                   std::optional<int> maxNewTokens = std::nullopt);

    const Model &model() const { return m_model; }

    static constexpr const char *manifestFileName = Model::manifestFileName;
    static inline const QString automaticLanguage = QStringLiteral("auto");
    static const QStringList &supportedLanguages() { return Tokenizer::supportedLanguages(); }

    // [start, end) sample ranges, contiguous, each at most `window` long.
    static std::vector<std::pair<int64_t, int64_t>> chunkBoundaries(const std::vector<float> &samples, int64_t window,
                                                                    int64_t searchLength, int64_t sampleRate);
    static QString joinTexts(const QStringList &texts, const QString &language);

private:
    struct ChunkTranscription
    {
        QString text;
        QString language;
        int generatedTokenCount = 0;
    };
    ChunkTranscription transcribeChunk(const float *samples, int64_t count, const QString &language, bool punctuation,
                                       int maxNewTokens);

    Model m_model;
};

} // namespace sonavra::cohere
