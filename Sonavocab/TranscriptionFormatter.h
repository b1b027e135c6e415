#pragma once
// The transcript's last formatting step: annotations out and, for British English, British
// spelling.

#include <QString>

namespace sonavocab {

struct TranscriptionFormatter
{
    // Never fails; "en-UK" counts as "en-GB". Runs the text transformer pipeline, so it may take
    // a moment: keep it off the main thread.
    static QString format(const QString& text, const QString& language);
};

} // namespace sonavocab
