#pragma once

#include <QString>

namespace sonavocab {

// Plain lower-case Latin: transliterated to Latin, reduced to ASCII letters where a Latin letter
// has a plain form, combining marks removed, lower-cased. Items and transcript words go through
// the same transform, so the fold alone decides whether they can match.
QString fold(const QString& text);

} // namespace sonavocab
