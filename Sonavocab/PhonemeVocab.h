#pragma once
// The acoustic model's token inventory: token texts and ids, the padding id, and the split of a
// phoneme string into the model's ids.

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sonavocab {

class PhonemeVocab
{
public:
    struct Phone
    {
        QList<QString> chars;
        int64_t id = 0;
    };

    // Thrown when the inventory file cannot be read or is not an object of token texts to ids
    // in 0 … limits::maxTokenId.
    class LoadError : public std::runtime_error
    {
    public:
        explicit LoadError(QString path);
        const QString& path() const { return path_; }

    private:
        QString path_;
    };

    // Ids must be in 0 … limits::maxTokenId; others are left out.
    explicit PhonemeVocab(const QHash<QString, int64_t>& vocab = {});
    static PhonemeVocab load(const QString& path);
    // The inventory from the file's bytes; `path` names it in the error.
    static PhonemeVocab parse(const QByteArray& json, const QString& path);

    const QHash<QString, int64_t>& vocab() const { return vocab_; }
    const std::vector<QString>& tokens() const { return tokens_; }
    int64_t padID() const { return padID_; }
    const std::vector<Phone>& phonesLongestFirst() const { return phones_; }

    std::vector<int64_t> encode(const QString& phonemes) const;

private:
    QHash<QString, int64_t> vocab_;
    std::vector<QString> tokens_;
    int64_t padID_ = 0;
    std::vector<Phone> phones_;
};

} // namespace sonavocab
