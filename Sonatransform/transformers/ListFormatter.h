#pragma once
// Spoken item labels ("number one ...", "step two ...") as a bulleted list.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class ListFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("list"); }
    static QSet<QString> languages() { return {QStringLiteral("en")}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
