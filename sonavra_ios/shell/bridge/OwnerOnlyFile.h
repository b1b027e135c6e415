#pragma once

#include <QByteArray>
#include <QString>

namespace sonavra {

// Replaces the file atomically (temporary file, then rename) with owner-only permissions: the
// bridge's and the stores' files hold transcripts, modes and word lists.
bool writeOwnerOnlyFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace sonavra
