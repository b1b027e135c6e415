#pragma once

#include "foundation/records/Language.h"
#include "models/Model.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sonavra {

// The spoken-language choice of one mode: the languages its voice model speaks, split into
// those the user's preferred languages suggest and the others, filtered by name. Choosing
// writes only the language fields into the mode as the mode manager holds it then, so a
// newer edit of the same mode elsewhere (the mode editor's) is never overwritten.
class LanguageChoices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString modeKey READ modeKey WRITE setModeKey NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    // The user's preferred language tags, most wanted first; the desktop's by default.
    Q_PROPERTY(QStringList preferredLanguages READ preferredLanguages WRITE setPreferredLanguages NOTIFY changed)
    // Rows as {id, name}, filtered by `searchText`.
    Q_PROPERTY(QVariantList suggested READ suggested NOTIFY changed)
    Q_PROPERTY(QVariantList others READ others NOTIFY changed)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY changed)

public:
    explicit LanguageChoices(QObject *parent = nullptr);

    QString modeKey() const { return m_modeKey; }
    void setModeKey(const QString &key);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QStringList preferredLanguages() const { return m_preferred; }
    void setPreferredLanguages(const QStringList &tags);
    QVariantList suggested() const;
    QVariantList others() const;
    QString selectedLanguage() const;

    // Sets the mode's language (an English choice also turns translation to English off) and
    // hands the mode to the manager, which saves it after its usual delay. Nothing happens
    // when the value is already chosen or the mode is gone.
    Q_INVOKABLE void select(const QString &languageId);

    static QList<Language> available(const std::optional<Model> &voiceModel);
    // The base code of a tag: the part before the first "-".
    static QString baseCode(const QString &tag);
    static QList<Language> suggestedAmong(const QList<Language> &available, const QStringList &preferredTags);
    static QList<Language> othersAmong(const QList<Language> &available, const QList<Language> &suggested);
    static QList<Language> matching(const QList<Language> &languages, const QString &query);

signals:
    void changed();

private:
    QList<Language> availableNow() const;

    QString m_modeKey;
    QString m_searchText;
    QStringList m_preferred;
};

} // namespace sonavra
