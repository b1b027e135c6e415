#pragma once

#include <QString>

#include <optional>

namespace sonavra {

// Removes the sound annotations speech models put into transcripts: every closed "[...]",
// "(...)" and "*...*" span on one line, shortest first; then collapses runs of spaces and trims
// spaces at both ends (line breaks and tabs stay). An opening mark that is never closed is
// ordinary text ("5 * 3 is 15" stays whole).
QString cleanTranscriptAnnotations(const QString &text);

// The statistics screen's playful sentence for a word count: none below 1, a starter text up
// to 499, from 500 "That's " and a comparison. Localized, the English text as the key.
std::optional<QString> wordCountMilestoneMessage(qint64 words, bool forOrganization);
QString organizationStarterMessage(qint64 words);
QString personalStarterMessage(qint64 words);
QString organizationMilestoneComparison(qint64 words);
QString personalMilestoneComparison(qint64 words);

} // namespace sonavra
