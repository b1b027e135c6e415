#pragma once
// Times of day spoken in English words as digit times.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class TimeFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("time"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
