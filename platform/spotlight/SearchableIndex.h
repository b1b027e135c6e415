#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace sonavra::platform {

class SpotlightError : public std::runtime_error
{
public:
    explicit SpotlightError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// One entry of the index: an entity of some type, found by its description.
struct SearchableItem
{
    QString identifier;
    QString type;                  // the entity type, e.g. "RecordingEntity"
    QString contentDescription;    // searched text
    QDateTime contentCreationDate; // UTC
    int priority = 0;

    bool operator==(const SearchableItem &) const = default;
};

// A named index kept as "<folder>/<name>.index.sqlite". Every instance opens its own
// connection, so several instances (also in other processes) may work on one index at once.
// Operations are synchronous and throw SpotlightError when the file cannot be used.
class SearchableIndex
{
public:
    // The name must be one plain file name of letters, digits, '.', '-' and '_'.
    SearchableIndex(const QString &name, const QString &folder);
    ~SearchableIndex();
    SearchableIndex(const SearchableIndex &) = delete;
    SearchableIndex &operator=(const SearchableIndex &) = delete;

    QString filePath() const { return m_path; }

    // Adds the items, replacing those with the same identifier and type.
    void indexItems(const QList<SearchableItem> &items, int priority);
    void deleteItems(const QStringList &identifiers, const QString &type);
    void deleteAllItems(const QString &type);

    // Items of the type whose description holds every word of the text as a word prefix,
    // newest first. Empty for a text without words.
    QList<SearchableItem> search(const QString &text, const QString &type, int limit = 100) const;
    std::optional<SearchableItem> item(const QString &identifier, const QString &type) const;
    QList<SearchableItem> items(const QString &type) const; // newest first

    static bool isValidName(const QString &name);

private:
    void prepareLayout();

    struct Db;
    Db *m_db = nullptr;
    QString m_path;
};

} // namespace sonavra::platform
