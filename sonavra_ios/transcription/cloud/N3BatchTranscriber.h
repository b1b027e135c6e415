#pragma once

#include "foundation/async/Clock.h"
#include "transcription/Transcribing.h"
#include "transcription/TranscriptionError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace sonavra {

class CachedAPIKey;

// The maker's N3 voice model, tried region by region in the order of N3RegionService.
class N3BatchTranscriber : public BatchTranscribing
{
public:
    N3BatchTranscriber();
    explicit N3BatchTranscriber(CachedAPIKey &key) : m_key(key) {}

    QCoro::Task<void> prepareForTranscription(const Model &model, bool allowsFullCompute) override;
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

    static QCoro::Task<Transcript> sendGenerate(QString host, QString apiKey, QByteArray body, QByteArray contentType,
                                                CancelToken cancel = {});

    static inline constexpr int kVocabularyFileThreshold = 46; // words
    static inline constexpr int kPromptBudget = 800;           // characters
    // The lead-in, then as many leading words as fit in the budget.
    static QString vocabularyPrompt(const QString &language, const QStringList &vocabulary);
    // The words as a compact JSON array, raw DEFLATE (no zlib header or checksum).
    static QByteArray compressedVocabulary(const QStringList &vocabulary);
    static QByteArray rawDeflate(const QByteArray &data);
    // The form body; the boundary is the caller's.
    static QByteArray formBody(const QString &boundary, const QByteArray &audio, bool isOgg,
                               const TranscriptionConfig &config);

    // Hook for tests: runs the background region refresh that preparation starts.
    static void setRefreshLauncher(std::function<void()> launcher);

private:
    CachedAPIKey &m_key;
};

// The error's case name, with the status for httpStatus ("httpStatus(503)").
QString caseName(const TranscriptionError &error);

} // namespace sonavra
