#pragma once
// The pipeline: a registry of transformer factories and runs of chains of steps over a text.
// Runs are serialised: one run at a time per process, as on a private executor.

#include "Sonatransform/Transformer.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

namespace sonavra::language {
class Tagger;
}

namespace sonatransform {

struct TransformerType;

class Sonatransform
{
public:
    static Sonatransform& shared();
    ~Sonatransform();

    // Runs `steps` in order; a step whose transformer does not support the run's known language is
    // skipped. `language` nothing: the text's dominant language, recognised once. Never fails.
    QString run(const QString& text, const QList<TransformStep>& steps,
                const std::optional<QString>& language = std::nullopt);
    // The set form: each member's step, `numbers` with the given `digits` flag.
    QString run(const QString& text, const TransformerSet& transformers, const std::optional<QString>& language,
                bool digits);

    // The same runs on the pipeline's own serial executor, for callers that must not block.
    QFuture<QString> runAsync(QString text, QList<TransformStep> steps, std::optional<QString> language);
    QFuture<QString> runAsync(QString text, TransformerSet transformers, std::optional<QString> language, bool digits);

private:
    Sonatransform();
    QHash<QString, TransformerType> factories_;
    std::unique_ptr<sonavra::language::Tagger> tagger_;
    std::mutex runLock_;
    std::unique_ptr<QThreadPool> executor_;
};

} // namespace sonatransform
