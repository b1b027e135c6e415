/*
 * Describes the available transformers in one constant table and answers the catalogue's questions
 * from it: names for storage and display, the step to run, the registry identifier and the
 * ready-made sets. Lookups by Transformer index the table directly, while lookups by raw name or
 * step kind scan it. A new transformer therefore needs an enumerator, a row at the same position,
 * a step kind and a case in registeredType().
 */
#include "Sonatransform/Transformer.h"

namespace sonatransform::catalogue {

namespace {

// One row of the table. raw is the text form used in JSON, so changing it makes stored values
// unreadable; id has to equal the id() of the transformer class.
struct Entry
{
    Transformer transformer;
    const char* raw;
    const char* displayName;
    const char* description;
    TransformStep::Kind kind;
    const char* id;
};

using K = TransformStep::Kind;
using T = Transformer;

// Rows must stand in the order of the Transformer enumerators, since entry() uses the enumerator
// as the index. The order of TransformStep::Kind is different: numbers is 0 there but 14 here.
const Entry kEntries[] = {
    {T::fillerWords, "fillerWords", "Filler Words", "Removes um, uh, like, you know", K::fillerWords, "fwt"},
    {T::punctuationDictation, "punctuationDictation", "Punctuation Dictation",
     "Converts 'period' to '.', 'comma' to ','", K::punctuationDictation, "punctuation"},
    {T::aiCleanup, "aiCleanup", "AI Cleanup", "Removes AI artifacts like em-dashes", K::aiCleanup, "aic"},
    {T::profanity, "profanity", "Profanity Filter", "Softens profanity with asterisks", K::profanity, "profanity"},
    {T::paragraph, "paragraph", "Paragraphs", "Adds paragraph breaks at natural points", K::paragraph, "para"},
    {T::list, "list", "List Formatting", "Formats numbered and bulleted lists", K::list, "list"},
    {T::lowercase, "lowercase", "Lowercase", "Converts text to lowercase", K::lowercase, "lct"},
    {T::time, "time", "Time", "Formats times: 'ten thirty' \u2192 '10:30'", K::time, "time"},
    {T::date, "date", "Date", "Formats dates: 'march fifteenth' \u2192 'March 15'", K::date, "date"},
    {T::currency, "currency", "Currency", "Formats money: 'fifty dollars' \u2192 '$50'", K::currency, "currency"},
    {T::phone, "phone", "Phone Numbers", "Formats phone numbers", K::phone, "phone"},
    {T::email, "email", "Email Addresses", "Formats emails: 'anna at example dot com' \u2192 'anna@example.com'",
     K::email, "email"},
    {T::url, "url", "URLs", "Formats URLs: 'w w w dot' \u2192 'www.'", K::url, "url"},
    {T::address, "address", "Addresses", "Formats street addresses", K::address, "address"},
    {T::numbers, "numbers", "Numbers", "Normalizes numbers; set digits: true for all-digit output", K::numbers, "num"},
    {T::emoji, "emoji", "Emoji", "Converts descriptions to emoji: 'thumbs up' \u2192 '\U0001F44D'", K::emoji, "emoji"},
    {T::americanSpelling, "americanSpelling", "American Spelling", "Converts to American spelling", K::americanSpelling,
     "american"},
    {T::britishSpelling, "britishSpelling", "British Spelling", "Converts to British spelling", K::britishSpelling,
     "british"},
};

const Entry& entry(Transformer t)
{
    // No range check: t has to be a declared enumerator.
    return kEntries[int(t)];
}

} // namespace

const QList<Transformer>& allCases()
{
    static const QList<Transformer> all = [] {
        QList<Transformer> out;
        for (const Entry& e : kEntries)
            out.append(e.transformer);
        return out;
    }();
    return all;
}

QString rawValue(Transformer t)
{
    return QString::fromLatin1(entry(t).raw);
}

// Matches the raw name, not the identifier: "aiCleanup" is found, "aic" is not.
std::optional<Transformer> fromRawValue(const QString& raw)
{
    for (const Entry& e : kEntries)
        if (raw == QLatin1String(e.raw))
            return e.transformer;
    return std::nullopt;
}

QString displayName(Transformer t)
{
    // Display texts are read as UTF-8 because descriptions contain arrows and an emoji; raw names
    // and identifiers are plain ASCII.
    return QString::fromUtf8(entry(t).displayName);
}
QString description(Transformer t)
{
    return QString::fromUtf8(entry(t).description);
}
TransformStep step(Transformer t)
{
    // The digits flag is false here, so a caller wanting all-digit output builds the step with
    // TransformStep::numbers(true), as the set form of run() does.
    return TransformStep::of(entry(t).kind);
}
QString transformerId(Transformer t)
{
    return QString::fromLatin1(entry(t).id);
}

// Has to search by kind because the two enumerations are ordered differently. A kind without a row
// gives an empty string.
QString transformerId(TransformStep::Kind kind)
{
    for (const Entry& e : kEntries)
        if (e.kind == kind)
            return QString::fromLatin1(e.id);
    return {};
}

QJsonValue toJson(Transformer t)
{
    return rawValue(t);
}

// Reads back what toJson() writes; an unknown string gives nothing, just as a number or an object
// does.
std::optional<Transformer> fromJson(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return fromRawValue(value.toString());
}

const TransformerSet& voiceDefaults()
{
    // Leaves out address, numbers and emoji, which allFormatters() adds.
    static const TransformerSet set{T::time, T::date, T::currency, T::phone, T::email, T::url};
    return set;
}

const TransformerSet& allFormatters()
{
    static const TransformerSet set{T::time, T::date,    T::currency, T::phone, T::email,
                                    T::url,  T::address, T::numbers,  T::emoji};
    return set;
}

// Together with allFormatters() this covers 16 of the 18 transformers. The two spelling
// conversions are in neither set and have to be chosen explicitly.
const TransformerSet& allCleanup()
{
    static const TransformerSet set{
        T::fillerWords, T::punctuationDictation, T::aiCleanup, T::profanity, T::paragraph, T::list, T::lowercase};
    return set;
}

} // namespace sonatransform::catalogue
