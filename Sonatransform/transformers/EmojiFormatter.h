#pragma once
// Spoken emoji and symbol names as the emoji or symbol.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class EmojiFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("emoji"); }
    static QSet<QString> languages() { return {}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
