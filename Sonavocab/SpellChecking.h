#pragma once
// Sorts transcript words into misspelled words, proper nouns and protected ordinary words, on
// Hunspell with the system's dictionaries.

#include <QList>
#include <QString>
#include <QStringList>

namespace sonavocab {

enum class WordEligibility { misspelled, properNoun, protected_ };

namespace SpellChecking {

// "en", or one of es fr de it pt nl ru pl sv da taken from the code's first two letters; every
// other code checks with "en".
QString checkerLanguage(const QString& languageId);

QList<WordEligibility> eligibility(const QStringList& words, const QString& languageId);
QList<bool> misspelledFlags(const QStringList& words, const QString& languageId);

// Whether the word holds a misspelling in the checker language; false when that language's
// dictionary is not installed. Thread-safe.
bool hasMisspelling(const QString& word, const QString& checkerLanguage);
// Folders searched for "<locale>.aff"/"<locale>.dic"; the system's by default.
void setDictionaryFolders(const QStringList& folders);

} // namespace SpellChecking

} // namespace sonavocab
