#pragma once

#include <QString>
#include <QStringList>

namespace sonavra {

// The tokens of a search text as FTS5's built-in "ascii" tokenizer produces them in query
// mode (splits at every ASCII character that is not a letter or digit, lowers ASCII letters,
// keeps non-ASCII characters inside tokens); colocated tokens are dropped.
QStringList asciiQueryTokens(const QString &text);

// The MATCH pattern of a search text: each token as a prefix ("hello* wor*"); empty when the
// text has no tokens. User text only ever contributes tokens, never query syntax.
// The work is bounded whatever is pasted: only the text's first kMaxSearchTextLength
// characters are read, a token that another one begins with is left out (the longer one
// already asks for it, so the rows found are the same), and at most kMaxSearchTerms of the
// rest are searched for, in the order typed.
QString prefixMatchPattern(const QString &text);

inline constexpr qsizetype kMaxSearchTextLength = 1000; // UTF-16 units
inline constexpr int kMaxSearchTerms = 10;

} // namespace sonavra
