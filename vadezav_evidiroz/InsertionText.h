#pragma once

#include "shell/bridge/PortalRecords.h"

#include <QString>

#include <optional>

namespace keyboard {

// How the keyboard fits a dictated text to what is already before the cursor: a separating
// space, and the case of the first word.

// The four characters after which the next word starts a sentence: "." "!" "?" and line feed.
bool isSentenceTerminator(const QString &character);
// White_Space, the line and paragraph separators, zero width space, BOM and no-break space.
bool isWhitespaceLike(const QString &character);
// U+000A to U+000D, U+0085, U+2028, U+2029.
bool isNewline(const QString &character);

// The text to type for `result` after `contextBefore`; none when there is nothing to type.
std::optional<QString> insertionText(const sonavra::PendingResult &result, const std::optional<QString> &contextBefore,
                                     bool autocapitalize);

// `text` with its first word's initial upper-cased after a sentence end (or at the start),
// lower-cased after anything else unless the word keeps its capital (the pronoun "I", a name).
QString adjustingFirstWordCase(const QString &text, const std::optional<QString> &previous);

// Whether `word` (the first word of `text`) keeps its capital in the middle of a sentence.
bool keepsCapitalization(const QString &word, const QString &text);

} // namespace keyboard
