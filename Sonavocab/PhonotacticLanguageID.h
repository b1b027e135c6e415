#pragma once
// Guesses the spoken language from the phoneme ids alone, with one smoothed phoneme trigram model
// per language read from the bundle's table file.

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace sonavocab {

class PhonotacticLanguageID
{
public:
    struct LanguageModel
    {
        std::array<QHash<uint64_t, int64_t>, 3> counts;        // by order: n-gram key → count
        std::array<QHash<uint64_t, int64_t>, 3> contextTotals; // by order: context key → sum
        int64_t vocabSize = 0;
    };
    struct Guess
    {
        QString language;
        float confidence = 0;
    };
    class LoadError : public std::runtime_error
    {
    public:
        explicit LoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
    };

    // Reads and parses the table; throws LoadError ("truncated", "not a v2 order-3 table", or
    // a message for out-of-range data) and std::runtime_error when the file cannot be read.
    static std::shared_ptr<const PhonotacticLanguageID> load(const QString& path);
    static std::shared_ptr<const PhonotacticLanguageID> parse(const QByteArray& data);

    double addK() const { return addK_; }
    const QHash<QString, LanguageModel>& models() const { return models_; }

    std::optional<Guess> guess(const std::vector<int64_t>& ids,
                               const std::optional<QSet<QString>>& supported = std::nullopt,
                               const std::optional<QSet<QString>>& biased = std::nullopt) const;

    // The packed key of an n-gram of 16-bit symbols: a leading 1, then the symbols.
    static uint64_t key(const uint16_t* symbols, int count);

private:
    PhonotacticLanguageID() = default;
    double addK_ = 0;
    QHash<QString, LanguageModel> models_;
};

} // namespace sonavocab
