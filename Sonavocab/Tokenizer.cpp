#include "Sonavocab/Tokenizer.h"

#include "platform/language/Regex.h"

namespace sonavocab {

QList<Token> tokenize(const QString& text)
{
    QList<Token> tokens;
    if (text.isEmpty())
        return tokens;
    static const auto pattern = sonavra::language::Regex::cached(
        QStringLiteral("[\\p{L}\\p{M}\\p{Nd}_\\u200C\\u200D]+"));
    for (const auto& match : pattern->findAll(text))
        tokens.append(Token{text.mid(match.start, match.length), match.start, match.end()});
    return tokens;
}

} // namespace sonavocab
