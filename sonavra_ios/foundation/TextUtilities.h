#pragma once

#include <QString>

namespace sonavra {

// Words as the Unicode word-boundary rules find them (letters, numbers, kana and ideographs;
// dictionary-based for Chinese, Japanese and Thai). Spaces and punctuation are no words.
int wordCount(const QString &text);

// The characters a reader sees (extended grapheme clusters): "é" written as e and its accent,
// or a flag of two code points, is one.
qsizetype perceivedLength(const QString &text);

// Whether the first alphabetic character is from a right-to-left script block; digits, spaces
// and punctuation are skipped. False when there is no alphabetic character.
bool startsRightToLeft(const QString &text);

// The translation of key (context "Sonavra") with its inline Markdown emphasis, code spans and
// links reduced to their characters.
QString localizedPlainString(const char *key);
QString stripInlineMarkup(const QString &text);

// Removes the sound annotations speech models put into transcripts: every closed "[...]",
// "(...)" and "*...*" span on one line, shortest first; then collapses runs of spaces and trims
// spaces at both ends (line breaks and tabs stay). An opening mark that is never closed is
// ordinary text ("5 * 3 is 15" stays whole).
QString cleanTranscriptAnnotations(const QString &text);

} // namespace sonavra
