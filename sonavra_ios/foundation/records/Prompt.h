#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace sonavra {

// One input/output pair shown to the language model after a prompt's instructions.
struct PromptExample
{
    QUuid id;
    QString input;  // what the user dictated
    QString output; // what the language model should answer

    bool operator==(const PromptExample &) const = default;

    QJsonObject toJson() const;                            // keys id (upper-case UUID), input, output
    static PromptExample fromJson(const QJsonValue &json); // all three keys required
};

// A built-in rewriting style; built in code only, never stored.
struct Prompt
{
    QString id; // "message", "email", "note", "meeting"
    QString name;
    QString content; // instructions for the language model
    QString description;
    QList<PromptExample> examples;

    bool operator==(const Prompt &) const = default;

    // The four process-wide prompts, built once on first use. Example ids are fresh random
    // UUIDs in every run and stable within one.
    static const Prompt &message();
    static const Prompt &email();
    static const Prompt &note();
    static const Prompt &meeting();
};

// A raw prompt template name for local models; any string is one.
struct LocalModelPromptTemplate
{
    QString rawValue;

    bool operator==(const LocalModelPromptTemplate &) const = default;

    QJsonValue toJson() const { return rawValue; } // the bare string
    static LocalModelPromptTemplate fromJson(const QJsonValue &json);
};

size_t qHash(const PromptExample &example, size_t seed = 0) noexcept;
size_t qHash(const LocalModelPromptTemplate &value, size_t seed = 0) noexcept;

} // namespace sonavra
