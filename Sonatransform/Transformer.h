#pragma once
// The catalogue of transformers (public surface of the module) and the steps of a run.

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <set>

namespace sonatransform {

enum class Transformer {
    fillerWords,
    punctuationDictation,
    aiCleanup,
    profanity,
    paragraph,
    list,
    lowercase,
    time,
    date,
    currency,
    phone,
    email,
    url,
    address,
    numbers,
    emoji,
    americanSpelling,
    britishSpelling,
};

using TransformerSet = std::set<Transformer>;

struct TransformStep
{
    enum class Kind {
        numbers,
        fillerWords,
        punctuationDictation,
        aiCleanup,
        profanity,
        paragraph,
        list,
        lowercase,
        time,
        date,
        currency,
        phone,
        email,
        url,
        address,
        emoji,
        americanSpelling,
        britishSpelling,
    };
    Kind kind = Kind::numbers;
    bool digits = false; // only for `numbers`: all-digit output

    static TransformStep numbers(bool digits) { return {Kind::numbers, digits}; }
    static TransformStep of(Kind kind) { return {kind, false}; }
    bool operator==(const TransformStep&) const = default;
};

namespace catalogue {
const QList<Transformer>& allCases();
QString rawValue(Transformer t);
std::optional<Transformer> fromRawValue(const QString& raw); // exact, case-sensitive
QString displayName(Transformer t);
QString description(Transformer t);
TransformStep step(Transformer t);    // `numbers` gives numbers(digits: false)
QString transformerId(Transformer t); // the registry identifier of its transformer type
QString transformerId(TransformStep::Kind kind);

QJsonValue toJson(Transformer t);
std::optional<Transformer> fromJson(const QJsonValue& value); // nothing for any other value

const TransformerSet& voiceDefaults();
const TransformerSet& allFormatters();
const TransformerSet& allCleanup();
} // namespace catalogue

} // namespace sonatransform
