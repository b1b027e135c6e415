#pragma once

#include <QString>

namespace sonavra::share {

// The longest name, in UTF-8 bytes, that a shared file keeps inside its copy's name: the copy's
// prefix, UUID and the temporary suffix must still fit in one file-name component (255 bytes).
inline constexpr int kMaxNameBytes = 160;

// The part of an outside file name that may go into the copy's name: its last path piece, with
// path separators and control characters removed, cut to kMaxNameBytes while keeping a short
// extension, so the app still sees the format. Empty when nothing usable is left.
QString shareFileName(const QString &originalPath);

} // namespace sonavra::share
