#include "Sonavocab/SonavocabManager.h"

#include <QRegularExpression>

namespace sonavocab {

SonavocabManager& SonavocabManager::shared()
{
    static SonavocabManager manager;
    return manager;
}

SonavocabManager::Corrected SonavocabManager::applyVocabulary(const QString& text,
    const QList<sonavra::RecordingSegment>& segments, const QStringList& words)
{
    if (words.isEmpty())
        return Corrected{text, segments};
    std::shared_ptr<const Vocabulary> vocabulary;
    {
        std::lock_guard guard(lock_);
        if (!textVocab_ || textVocab_->words != words)
            textVocab_ = TextVocab{std::make_shared<const Vocabulary>(words), words};
        vocabulary = textVocab_->vocabulary;
    }
    return Corrected{vocabulary->apply(text).text, segments};
}

QString SonavocabManager::languageKey(const QString& code)
{
    const QString lowered = code.toLower();
    if (lowered == QLatin1String("auto") || lowered.startsWith(QLatin1String("en")))
        return QStringLiteral("en");
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QStringList pieces = lowered.split(separators, Qt::SkipEmptyParts);
    const QString key = pieces.isEmpty() ? lowered : pieces.first();
    // Norwegian arrives as Bokmål or Nynorsk from the system but is filed, like the engine's own
    // tables, as "no".
    if (key == QLatin1String("nb") || key == QLatin1String("nn"))
        return QStringLiteral("no");
    return key;
}

} // namespace sonavocab
