#pragma once
// Grapheme-to-phoneme: a byte-level encoder-decoder that turns a written word, prompted with its
// language key, into phoneme strings (greedy decoding, or a beam search for alternatives).

#include "platform/ml/MLModel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace sonavocab {

class G2PModel
{
public:
    class LoadError : public std::runtime_error
    {
    public:
        explicit LoadError(QString directory);
        const QString& directory() const { return directory_; }

    private:
        QString directory_;
    };

    static constexpr int rows = 16;
    static constexpr int positions = 32;

    // The encoder and decoder of the bundle: the first ".onnx" entries whose names hold "g2p" and
    // "encoder" (or "decoder"). Throws LoadError when one is missing, the runtime's error when
    // one does not load.
    static std::shared_ptr<const G2PModel> load(const QString& bundleDirectory, sonavra::ml::ComputeUnits units);
    G2PModel(const QString& encoderPath, const QString& decoderPath, sonavra::ml::ComputeUnits units);

    static const QSet<QString>& supportedLanguages();
    // The one language key of the vocabulary engine: lower-cased; "auto" and every English code
    // give "en"; Norwegian ("nb", "nn", "no") gives "no"; otherwise the first piece between "-"
    // and "_" ("zh-Hant" gives "zh").
    static QString normalizeLanguage(const QString& tag);

    std::optional<QString> phonemize(const QString& word, const QString& language) const;
    QList<std::optional<QString>> phonemizeBatch(const QStringList& words, const QString& language) const;
    // Up to `limit` distinct non-empty phoneme strings per word, best first; absent when none.
    QList<std::optional<QStringList>> pronunciations(const QStringList& words, const QString& language,
                                                     int limit) const;

    static QString prompt(const QString& word, const QString& key);

private:
    QStringList decodeGreedy(const QStringList& prompts) const;
    QList<QStringList> decodeBeams(const QStringList& prompts, int limit) const;

    sonavra::ml::MLModel encoder_;
    sonavra::ml::MLModel decoder_;
};

} // namespace sonavocab
