/*
 * Turns prompt pieces into token ids and generated ids back into readable text, using one
 * vocabulary list in which a piece's index is its id. The constructor builds the reverse table
 * that all piece lookups go through, and a piece absent from it throws instead of being skipped.
 * Decoding collects raw bytes and reads them as UTF-8 only at the end, because one character may
 * be spread over several tokens.
 */
#include "transcription/encoder-decoder/Tokenizer.h"

#include "transcription/encoder-decoder/CohereTranscriberError.h"

#include <QByteArray>

namespace sonavra::cohere {

Tokenizer::Tokenizer(QStringList tokensByID, qint64 endTokenID, qint64 paddingTokenID)
    : m_tokensByID(std::move(tokensByID)), m_endTokenID(endTokenID), m_paddingTokenID(paddingTokenID)
{
    // Walking in id order lets the highest id of a repeated piece win.
    for (qsizetype i = 0; i < m_tokensByID.size(); ++i)
        m_tokenIDsByPiece.insert(m_tokensByID.at(i), int32_t(i));
}

const QStringList &Tokenizer::promptPrefix()
{
    static const QStringList prefix{QStringLiteral("<|startofcontext|>"), QStringLiteral("<|startoftranscript|>"),
                                    QStringLiteral("<|emo:undefined|>")};
    return prefix;
}

const QStringList &Tokenizer::supportedLanguages()
{
    // languageCandidateIDs() keeps this order, so an index into its result is also an index into
    // this list.
    static const QStringList codes{"ar", "de", "el", "en", "es", "fr", "it", "ja", "ko", "nl", "pl", "pt", "vi", "zh"};
    return codes;
}

std::vector<int32_t> Tokenizer::ids(const QStringList &pieces) const
{
    std::vector<int32_t> out;
    out.reserve(size_t(pieces.size()));
    for (const QString &piece : pieces) {
        const auto found = m_tokenIDsByPiece.constFind(piece);
        if (found == m_tokenIDsByPiece.constEnd())
            throw CohereTranscriberError(CohereTranscriberError::promptTokenMissing, piece);
        out.push_back(*found);
    }
    return out;
}

std::vector<int32_t> Tokenizer::promptTokens(const QString &language, bool punctuation) const
{
    // Lower-casing makes "EN" and "en" equal. "unklang" is accepted here although it is not among
    // the detection candidates.
    const QString code = language.toLower();
    if (!supportedLanguages().contains(code) && code != QLatin1String("unklang"))
        throw CohereTranscriberError(CohereTranscriberError::unsupportedLanguage, language);
    QStringList pieces = promptPrefix();
    // The language piece goes in twice. With the three prefix pieces and four switches that makes
    // nine tokens, in an order that must be kept.
    pieces << languagePiece(code) << languagePiece(code)
           << (punctuation ? QStringLiteral("<|pnc|>") : QStringLiteral("<|nopnc|>")) << QStringLiteral("<|noitn|>")
           << QStringLiteral("<|notimestamp|>") << QStringLiteral("<|nodiarize|>");
    return ids(pieces);
}

std::vector<int32_t> Tokenizer::promptPrefixIDs() const
{
    return ids(promptPrefix());
}

std::vector<int32_t> Tokenizer::languageCandidateIDs() const
{
    QStringList pieces;
    for (const QString &code : supportedLanguages())
        pieces << languagePiece(code);
    return ids(pieces);
}

namespace {

bool parseHexByte(const QString &piece, char &byte)
{
    // Six characters are the three of "<0x", two digits and ">", so "<0xE2>" yields the byte E2.
    if (piece.size() != 6 || !piece.startsWith(QLatin1String("<0x")) || !piece.endsWith(QLatin1Char('>')))
        return false;
    bool ok = false;
    const uint value = QStringView(piece).mid(3, 2).toUInt(&ok, 16);
    // toUInt accepts a sign or spaces; only two hexadecimal digits make a byte token.
    for (QChar c : QStringView(piece).mid(3, 2))
        ok = ok && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
    if (!ok)
        return false;
    byte = char(value);
    return true;
}

} // namespace

QString Tokenizer::text(const std::vector<int32_t> &ids) const
{
    QByteArray bytes;
    for (int32_t id : ids) {
        if (id == m_endTokenID)
            break;
        if (id == m_paddingTokenID || id < 0 || id >= m_tokensByID.size())
            continue;
        const QString &piece = m_tokensByID.at(id);
        char byte = 0;
        // A byte token adds its raw byte, so E2, 82 and AC from three tokens join into one euro
        // sign. Any other piece in angle brackets is left out of the text.
        if (parseHexByte(piece, byte)) {
            bytes.append(byte);
        } else if (!(piece.startsWith(QLatin1Char('<')) && piece.endsWith(QLatin1Char('>')))) {
            QString ordinary = piece;
            // U+2581 is SentencePiece's mark for a space. One at the very start becomes a leading
            // space, which the final trim removes.
            ordinary.replace(QChar(0x2581), QLatin1Char(' '));
            bytes.append(ordinary.toUtf8());
        }
    }
    // fromUtf8 replaces invalid sequences with U+FFFD, which is dropped with the controls.
    const QString decoded = QString::fromUtf8(bytes);
    QString kept;
    kept.reserve(decoded.size());
    // Line breaks and tabs are control characters too and go without leaving a space.
    for (QChar c : decoded)
        if (c.category() != QChar::Other_Control && c != QChar(0xFFFD))
            kept.append(c);
    return kept.trimmed();
}

} // namespace sonavra::cohere
