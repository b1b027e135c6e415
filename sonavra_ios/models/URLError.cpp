/*
 * Turns URL-loading failures into user-facing text and decides whether a caught exception of
 * several unrelated types means that the work was cancelled.
 */
#include "models/URLError.h"

#include "foundation/Cancellation.h"
#include "foundation/Net.h"

namespace sonavra {

QString URLError::localizedDescription() const
{
    QString text;
    switch (m_code) {
    case Code::badURL:
        text = QStringLiteral("The address is not a valid URL");
        break;
    case Code::badServerResponse:
        text = QStringLiteral("The server returned an unexpected response");
        break;
    case Code::cancelled:
        text = QStringLiteral("The request was cancelled");
        break;
    case Code::timedOut:
        text = QStringLiteral("The request timed out");
        break;
    case Code::cannotConnect:
        text = QStringLiteral("Could not connect to the server");
        break;
    case Code::networkConnectionLost:
        text = QStringLiteral("The network connection was lost");
        break;
    case Code::insecureConnection:
        text = QStringLiteral("Plain http is only allowed to this machine; use https");
        break;
    case Code::plainHttpOutsideLocalNetwork:
        text = QStringLiteral("Plain http is only allowed to this machine and the local network; use https");
        break;
    case Code::cannotWriteToFile:
        text = QStringLiteral("The download could not be written to disk");
        break;
    }
    // The detail follows a colon: timedOut with the detail "model.bin" gives "The request timed
    // out: model.bin", and without a detail the sentence stands alone.
    return m_detail.isEmpty() ? text : text + QStringLiteral(": ") + m_detail;
}

bool isCancellation(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so "no error" is answered before the
    // try block.
    if (!error)
        return false;
    try {
        // Rethrowing is how the stored exception's type is found. The last handler takes whatever
        // is left, so the rethrown error does not reach the caller.
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (const URLError &e) {
        return e.kind() == URLError::Code::cancelled;
    } catch (const Net::NetError &e) {
        return e.kind() == Net::NetError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

} // namespace sonavra
