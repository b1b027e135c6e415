#pragma once

#include "foundation/TextUtilities.h"

#include <QString>

#include <optional>

namespace sonavra {

// The statistics screen's playful sentence for a word count: none below 1, a starter text up
// to 499, from 500 "That's " and a comparison. Localized, the English text as the key.
std::optional<QString> wordCountMilestoneMessage(qint64 words, bool forOrganization);
QString organizationStarterMessage(qint64 words);
QString personalStarterMessage(qint64 words);
QString organizationMilestoneComparison(qint64 words);
QString personalMilestoneComparison(qint64 words);

} // namespace sonavra
