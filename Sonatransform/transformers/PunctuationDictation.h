#pragma once
// Spoken punctuation words as punctuation, then tidied spacing.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class PunctuationDictation final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("punctuation"); }
    static QSet<QString> languages() { return supportedLanguages(); }
    static QSet<QString> supportedLanguages();
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
