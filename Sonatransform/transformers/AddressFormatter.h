#pragma once
// Spoken street addresses ("one two three north main street") in written form.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class AddressFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("address"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
