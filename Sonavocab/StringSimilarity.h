#pragma once
// Similarity of spellings and the case transfer of a replacement, over user-perceived characters.

#include <QString>

namespace sonavocab {

// 1 - Levenshtein distance / longer length; 0 when either string is empty.
float textSimilarity(const QString& a, const QString& b);
// (|a| + |b| - insertion/deletion distance) / (|a| + |b|) * 100, rounded half to even; 100 for
// two empty strings.
int indelRatio(const QString& a, const QString& b);
// First character uppercase and no other uppercase character.
bool isCapitalized(const QString& text);
// The replacement re-cased to follow the original word (all capitals, or capitalised); a
// replacement with its own mixed casing stays as it is.
QString transferCase(const QString& original, const QString& replacement);

} // namespace sonavocab
