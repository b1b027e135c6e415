/*
 * Runs chains of text transformers over a text, one run at a time. Steps are resolved to factories
 * through the catalogue's identifiers, and each transformer's output becomes the next one's input.
 * The tagger is shared by all runs and always has to hold the text the next step will see, which
 * is why a mutex covers a whole run. The asynchronous forms queue the same synchronous run on a
 * single worker thread.
 */
#include "Sonatransform/Sonatransform.h"

#include "Sonatransform/Registry.h"
#include "Sonatransform/TextTransformer.h"
#include "Sonatransform/TransformContext.h"
#include "platform/language/WordNetTagger.h"

#include <QPromise>
#include <QThreadPool>

#include <cstdio>

namespace sonatransform {

Sonatransform& Sonatransform::shared()
{
    static Sonatransform instance;
    return instance;
}

Sonatransform::Sonatransform()
    : tagger_(std::make_unique<sonavra::language::WordNetTagger>()), executor_(std::make_unique<QThreadPool>())
{
    // One worker keeps queued runs from piling up on the mutex in several threads.
    executor_->setMaxThreadCount(1);
    for (Transformer t : catalogue::allCases()) {
        TransformerType type = registeredType(t);
        factories_.insert(type.id, std::move(type));
    }
}

Sonatransform::~Sonatransform()
{
    // Queued tasks capture this, so they have to finish before the members they use are destroyed.
    executor_->waitForDone();
}

QString Sonatransform::run(const QString& text, const QList<TransformStep>& steps,
                           const std::optional<QString>& language)
{
    // The mutex is not recursive: a transformer that called run() on this object from inside a
    // step would block itself.
    std::lock_guard guard(runLock_);
    TransformContext context(*tagger_, text);
    tagger_->setString(text);
    if (language)
        context.setLanguage(language);
    // The language is settled once, on the original text, so a step that rewrites the text cannot
    // change which later steps apply.
    const std::optional<QString> runLanguage = context.language();
    if (steps.isEmpty())
        return text;
    QString current = text;
    for (const TransformStep& step : steps) {
        const QString id = catalogue::transformerId(step.kind);
        const auto entry = factories_.constFind(id);
        if (entry == factories_.constEnd()) {
            std::fprintf(stdout, "\u26A0\uFE0F No transformer registered for id '%s'\n", qPrintable(id));
            std::fflush(stdout);
            continue;
        }
        // With no known language nothing is filtered out, even a transformer that lists its
        // languages.
        if (runLanguage && !entry->languages.isEmpty() && !entry->languages.contains(*runLanguage))
            continue;
        // Set anew for each step that runs, so the flag of a numbers step does not leak into the
        // next one.
        context.digits = step.kind == TransformStep::Kind::numbers && step.digits;
        current = entry->factory()->transform(current, context);
        tagger_->setString(current);
    }
    return current;
}

QString Sonatransform::run(const QString& text, const TransformerSet& transformers,
                           const std::optional<QString>& language, bool digits)
{
    // A std::set iterates in enumerator order, not in the order the caller wrote: {numbers, time}
    // runs time first.
    QList<TransformStep> steps;
    for (Transformer t : transformers)
        steps.append(t == Transformer::numbers ? TransformStep::numbers(digits) : catalogue::step(t));
    return run(text, steps, language);
}

QFuture<QString> Sonatransform::runAsync(QString text, QList<TransformStep> steps, std::optional<QString> language)
{
    // QPromise can only be moved, while the task is stored as a copyable function, hence the
    // shared pointer.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    executor_->start([this, promise, text = std::move(text), steps = std::move(steps), language = std::move(language)] {
        promise->addResult(run(text, steps, language));
        promise->finish();
    });
    return future;
}

QFuture<QString> Sonatransform::runAsync(QString text, TransformerSet transformers, std::optional<QString> language,
                                         bool digits)
{
    QList<TransformStep> steps;
    for (Transformer t : transformers)
        steps.append(t == Transformer::numbers ? TransformStep::numbers(digits) : catalogue::step(t));
    return runAsync(std::move(text), std::move(steps), std::move(language));
}

} // namespace sonatransform
