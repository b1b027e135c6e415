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
QString prefixMatchPattern(const QString &text);

} // namespace sonavra
