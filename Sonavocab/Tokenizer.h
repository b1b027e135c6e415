#pragma once
// Cuts a transcript into words with the exact place of each, so replacements can be spliced back.

#include <QList>
#include <QString>

namespace sonavocab {

struct Token
{
    QString text;
    qsizetype start = 0; // UTF-16 offset in the source text
    qsizetype end = 0;   // exclusive

    bool operator==(const Token&) const = default;
};

// One Unicode word pattern: a maximal run of letters, combining marks, decimal digits,
// underscores and the zero-width (non-)joiner. An accented word stays one word ("Zoë"), so an
// accented spelling can match and no fragment of a word is ever replaced on its own.
QList<Token> tokenize(const QString& text);

} // namespace sonavocab
