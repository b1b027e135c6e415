#pragma once
// Helpers the transformers share: their word tables (JSON resources), case rules and the
// small string operations the transformers are written in.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "platform/language/Regex.h"

namespace sonatransform::support {

using sonavra::language::Regex;
using sonavra::language::RegexMatch;
using sonavra::language::RegexPtr;

// The table file ":/sonatransform/<name>.json", parsed once per process.
const QJsonObject& table(const char* name);
QHash<QString, QString> stringMap(const QJsonValue& value);
QHash<QString, qint64> numberMap(const QJsonValue& value);
QStringList stringList(const QJsonValue& value);
// Keys ordered longest first (then alphabetically), so an alternation tries "twenty-one" before "twenty".
QStringList longestFirst(QStringList keys);
QString escapedAlternation(const QStringList& words); // each escaped, joined with "|"
// The same set of words as one group that shares prefixes ("t(?:en|wo|hree)"), so the engine
// drops a position after a character or two. Longer words are still tried before their prefixes.
QString wordTrie(const QStringList& words);

// Character classes by Unicode properties: upper-case is the Uppercase property or a cased
// character that upper-casing leaves unchanged (likewise for lower-case).
bool isUpperCase(char32_t c);
bool isLowerCase(char32_t c);
bool isLetter(char32_t c);
QList<char32_t> scalars(const QString& s);

// The value written in the case of the matched word: ALL CAPS, Capitalised or as stored.
QString carryCase(const QString& matched, const QString& value);
QString capitaliseFirst(const QString& s); // first character upper-cased, the rest as it is

// Spaces and tabs only (not line breaks).
QStringList splitBlanks(const QString& s);
QString trimBlanks(const QString& s);
QString trimmed(const QString& s);    // white space and line breaks
bool isWholeNumber(const QString& s); // optional sign and decimal digits within 64 bits

// "\b" + escaped word + "\b", case-insensitive, from the process-wide cache.
RegexPtr wholeWord(const QString& word);

} // namespace sonatransform::support
