#pragma once

#include "foundation/records/Mode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

namespace sonavra {

// Long date and short time in one locale and time zone, as the language model is told the
// current moment ("December 31, 2026 at 10:05 AM").
class PromptDateFormatter
{
public:
    PromptDateFormatter(const QByteArray &timeZoneId, const QString &localeId);
    ~PromptDateFormatter();
    PromptDateFormatter(const PromptDateFormatter &) = delete;
    PromptDateFormatter &operator=(const PromptDateFormatter &) = delete;

    QString format(const QDateTime &moment) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The process-wide formatter, made on first use with the device's time zone and locale of
// that moment and kept for the life of the process.
const PromptDateFormatter &promptDateFormatter();

// What the prompt reads of the device.
struct PromptContext
{
    QDateTime now;
    QByteArray timeZoneId; // "Europe/Berlin"
    QString localeId;      // "en_US"
    const PromptDateFormatter *formatter = nullptr;

    // The clock, the current zone and locale, and the process-wide formatter.
    static PromptContext current();
};

// The user message for the language model: the mode's instructions, the built-in examples of
// its kind, the current time, the spoken language and the transcript, as headed blocks.
QString buildPromptMessage(const Mode &mode, const QString &transcript);
QString buildPromptMessage(const Mode &mode, const QString &transcript, const PromptContext &context);

} // namespace sonavra
