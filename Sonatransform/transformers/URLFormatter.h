#pragma once
// Web addresses dictated as words in written form.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class URLFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("url"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
