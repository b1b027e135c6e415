#pragma once

#include "shell/bridge/DarwinNotifier.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace keyboard {

// Whether the app answers: posts `ping` and waits up to `timeout` for a `pong` on `stream`, which
// the caller opened before (so that no answer is missed; a pong already buffered counts). False
// on time-out. The stream must outlive the wait and is not read by anyone else meanwhile.
QCoro::Task<bool> pingApp(sonavra::DarwinNotifier &notifier, sonavra::DarwinEventStream &stream,
                          std::chrono::milliseconds timeout);

} // namespace keyboard
