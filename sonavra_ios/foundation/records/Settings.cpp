/*
 * Converts the user's word lists to and from JSON and builds the sorted list of vocabulary words
 * and replacements. Two decoders read the same four keys: the strict one lets a decoding error
 * reach its caller, the tolerant one keeps what reads and counts the rest. Both decode a
 * replacement through Replacement::fromJson, so an entry good enough for one is good enough for
 * the other. The sorted list is built from the two lists passed in and leaves them as they are.
 */
#include "foundation/records/Settings.h"

#include "foundation/records/Json.h"

#include <QHashFunctions>
#include <QUuid>

#include <algorithm>
#include <numeric>

namespace sonavra {

// Two calls with the same texts give replacements that differ in id, and so are unequal and listed
// as separate items.
Replacement Replacement::make(const QString &original, const QString &with)
{
    return {json::uuidString(QUuid::createUuid()), original, with};
}

QJsonObject Replacement::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("original"), original}, {QStringLiteral("with"), with}};
}

Replacement Replacement::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    return {o.requiredString(QStringLiteral("id")), o.requiredString(QStringLiteral("original")),
            o.requiredString(QStringLiteral("with"))};
}

// A word's id is derived from the word itself, so the same word listed twice yields the same id
// twice, while a replacement keeps its id when its texts are edited.
QString SettingsTextItem::id() const
{
    return kind == Kind::vocabulary ? QStringLiteral("vocab-") + word : replacement.id;
}

QString SettingsTextItem::text() const
{
    return kind == Kind::vocabulary ? word : replacement.original;
}

const Settings &Settings::defaultSettings()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const Settings settings{{QStringLiteral("Sonavra")}, {}, {}, {}};
    return settings;
}

QList<SettingsTextItem> Settings::textItems(const QStringList &vocabulary, const QList<Replacement> &replacements)
{
    QList<SettingsTextItem> items;
    items.reserve(vocabulary.size() + replacements.size());
    for (const QString &word : vocabulary)
        items.append(SettingsTextItem::vocabularyItem(word));
    for (const Replacement &replacement : replacements)
        items.append(SettingsTextItem::replacementItem(replacement));
    // Compared as sequences of Unicode scalars of the NFC form: canonically equal texts sort
    // together, and characters beyond the BMP order by code point, not by UTF-16 unit.
    QList<QList<uint>> keys;
    keys.reserve(items.size());
    for (const SettingsTextItem &item : items)
        keys.append(item.text().toLower().normalized(QString::NormalizationForm_C).toUcs4());
    // Positions are sorted instead of items, so each key is computed once and keys[i] still
    // belongs to items[i] during the sort. For "b", "A", "a" the keys are b, a, a and the order
    // becomes 1, 2, 0, giving "A", "a", "b": equal keys keep their input order, which also puts a
    // word before a replacement with the same text.
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::lexicographical_compare(keys[a].begin(), keys[a].end(), keys[b].begin(), keys[b].end());
    });
    QList<SettingsTextItem> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.append(items[i]);
    return sorted;
}

QJsonObject Settings::toJson() const
{
    QJsonArray replacementArray;
    for (const Replacement &replacement : replacements)
        replacementArray.append(replacement.toJson());
    return {{QStringLiteral("vocabulary"), QJsonArray::fromStringList(vocabulary)},
            {QStringLiteral("replacements"), replacementArray},
            {QStringLiteral("modeKeys"), QJsonArray::fromStringList(modeKeys)},
            {QStringLiteral("favoriteModelIDs"), QJsonArray::fromStringList(favoriteModelIDs)}};
}

Settings Settings::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    Settings s;
    s.vocabulary = o.stringList(QStringLiteral("vocabulary"));
    if (const auto array = o.optionalArray(QStringLiteral("replacements")))
        s.replacements = json::decodeArray<Replacement>(*array, QStringLiteral("replacements"), &Replacement::fromJson);
    s.modeKeys = o.stringList(QStringLiteral("modeKeys"));
    s.favoriteModelIDs = o.stringList(QStringLiteral("favoriteModelIDs"));
    return s;
}

Settings Settings::fromReadableParts(const QJsonValue &value, int *dropped)
{
    int lost = 0;
    // For anything but an object toObject() gives an empty one, so the steps below find no keys:
    // the result is four empty lists and a count of exactly 1.
    const QJsonObject object = value.toObject();
    if (!value.isObject())
        ++lost;
    // Reads one list of strings and adds its losses to the shared count. The list "a", 3, "b"
    // gives "a" and "b" and one loss; a value that is not an array is one loss, whatever it holds.
    const auto strings = [&](const QString &key) {
        QStringList out;
        const QJsonValue list = object.value(key);
        // An absent or null list is a valid empty one for the strict decoder too, so it is not
        // counted as a loss.
        if (list.isUndefined() || list.isNull())
            return out;
        if (!list.isArray()) {
            ++lost;
            return out;
        }
        for (const QJsonValue &item : list.toArray()) {
            if (item.isString())
                out.append(item.toString());
            else
                ++lost;
        }
        return out;
    };
    Settings s;
    s.vocabulary = strings(QStringLiteral("vocabulary"));
    s.modeKeys = strings(QStringLiteral("modeKeys"));
    s.favoriteModelIDs = strings(QStringLiteral("favoriteModelIDs"));
    const QJsonValue replacements = object.value(QStringLiteral("replacements"));
    if (replacements.isArray()) {
        for (const QJsonValue &item : replacements.toArray()) {
            // The try block sits inside the loop so that a bad entry costs only itself; an object
            // without "with" adds one loss and the next entry is still read.
            try {
                s.replacements.append(Replacement::fromJson(item));
            } catch (const DecodingError &) {
                ++lost;
            }
        }
    } else if (!replacements.isUndefined() && !replacements.isNull()) {
        ++lost;
    }
    // Written even when nothing was lost, so the caller need not set it to 0 first.
    if (dropped)
        *dropped = lost;
    return s;
}

// Covers the same three fields that operator== compares; a field added to the struct may be left
// out here without harm, but one that equality ignores must not be hashed.
size_t qHash(const Replacement &r, size_t seed) noexcept
{
    return qHashMulti(seed, r.id, r.original, r.with);
}

size_t qHash(const SettingsTextItem &item, size_t seed) noexcept
{
    // The leading 0 or 1 keeps the two kinds apart, and only the field that the kind uses is
    // hashed.
    if (item.kind == SettingsTextItem::Kind::vocabulary)
        return qHashMulti(seed, 0, item.word);
    return qHashMulti(seed, 1, item.replacement);
}

} // namespace sonavra
