#pragma once
// E-mail addresses dictated as words ("anna at example dot com") in written form.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class EmailFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("email"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
