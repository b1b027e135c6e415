#pragma once

#include <QString>

#include "foundation/SourceLocation.h"

#include <optional>

namespace keyboard {

// The keyboard's failure lines: the app's line format at the error level, never an error report
// (the keyboard keeps none).
namespace KeyboardLog {

// "<message>: <error description>", or the message alone without an error.
void error(const QString &message, const std::optional<QString> &errorDescription = std::nullopt,
           sonavra::SourceLocation where = sonavra::SourceLocation::current());
// The message is treated as private: release builds log "<private>" in its place.
void write(const QString &message, sonavra::SourceLocation where = sonavra::SourceLocation::current());

QString errorLine(const QString &message, const std::optional<QString> &errorDescription);

} // namespace KeyboardLog

} // namespace keyboard
