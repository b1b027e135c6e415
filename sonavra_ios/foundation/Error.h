#pragma once

#include <QString>

#include <exception>
#include <string>

namespace sonavra {

// Base of the app's exception types (RecordingError, TranscriptionError, ...): each carries an
// enum case as its code, a domain naming the enum, and a message for people. Log::write and the
// error reports read these three.
class Error : public std::exception
{
public:
    virtual QString domain() const = 0;
    virtual qint64 code() const = 0;
    virtual QString localizedDescription() const = 0;

    const char *what() const noexcept override;

private:
    mutable std::string m_what;
};

} // namespace sonavra
