#pragma once

#include <QString>

namespace sonavra {

// Temporary until the foundation's Log lands on main.
void historyLogWrite(const QString &message, const QString &error, const char *function);

} // namespace sonavra
