/*
 * Turns a JSON object of token texts and ids into lookup tables, then uses them to split phoneme
 * strings into ids. Loading checks the file's size and passes its bytes to the parser, which
 * rejects the whole inventory on one bad entry before the constructor builds the tables. Encoding
 * relies on the constructor having sorted the phones longest first.
 */
#include "Sonavocab/PhonemeVocab.h"

#include "Sonavocab/BundleLimits.h"
#include "Sonavocab/Characters.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace sonavocab {

PhonemeVocab::LoadError::LoadError(QString path)
    : std::runtime_error("bad phoneme inventory: " + path.toStdString()), path_(std::move(path))
{}

PhonemeVocab::PhonemeVocab(const QHash<QString, int64_t>& vocab)
{
    int64_t largest = 0;
    for (auto it = vocab.cbegin(); it != vocab.cend(); ++it) {
        // An id from here sizes and indexes tokens_, so a negative or huge one must not get
        // through.
        if (it.value() < 0 || it.value() > limits::maxTokenId)
            continue;
        vocab_.insert(it.key(), it.value());
        largest = std::max(largest, it.value());
    }
    // Ids need not be contiguous: unused slots stay empty, and an empty inventory still gets slot
    // 0.
    tokens_.assign(size_t(largest) + 1, QString());
    for (auto it = vocab_.cbegin(); it != vocab_.cend(); ++it)
        tokens_[size_t(it.value())] = it.key();
    padID_ = vocab_.value(QStringLiteral("<pad>"), 0);
    for (size_t id = 0; id < tokens_.size(); ++id) {
        const QString& token = tokens_[id];
        // Gaps and tokens such as <pad> stay out of phones_, so encode never produces their ids.
        if (token.isEmpty() || token.startsWith(QLatin1Char('<')))
            continue;
        phones_.push_back(Phone{characters(token), int64_t(id)});
    }
    // encode takes the first match, so with both "t" and "tʃ" present the longer must come first
    // or it would never be chosen.
    std::stable_sort(phones_.begin(), phones_.end(),
                     [](const Phone& a, const Phone& b) { return a.chars.size() > b.chars.size(); });
}

PhonemeVocab PhonemeVocab::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limits::maxFileBytes)
        throw LoadError(path);
    return parse(file.readAll(), path);
}

PhonemeVocab PhonemeVocab::parse(const QByteArray& json, const QString& path)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw LoadError(path);
    const QJsonObject object = document.object();
    QHash<QString, int64_t> vocab;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const double value = it.value().toDouble(-1);
        if (!it.value().isDouble() || value != std::floor(value) || value < 0 || value > double(limits::maxTokenId))
            throw LoadError(path);
        vocab.insert(it.key(), int64_t(value));
    }
    return PhonemeVocab(vocab);
}

std::vector<int64_t> PhonemeVocab::encode(const QString& phonemes) const
{
    QString cleaned = phonemes;
    // Stress marks, joiners, tie bars and spaces go before the split, so a tied "t͡ʃ" is matched
    // as "tʃ".
    for (const QChar c : {QChar(0x02C8), QChar(0x02CC), QChar(0x200D), QChar(0x0361), QChar(0x0020)})
        cleaned.remove(c);
    const QList<QString> c = characters(cleaned);
    std::vector<int64_t> ids;
    const qsizetype n = c.size();
    qsizetype i = 0;
    while (i < n) {
        bool matched = false;
        for (const Phone& phone : phones_) {
            const qsizetype L = phone.chars.size();
            if (i + L > n)
                continue;
            if (std::equal(phone.chars.begin(), phone.chars.end(), c.begin() + i)) {
                ids.push_back(phone.id);
                i += L;
                matched = true;
                break;
            }
        }
        // A character that starts no known phone is skipped without an error, so the result can be
        // shorter than the input or empty.
        if (!matched)
            ++i;
    }
    return ids;
}

} // namespace sonavocab
