/*
 * Builds both language lists afresh on each read: the mode is looked up by its key, its voice
 * model gives the available languages, these are split by the preferred tags, then filtered by the
 * search text and turned into rows. No list is cached, so an edit of the mode shows at the next
 * read. The properties share one `changed` signal, which the setters emit after a real change of
 * value and a change of the modes emits too.
 */
#include "ui/modelsmodes/LanguageChoices.h"

#include "ui/state/StateAccess.h"

#include <QLocale>
#include <QSet>

namespace sonavra {

namespace {

QVariantList rows(const QList<Language> &languages)
{
    QVariantList out;
    for (const Language &language : languages)
        out.append(QVariantMap{{QStringLiteral("id"), language.id}, {QStringLiteral("name"), language.name}});
    return out;
}

} // namespace

LanguageChoices::LanguageChoices(QObject *parent) : QObject(parent), m_preferred(QLocale::system().uiLanguages())
{
    StateAccess::onModesChanged(this, [this] { emit changed(); });
}

void LanguageChoices::setModeKey(const QString &key)
{
    if (m_modeKey == key)
        return;
    m_modeKey = key;
    emit changed();
}

void LanguageChoices::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit changed();
}

void LanguageChoices::setPreferredLanguages(const QStringList &tags)
{
    if (m_preferred == tags)
        return;
    m_preferred = tags;
    emit changed();
}

QList<Language> LanguageChoices::available(const std::optional<Model> &voiceModel)
{
    // A missing mode or voice model falls back to the list for an empty id, so the choice still
    // has rows to show.
    if (!voiceModel)
        return supportedLanguages(QString());
    if (voiceModel->language == QLatin1String("en"))
        return {Language::lookup(QStringLiteral("en"))};
    return supportedLanguages(voiceModel->id);
}

QString LanguageChoices::baseCode(const QString &tag)
{
    // "zh-Hant-TW" gives "zh", while "de" has no dash and comes back whole.
    const qsizetype dash = tag.indexOf(QLatin1Char('-'));
    return dash < 0 ? tag : tag.left(dash);
}

// Compares base codes on both sides, so a preferred "pt-BR" suggests "pt" as well as "pt-PT". The
// result keeps the order of `available`, not the order of preference.
QList<Language> LanguageChoices::suggestedAmong(const QList<Language> &available, const QStringList &preferredTags)
{
    QSet<QString> bases;
    for (const QString &tag : preferredTags)
        bases.insert(baseCode(tag));
    QList<Language> out;
    for (const Language &language : available)
        if (bases.contains(baseCode(language.id)))
            out.append(language);
    return out;
}

QList<Language> LanguageChoices::othersAmong(const QList<Language> &available, const QList<Language> &suggested)
{
    QSet<QString> taken;
    for (const Language &language : suggested)
        taken.insert(language.id);
    QList<Language> out;
    for (const Language &language : available)
        if (!taken.contains(language.id))
            out.append(language);
    return out;
}

QList<Language> LanguageChoices::matching(const QList<Language> &languages, const QString &query)
{
    if (query.isEmpty())
        return languages;
    QList<Language> out;
    for (const Language &language : languages)
        if (language.name.contains(query, Qt::CaseInsensitive))
            out.append(language);
    return out;
}

QList<Language> LanguageChoices::availableNow() const
{
    const std::optional<Mode> mode = StateAccess::mode(m_modeKey);
    return available(mode ? StateAccess::voiceModel(mode->voiceModelID) : std::nullopt);
}

QVariantList LanguageChoices::suggested() const
{
    return rows(matching(suggestedAmong(availableNow(), m_preferred), m_searchText));
}

QVariantList LanguageChoices::others() const
{
    const QList<Language> all = availableNow();
    // The split comes before the search filter. With the filter first, a suggested language that
    // misses the query would no longer count as taken and could turn up here.
    return rows(matching(othersAmong(all, suggestedAmong(all, m_preferred)), m_searchText));
}

QString LanguageChoices::selectedLanguage() const
{
    const std::optional<Mode> mode = StateAccess::mode(m_modeKey);
    return mode ? mode->language : QString();
}

void LanguageChoices::select(const QString &languageId)
{
    const std::optional<Mode> mode = StateAccess::mode(m_modeKey);
    if (!mode)
        return;
    Mode updated = *mode;
    updated.language = languageId;
    if (languageId == QLatin1String("en"))
        updated.translateToEnglish = false;
    // Choosing "en" again while translation is still on counts as a change, since that flag
    // differs. The search is cleared even when nothing was written.
    if (!(updated == *mode))
        StateAccess::updateMode(updated);
    m_searchText.clear();
    emit changed();
}

} // namespace sonavra
