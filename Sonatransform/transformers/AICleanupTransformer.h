#pragma once
// Language-model typography: dash clauses, ellipses, doubled marks, stray spaces.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class AICleanupTransformer final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("aic"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
