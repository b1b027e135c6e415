/*
 * Builds the what() text on first use and keeps it in the object, so the returned pointer outlives
 * the call. Since what() is noexcept, an exception while building yields a fixed literal instead.
 */
#include "foundation/Error.h"

namespace sonavra {

const char *Error::what() const noexcept
{
    try {
        if (m_what.empty())
            m_what = localizedDescription().toStdString();
    } catch (...) {
        return "sonavra::Error";
    }
    return m_what.c_str();
}

} // namespace sonavra
