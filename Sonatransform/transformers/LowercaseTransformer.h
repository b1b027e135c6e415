#pragma once
// Lower-cases a text but keeps names, "I" and mixed-case words.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class LowercaseTransformer final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("lct"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
