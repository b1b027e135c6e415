#pragma once
// Paragraph breaks before spoken transitions and after every fourth sentence.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class ParagraphTransformer final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("para"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
