#pragma once
// Dominant-language guess for a text (CLD2), as a BCP-47-like code ("en", "de", "zh-Hans").

#include <QString>

#include <optional>

namespace sonavra::language {

// The dominant language of `text`, or nothing when the text gives no reliable clue.
std::optional<QString> dominantLanguage(const QString& text);

} // namespace sonavra::language
