/*
 * Declares a transformer that needs the language code from its context to pick the fillers, so it
 * names the languages it serves.
 */
#pragma once
// Hesitation sounds removed, one list of filler tokens per language.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class FillerWordTransformer final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("fwt"); }
    // Both Chinese scripts are named here by their full codes, although transform reads one shared
    // list for them.
    static QSet<QString> languages()
    {
        return {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),      QStringLiteral("de"),
                QStringLiteral("it"), QStringLiteral("pt"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"),
                QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("nl"),      QStringLiteral("ru"),
                QStringLiteral("ar"), QStringLiteral("hi"), QStringLiteral("tr"),      QStringLiteral("pl"),
                QStringLiteral("sv")};
    }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
