#pragma once
// What every transformer is: a stateless value with an identifier, the languages it supports
// (empty: every language) and a transform that never fails.

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace sonatransform {

class TransformContext;

class TextTransformer
{
public:
    virtual ~TextTransformer() = default;
    // The text after this transformer; the input unchanged when it cannot do its work.
    virtual QString transform(const QString& text, TransformContext& context) const = 0;
};

// How the pipeline knows a transformer type.
struct TransformerType
{
    QString id;
    QSet<QString> languages; // language codes ("en", "zh-Hans"); empty = every language
    std::function<std::unique_ptr<TextTransformer>()> factory;
};

// Declares a transformer type for the registry: `static QString id()`, `static QSet<QString> languages()`.
template <class T>
TransformerType transformerType()
{
    return {T::id(), T::languages(), [] { return std::make_unique<T>(); }};
}

} // namespace sonatransform
