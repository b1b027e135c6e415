#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace sonavra {

// Links that reopen common host apps of the keyboard after a dictation, by bundle identifier
// (exact, case-sensitive). Built once, on first use.
const QHash<QString, QString> &hostAppReturnLinks();

// The link text for the host app, or nothing when the table has no entry for it.
std::optional<QString> hostAppReturnLink(const QString &bundleIdentifier);

} // namespace sonavra
