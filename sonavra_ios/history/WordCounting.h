#pragma once

#include <QString>
#include <cstdint>

namespace sonavra {

// Temporary until the foundation's word counter lands on main.
std::int64_t countWords(const QString &text);

} // namespace sonavra
