/*
 * Rewrites spoken numbers in a fixed sequence: English runs of number words first, then ordinal
 * words and single digits in an order set by the context's `digits` flag, and last the large
 * number words. The words come from the "numbers" table, keyed by section and then by language.
 * Compiled patterns are kept per language in one shared cache behind a mutex, while the
 * replacement strings are read from the table on each call and matched to the patterns by word. A
 * language that a section lacks skips that pass.
 */
#include "Sonatransform/transformers/NumericTransformer.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/TransformContext.h"
#include "Sonatransform/transformers/NumberWords.h"

#include <QJsonObject>

#include <cstdlib>

namespace sonatransform {

using namespace support;

namespace {

QHash<QString, QString> languageTable(const char* name, const QString& language)
{
    // A missing section turns into an empty object and so an undefined value here, which ends as
    // an empty hash, not an error.
    const QJsonValue v = table("numbers").value(QLatin1String(name)).toObject().value(language);
    if (v.isUndefined())
        return {};
    return stringMap(v);
}

// Tells a language the section lacks from one whose list is empty; languageTable() and
// digitWords() return an empty hash for both.
bool hasLanguage(const char* name, const QString& language)
{
    return table("numbers").value(QLatin1String(name)).toObject().contains(language);
}

QHash<QString, QString> digitWords(const QString& language)
{
    // Stored as a list for the digits 0 to 9.
    QHash<QString, QString> out;
    const QStringList words = stringList(
        table("numbers").value(QLatin1String("digitWords")).toObject().value(language));
    // The position in the list is the digit itself: the word at index 7 is stored under "7".
    for (int d = 0; d < words.size(); ++d)
        out.insert(QString::number(d), words[d]);
    return out;
}

// Languages whose word for one is also the indefinite article ("un chat", "een huis"): there it
// becomes 1 only where no word follows it.
bool oneIsArticle(const QString& language)
{
    static const QSet<QString> languages = {QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("pt"),
                                            QStringLiteral("nl"), QStringLiteral("sv"), QStringLiteral("tr")};
    return languages.contains(language);
}

} // namespace

NumericRegexCache& NumericRegexCache::shared()
{
    static NumericRegexCache instance;
    return instance;
}

NumericRegexCache::NumericRegexCache()
{
    // A lone ASCII digit: not part of a longer number, a decimal ("3.5"), a time ("10:30"),
    // an amount ("$5") or a percentage.
    singleDigitRegex_ = Regex::compile(
        QStringLiteral("(?<![0-9a-zA-Z$\u20AC\u00A3\u00A5#])(?<![0-9][.,:])([0-9])(?![0-9a-zA-Z%])(?![.,:][0-9])"));
    // singleDigitRegex() dereferences this pointer without a check, so the cache must not exist
    // without the pattern.
    if (!singleDigitRegex_)
        std::abort();
}

// Builds a language's patterns on first request and returns a copy, so the caller can go through
// it after the lock is released. With `values` set the section holds a list and the words are its
// entries; otherwise it holds a map and the words are its keys.
std::optional<NumericRegexCache::Entries> NumericRegexCache::entries(QHash<QString, Entries>& cache, const char* name,
                                                                     const QString& language, bool values)
{
    std::lock_guard guard(lock_);
    if (auto it = cache.constFind(language); it != cache.constEnd())
        return it.value();
    // Nothing is cached for an unknown language, so this test runs again on the next request for
    // it.
    if (!hasLanguage(name, language))
        return std::nullopt;
    QStringList words;
    if (values) {
        words = digitWords(language).values();
    } else {
        words = languageTable(name, language).keys();
    }
    // Longest first, so that a hyphenated word ("dix-sept") is replaced before its parts.
    Entries list;
    for (const QString& w : longestFirst(words)) {
        auto re = Regex::compile(QStringLiteral("\\b") + Regex::escape(w) + QStringLiteral("\\b"),
                                 Regex::CaseInsensitive);
        // A word whose pattern does not compile is left out; the rest of the list still works.
        if (re)
            list.append({w, re});
    }
    cache.insert(language, list);
    return list;
}

std::optional<NumericRegexCache::Entries> NumericRegexCache::ordinalRegexes(const QString& language)
{
    return entries(ordinalCache_, "ordinalWords", language, false);
}

std::optional<NumericRegexCache::Entries> NumericRegexCache::smallWordRegexes(const QString& language)
{
    return entries(smallWordCache_, "digitWords", language, true);
}

std::optional<NumericRegexCache::Entries> NumericRegexCache::largeNumberRegexes(const QString& language)
{
    return entries(largeNumberCache_, "largeNumberWords", language, false);
}

QString NumericTransformer::transform(const QString& input, TransformContext& context) const
{
    const QString language = context.languageCode();
    NumericRegexCache& cache = NumericRegexCache::shared();
    QString text = input;
    const bool english = language == QLatin1String("en");

    // English runs of number words are read as one number: "twenty one" is 21, not "20 1".
    if (english)
        text = composeEnglishNumbers(composeEnglishOrdinals(text));

    auto ordinalPass = [&] {
        if (auto ordinals = cache.ordinalRegexes(language)) {
            const auto forms = languageTable("ordinalWords", language);
            for (const auto& [word, re] : *ordinals) {
                if (!forms.contains(word))
                    continue;
                const QString form = forms.value(word);
                if (english && word == QLatin1String("second")) {
                    // "wait a second", "one second", "per second": the unit of time, not the ordinal.
                    text = re->replaceBackwards(text,
                                                [&](const RegexMatch& m, const QString& s) -> std::optional<QString> {
                                                    // An empty result leaves this match as it stands.
                                                    if (secondIsTimeUnit(s, m.start))
                                                        return std::nullopt;
                                                    return form;
                                                });
                    continue;
                }
                text = re->replaceAllLiteral(text, form);
            }
        }
    };
    auto digitPass = [&] {
        if (const auto digits = digitWords(language); !digits.isEmpty()) {
            if (context.digits) {
                // The table leads from digit to word, so it is turned round here: "7" to "sept"
                // becomes "sept" to "7".
                QHash<QString, QString> inverse;
                for (auto it = digits.begin(); it != digits.end(); ++it)
                    inverse.insert(it.value(), it.key());
                if (auto small = cache.smallWordRegexes(language)) {
                    for (const auto& [word, re] : *small) {
                        if (!inverse.contains(word))
                            continue;
                        const QString digit = inverse.value(word);
                        // A plain replacement would turn "un chat" into "1 chat". With the check,
                        // "un" changes only at the end of the text or before something other than
                        // a word.
                        if (digit == QLatin1String("1") && oneIsArticle(language)) {
                            text = re->replaceBackwards(
                                text, [&](const RegexMatch& m, const QString& s) -> std::optional<QString> {
                                    if (followedByWord(s, m.end()))
                                        return std::nullopt;
                                    return digit;
                                });
                            continue;
                        }
                        text = re->replaceAllLiteral(text, digit);
                    }
                }
            } else {
                // If the list has no word for the digit, the default value puts the digit itself
                // back.
                text = cache.singleDigitRegex().replaceBackwards(text, [&](const RegexMatch& m, const QString& s) {
                    return std::optional<QString>(digits.value(m.group(s, 1), m.text(s)));
                });
            }
        }
    };
    // Digits are spelled out before the ordinal words become short forms, so that "1er" or
    // "1." made from an ordinal word keeps its digit.
    if (context.digits) {
        ordinalPass();
        digitPass();
    } else {
        // In the other order an ordinal written as "1." would lose its digit: no digit follows the
        // stop, so the single digit pattern would match the 1 and spell it out.
        digitPass();
        ordinalPass();
    }

    // Runs whatever the `digits` flag says, so with the flag off a text can hold "five" and "20"
    // side by side.
    if (auto large = cache.largeNumberRegexes(language)) {
        const auto numerals = languageTable("largeNumberWords", language);
        for (const auto& [word, re] : *large)
            if (numerals.contains(word))
                text = re->replaceAllLiteral(text, numerals.value(word));
    }
    return text;
}

} // namespace sonatransform
