#pragma once
// Word and sentence boundaries from ICU's break iterators (root locale rules).

#include <QList>
#include <QString>

namespace sonavra::language {

struct TextRange
{
    qsizetype start = 0;  // UTF-16 offset
    qsizetype length = 0; // UTF-16 units
    bool isWord = false;  // word unit: letters, digits or ideographs (not blanks or punctuation)
    qsizetype end() const { return start + length; }
};

// Every word-unit segment, words and the blanks and punctuation between them, in order.
QList<TextRange> wordSegments(const QString& text);
// Sentences, each with its trailing white space, in order.
QList<TextRange> sentenceSegments(const QString& text);

} // namespace sonavra::language
