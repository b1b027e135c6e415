#pragma once
// Spoken amounts of money in English words as amounts with a currency sign.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class CurrencyFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("currency"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
