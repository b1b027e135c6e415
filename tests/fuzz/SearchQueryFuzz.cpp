// The history's search text: whatever a user types becomes a pattern SQLite's full-text index
// accepts (never a syntax error, which the search would show as "no results"), and a row that
// holds the typed words themselves is found.
#include "history/FullTextQuery.h"
#include "history/sqlite/Database.h"
#include "history/sqlite/Statement.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString pattern = sonavra::prefixMatchPattern(text);
    if (pattern.isEmpty())
        return 0;
    // The history's own index: the unicode61 tokenizer over the recording's texts.
    static sonavra::Database db(QStringLiteral(":memory:"));
    static const bool ready = [] {
        db.execute("CREATE VIRTUAL TABLE t USING fts5(rawResult, result, llmResult, tokenize='unicode61')");
        return true;
    }();
    (void)ready;
    db.execute("DELETE FROM t");
    // The typed words, lowered and joined by spaces, as a transcript would hold them.
    QString words;
    bool asciiOnly = true;
    for (const QString &token : sonavra::asciiQueryTokens(text)) {
        words += token + QLatin1Char(' ');
        for (const QChar c : token)
            asciiOnly = asciiOnly && c.unicode() < 0x80;
    }
    sonavra::Statement insert = db.prepare("INSERT INTO t(rawResult, result, llmResult) VALUES (?1, '', '')");
    insert.bind(1, words).execute();
    sonavra::Statement search = db.prepare("SELECT count(*) FROM t WHERE t MATCH ?1");
    search.bind(1, pattern); // a syntax error throws DatabaseError, which ends the run as a crash
    if (!search.step())
        std::abort();
    // Letters beyond ASCII are folded differently by the two tokenizers; plain words must match.
    if (asciiOnly && search.int64(0) != 1)
        std::abort();
    return 0;
}
