#pragma once

#include <exception>

namespace sonavra {

// Thrown when a long operation notices that its caller no longer wants the result.
class CancelledError : public std::exception
{
public:
    const char *what() const noexcept override { return "The operation was cancelled"; }
};

} // namespace sonavra
