#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace sonavra::cohere {

// Maps between the model's token ids and text: the decoder prompt, the language tokens and
// the text of generated ids. The vocabulary is the manifest's id_to_token list.
class Tokenizer
{
public:
    Tokenizer() = default;
    Tokenizer(QStringList tokensByID, qint64 endTokenID, qint64 paddingTokenID);

    // The ids of the pieces in order; throws CohereTranscriberError(promptTokenMissing).
    std::vector<int32_t> ids(const QStringList &pieces) const;
    // The nine-token prompt; throws unsupportedLanguage (with the language as given) or
    // promptTokenMissing.
    std::vector<int32_t> promptTokens(const QString &language, bool punctuation) const;
    std::vector<int32_t> promptPrefixIDs() const;
    // "<|ar|>" ... "<|zh|>" in the order of the supported languages.
    std::vector<int32_t> languageCandidateIDs() const;
    QString text(const std::vector<int32_t> &ids) const;

    const QStringList &tokensByID() const { return m_tokensByID; }
    qint64 endTokenID() const { return m_endTokenID; }
    qint64 paddingTokenID() const { return m_paddingTokenID; }

    static const QStringList &promptPrefix();
    static const QStringList &supportedLanguages(); // the 14 codes, detection order
    static QString languagePiece(const QString &code) { return QStringLiteral("<|") + code + QStringLiteral("|>"); }

private:
    QStringList m_tokensByID;
    QHash<QString, int32_t> m_tokenIDsByPiece;
    qint64 m_endTokenID = 0;
    qint64 m_paddingTokenID = 0;
};

} // namespace sonavra::cohere
