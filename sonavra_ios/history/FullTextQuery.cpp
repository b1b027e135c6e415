/*
 * Turns typed search text into an FTS5 MATCH pattern. asciiQueryTokens() gets its tokens from
 * SQLite's own tokenizer, through a scratch connection kept per thread. prefixMatchPattern() cuts
 * the text to its limit, tokenizes it, drops tokens that another one covers and joins the rest as
 * prefixes. Failures to reach or run the tokenizer surface as DatabaseError.
 */
#include "history/FullTextQuery.h"

#include "history/sqlite/Database.h"
#include "history/sqlite/DatabaseError.h"

#include <sqlite3.h>

#include <algorithm>

namespace sonavra {

QStringList asciiQueryTokens(const QString &text)
{
    // A private in-memory connection per thread: the tokenizer needs nothing of the real file.
    thread_local Database scratch(QStringLiteral(":memory:"));
    // Looked up once per thread. A failed lookup is kept as null as well, so later calls on that
    // thread throw too.
    thread_local fts5_api *api = [] {
        fts5_api *found = nullptr;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(scratch.handle(), "SELECT fts5(?1)", -1, &stmt, nullptr) == SQLITE_OK) {
            // FTS5 hands out its API by writing through a pointer bound under exactly this type
            // name; with another name found stays null.
            sqlite3_bind_pointer(stmt, 1, &found, "fts5_api_ptr", nullptr);
            sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        return found;
    }();
    if (!api)
        throw DatabaseError(DatabaseErrorKind::sqlite, QStringLiteral("FTS5 is not available"));

    void *userData = nullptr;
    fts5_tokenizer tokenizer{};
    if (api->xFindTokenizer(api, "ascii", &userData, &tokenizer) != SQLITE_OK)
        throw DatabaseError(DatabaseErrorKind::sqlite, QStringLiteral("FTS5 ascii tokenizer not found"));
    Fts5Tokenizer *instance = nullptr;
    if (tokenizer.xCreate(userData, nullptr, 0, &instance) != SQLITE_OK)
        throw DatabaseError(DatabaseErrorKind::sqlite, QStringLiteral("FTS5 ascii tokenizer failed to start"));

    QStringList tokens;
    const QByteArray utf8 = text.toUtf8();
    const int rc = tokenizer.xTokenize(instance, &tokens, FTS5_TOKENIZE_QUERY, utf8.constData(), int(utf8.size()),
                                       [](void *context, int flags, const char *token, int length, int, int) -> int {
                                           if (!(flags & FTS5_TOKEN_COLOCATED))
                                               static_cast<QStringList *>(context)->append(
                                                   QString::fromUtf8(token, length));
                                           return SQLITE_OK;
                                       });
    // Deleted before rc is checked, so the throw below does not leak the tokenizer.
    tokenizer.xDelete(instance);
    if (rc != SQLITE_OK)
        throw DatabaseError(DatabaseErrorKind::sqlite, QStringLiteral("FTS5 tokenizer failed"), rc, rc);
    return tokens;
}

QString prefixMatchPattern(const QString &text)
{
    qsizetype length = std::min(text.size(), kMaxSearchTextLength);
    // If unit 999 of a longer text is the first half of a surrogate pair, the cut moves from 1000
    // to 999.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length; // never half a character
    const QStringList tokens = asciiQueryTokens(text.left(length));
    QStringList terms;
    for (qsizetype i = 0; i < tokens.size() && terms.size() < kMaxSearchTerms; ++i) {
        const QString &token = tokens.at(i);
        bool implied = false;
        // For "wor hello world", "wor" is implied by "world", leaving "hello* world*". For "wor
        // wor" the second is implied by the first, leaving "wor*".
        for (qsizetype j = 0; j < tokens.size() && !implied; ++j) {
            // Equal tokens: only the first counts.
            implied = j != i && tokens.at(j).startsWith(token) && (tokens.at(j).size() > token.size() || j < i);
        }
        if (!implied)
            terms << token + QLatin1Char('*');
    }
    // FTS5 reads the space between terms as AND, so a row must match each term.
    return terms.join(QLatin1Char(' '));
}

} // namespace sonavra
