#pragma once
// Dates spoken in English words as written dates.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class DateTransformer final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("date"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
