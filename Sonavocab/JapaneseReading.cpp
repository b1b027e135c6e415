/*
 * Splits Japanese text into morphemes, takes the reading of each and converts it to the wanted
 * script. latin and hiragana both call readings and then transform each piece separately,
 * differing only in the transliterator they name. Missing readings are left out of the result
 * without a mark.
 */
#include "Sonavocab/JapaneseReading.h"

#include <mecab.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <mutex>

namespace sonavocab::JapaneseReading {

namespace {

// The readings (katakana) of the text's morphemes; empty pieces for morphemes without one.
QStringList readings(const QString& text)
{
    // The nodes belong to the shared tagger and the next parse overwrites them, so the lock is
    // held while the list is walked and not just during the parse.
    static std::mutex lock;
    static std::unique_ptr<MeCab::Tagger> tagger(MeCab::createTagger(""));
    QStringList out;
    if (!tagger || text.isEmpty())
        return out;
    std::lock_guard guard(lock);
    const QByteArray utf8 = text.toUtf8();
    for (const MeCab::Node* node = tagger->parseToNode(utf8.constData(), size_t(utf8.size())); node;
         node = node->next) {
        // Skips the markers for the beginning and end of the sentence, which are no words.
        if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE)
            continue;
        // IPADIC features: part of speech (4), conjugation (2), base form, reading, pronunciation.
        const QStringList features = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (features.size() > 7 && features[7] != QLatin1String("*"))
            out.append(features[7]);
        else
            out.append(QString());
    }
    return out;
}

QString transform(const QString& text, const char16_t* rules)
{
    // Each thread keeps its own transliterators, so no lock is needed. A failed creation stays in
    // the map as null and is not tried again.
    thread_local std::map<std::u16string, std::unique_ptr<icu::Transliterator>> transliterators;
    auto [it, made] = transliterators.try_emplace(std::u16string(rules));
    std::unique_ptr<icu::Transliterator>& slot = it->second;
    if (made) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(icu::UnicodeString(rules), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            slot.reset();
    }
    if (!slot)
        return {};
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    slot->transliterate(value);
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

} // namespace

QString latin(const QString& text)
{
    QString out;
    for (const QString& reading : readings(text)) {
        if (!reading.isEmpty())
            out += transform(reading, u"Katakana-Latin");
    }
    return out;
}

QString hiragana(const QString& text)
{
    QString out;
    for (const QString& reading : readings(text)) {
        if (!reading.isEmpty())
            out += transform(reading, u"Katakana-Hiragana");
    }
    return out;
}

} // namespace sonavocab::JapaneseReading
