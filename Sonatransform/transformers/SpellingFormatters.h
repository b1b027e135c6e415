/*
 * Declares two text passes of the same shape: a fixed string id, a language set that holds just
 * "en", and a const transform that takes the text and a context. Neither class adds fields, so
 * what a run needs comes in through its arguments.
 */
#pragma once
// English spelling variants: whole-word swaps between American and British forms.

#include "Sonatransform/TextTransformer.h"

namespace sonatransform {

class AmericanSpellingFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("american"); }
    static QSet<QString> languages() { return {QStringLiteral("en")}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

class BritishSpellingFormatter final : public TextTransformer
{
public:
    static QString id() { return QStringLiteral("british"); }
    static QSet<QString> languages() { return {QStringLiteral("en")}; }
    QString transform(const QString& text, TransformContext& context) const override;
};

} // namespace sonatransform
