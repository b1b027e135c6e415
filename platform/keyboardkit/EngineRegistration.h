#pragma once

#include <QString>

namespace sonavra::keyboardkit {

// Whether the input-method daemon of this session offers an engine: it knows the engine's
// component and hands the engine out by name, so the desktop can switch to it.
enum class EngineRegistration {
    registered,
    notRegistered,     // the daemon answers but does not know the engine
    daemonUnreachable, // no daemon address, or nothing answers there
};

// Asks the daemon found the way IBus clients find it (IBUS_ADDRESS, else the session's address
// file) on a connection of its own; waits at most `timeoutMs` for the answer.
EngineRegistration engineRegistration(const QString &engineName, int timeoutMs = 1000);

} // namespace sonavra::keyboardkit
