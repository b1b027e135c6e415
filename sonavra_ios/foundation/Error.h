#pragma once

#include <QString>

#include <exception>
#include <string>

namespace sonavra {

// Base of the app's exception types (RecordingError, TranscriptionError, ...): each carries an
// enum case as its code, a domain naming the enum, and a message for people. Log::write and the
// error reports read these three, the message in its longer form for the log.
class Error : public std::exception
{
public:
    virtual QString domain() const = 0;
    virtual qint64 code() const = 0;
    virtual QString localizedDescription() const = 0;
    // What the log and the error reports say: the description, with what only a developer needs
    // to find the cause. Never shown on screen.
    virtual QString logDescription() const { return localizedDescription(); }

    const char *what() const noexcept override;

private:
    mutable std::string m_what;
};

} // namespace sonavra
