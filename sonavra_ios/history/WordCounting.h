#pragma once

#include <QString>
#include <cstdint>

namespace sonavra {

// Temporary until the foundation's word counter and directory layout land on main.
std::int64_t countWords(const QString &text);
QString recordingDatabasePath();
QString recordingsFolderPath();

} // namespace sonavra
