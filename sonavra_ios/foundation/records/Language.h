#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sonavra {

// One language a voice model can be asked for, with the sentence that introduces the
// user's vocabulary words to a speech model in that language.
struct Language
{
    QString id;               // "en", "en-GB", "es-419", "auto", "multi" ...
    QString name;             // English display name
    QString vocabularyString; // lead-in in the language itself; empty for "auto"

    bool operator==(const Language &) const = default;

    // The dictionary entry for a code ("en-UK" read as "en-GB"); English when unknown.
    static Language lookup(const QString &code);
    // The vocabulary hint for a speech model: lead-in, then the words joined with ", " and a
    // full stop; the lead-in alone without words.
    static QString vocabularyPrompt(const QString &code, const QStringList &words, bool forceEnglish);
    // The code as the speech services expect it ("en-GB" -> "en", "zh-TW" -> "zh").
    static QString normalizedCode(const QString &code);
    // Every entry of the dictionary (133), in code order.
    static QList<Language> all();
};

size_t qHash(const Language &language, size_t seed = 0) noexcept;

// The ordered language lists that the pickers show, chosen by voice model id; the Whisper
// list for every model without a list of its own (all Whisper and custom models).
QList<Language> supportedLanguages(const QString &voiceModelID);

namespace languages {
QList<Language> whisper();
QList<Language> nova2();
QList<Language> nova3();
QList<Language> parakeetV3();
QList<Language> cohere();
QList<Language> scribe();
QList<Language> englishOnly();
QList<Language> japaneseOnly();
} // namespace languages

} // namespace sonavra
