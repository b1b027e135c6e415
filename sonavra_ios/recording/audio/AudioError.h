#pragma once

#include "foundation/Error.h"

#include <QString>

namespace sonavra {

// Common base of the audio layer's exceptions: an enum case as the code, the enum's name as
// the domain, and a complete message.
class AudioError : public Error
{
public:
    AudioError(QString domain, qint64 code, QString message)
        : m_domain(std::move(domain)), m_code(code), m_message(std::move(message))
    {}
    QString domain() const override { return m_domain; }
    qint64 code() const override { return m_code; }
    QString localizedDescription() const override { return m_message; }

private:
    QString m_domain;
    qint64 m_code;
    QString m_message;
};

// A file of ours that could not be created, opened or written; the message names it, and the
// system's reason ("No space left on device") is kept apart for the screens.
class AudioFileWriteError : public AudioError
{
public:
    explicit AudioFileWriteError(const QString &message, QString systemReason = {})
        : AudioError(QStringLiteral("AudioFileWriteError"), 0, message), m_systemReason(std::move(systemReason))
    {}
    const QString &systemReason() const { return m_systemReason; }

private:
    QString m_systemReason;
};

} // namespace sonavra
