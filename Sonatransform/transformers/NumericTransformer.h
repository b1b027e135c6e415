#pragma once
// Spoken numbers: ordinal words to short forms, number words of ten and above to numerals,
// single digits to words or digits (the context's `digits` flag), in fourteen languages.

#include "Sonatransform/TextTransformer.h"

#include "platform/language/Regex.h"

#include <QHash>
#include <QList>
#include <mutex>
#include <optional>

namespace sonatransform {

class NumericRegexCache
{
public:
    using Entries = QList<std::pair<QString, sonavra::language::RegexPtr>>;
    static NumericRegexCache& shared();

    std::optional<Entries> ordinalRegexes(const QString& language);
    std::optional<Entries> smallWordRegexes(const QString& language);
    std::optional<Entries> largeNumberRegexes(const QString& language);
    const sonavra::language::Regex& singleDigitRegex() const { return *singleDigitRegex_; }

private:
    NumericRegexCache();
    std::optional<Entries> entries(QHash<QString, Entries>& cache, const char* table, const QString& language,
                                   bool values);

    QHash<QString, Entries> ordinalCache_;
    QHash<QString, Entries> smallWordCache_;
    QHash<QString, Entries> largeNumberCache_;
    std::mutex lock_;
    sonavra::language::RegexPtr singleDigitRegex_;
};

class NumericTransformer final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("num"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
