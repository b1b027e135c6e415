#pragma once
// Runs of spoken English digit words as written phone numbers.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class PhoneFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("phone"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
