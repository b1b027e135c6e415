#pragma once
// One object per run, handed to every transformer of that run.

#include <QString>

#include <optional>

namespace sonavra::language {
class Tagger;
}

namespace sonatransform {

class TransformContext
{
public:
    TransformContext(sonavra::language::Tagger& tagger, QString text);

    sonavra::language::Tagger& tagger; // the pipeline's shared tagger; its string changes per step
    bool digits = false;               // true exactly while a numbers(digits: true) step runs
    QString text;                      // the run's input text, not updated between steps

    // The run's language: as given, else the dominant language of `text` (recognised once).
    std::optional<QString> language();
    void setLanguage(std::optional<QString> language);
    // The language code, or `fallback` when the run has none.
    QString languageCode(const QString& fallback = QStringLiteral("en"));

private:
    bool resolved_ = false;
    std::optional<QString> language_;
};

} // namespace sonatransform
