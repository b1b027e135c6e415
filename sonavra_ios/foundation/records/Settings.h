#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace sonavra {

// A text replacement applied to transcripts.
struct Replacement
{
    QString id; // a new one gets the upper-case string of a fresh random UUID
    QString original;
    QString with;

    bool operator==(const Replacement &) const = default;

    static Replacement make(const QString &original, const QString &with);

    QJsonObject toJson() const;
    static Replacement fromJson(const QJsonValue &json); // all three keys required
};

// One row of the vocabulary screens: a vocabulary word or a replacement.
struct SettingsTextItem
{
    enum class Kind { vocabulary, replacement };

    Kind kind = Kind::vocabulary;
    QString word;            // for a vocabulary item
    Replacement replacement; // for a replacement item

    static SettingsTextItem vocabularyItem(const QString &word) { return {Kind::vocabulary, word, {}}; }
    static SettingsTextItem replacementItem(const Replacement &r) { return {Kind::replacement, {}, r}; }

    // "vocab-" + the word, or the replacement's id.
    QString id() const;
    // The text the list is sorted by: the word, or the replacement's original.
    QString text() const;

    bool operator==(const SettingsTextItem &) const = default;
};

// The user's word-level preferences and lists kept across restarts.
struct Settings
{
    QStringList vocabulary;
    QList<Replacement> replacements;
    QStringList modeKeys;
    QStringList favoriteModelIDs;

    bool operator==(const Settings &) const = default;

    // Used when nothing can be loaded: the product name as the one vocabulary word.
    static const Settings &defaultSettings();

    // Words then replacements, sorted stably by lower-cased text.
    static QList<SettingsTextItem> textItems(const QStringList &vocabulary, const QList<Replacement> &replacements);

    QJsonObject toJson() const; // all four keys, always arrays
    // A missing or null key is an empty list; any other type fails the decode.
    static Settings fromJson(const QJsonValue &json);
    // For a file that does not decode whole: every word, replacement, mode key and favourite
    // that still reads, each list on its own; `dropped` counts what did not. Not an object:
    // nothing reads.
    static Settings fromReadableParts(const QJsonValue &json, int *dropped = nullptr);
};

size_t qHash(const Replacement &replacement, size_t seed = 0) noexcept;
size_t qHash(const SettingsTextItem &item, size_t seed = 0) noexcept;

} // namespace sonavra
