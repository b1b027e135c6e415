#pragma once
// Text-side vocabulary correction: runs of one to three transcript words that sound and look
// like one of the user's words are replaced in place by the word as the user wrote it.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace sonavocab {

struct VocabularyConfig
{
    int maxItems = 10000;
    int minWordLen = 3;
    int defaultMinRatio = 80;
    int maxNgram = 3;
    int prefixKeyLen = 4;
};

struct BucketEntry
{
    QString canonical;  // the item as the user wrote it
    QString normalized; // without spaces and hyphens, folded

    bool operator==(const BucketEntry&) const = default;
};

struct Replacement
{
    qsizetype start = 0; // UTF-16 range of the corrected text
    qsizetype end = 0;
    QString text;

    bool operator==(const Replacement&) const = default;
};

struct WindowMatch
{
    int windowSize = 0;
    std::optional<Replacement> replacement; // none: the words already read as the item

    bool operator==(const WindowMatch&) const = default;
};

class Vocabulary
{
public:
    struct Applied
    {
        QString text;
        int count = 0;
    };
    struct Logged
    {
        QString text;
        QList<QPair<QString, QString>> swaps; // (replaced stretch of the input, text put there)
    };

    explicit Vocabulary(const QStringList& items, VocabularyConfig config = {});

    const QStringList& items() const { return items_; }
    const VocabularyConfig& config() const { return config_; }
    const QHash<QString, QList<BucketEntry>>& buckets() const { return buckets_; }
    bool active() const { return !buckets_.isEmpty(); }

    Applied apply(const QString& text, std::optional<int> minRatio = std::nullopt) const;
    Logged applyLogged(const QString& text, std::optional<int> minRatio = std::nullopt) const;
    // The replacements `apply` makes, in text order, with their ranges in `text`.
    QList<Replacement> replacements(const QString& text, std::optional<int> minRatio = std::nullopt) const;

private:
    struct Found
    {
        QString canonical;
        int score = 0;
    };
    QList<Replacement> find(const QString& text, int ratio) const;
    std::optional<Found> findEntry(const QString& candidate, int ratio) const;

    QStringList items_;
    VocabularyConfig config_;
    QHash<QString, QList<BucketEntry>> buckets_;
};

} // namespace sonavocab
