#pragma once
// Swear words replaced by milder words of the same language, in the case of the word replaced.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class ProfanitySoftener final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("profanity"); }
    static QSet<QString> languages()
    {
        return {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("de"), QStringLiteral("fr"),
                QStringLiteral("it"), QStringLiteral("pt"), QStringLiteral("ru"), QStringLiteral("nl"),
                QStringLiteral("sv"), QStringLiteral("pl"), QStringLiteral("tr")};
    }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
