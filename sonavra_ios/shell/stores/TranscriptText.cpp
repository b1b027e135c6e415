/*
 * Turns a word count into a localized, joking sentence. wordCountMilestoneMessage() is the entry
 * point: it turns away counts below 1, uses a starter text for small counts and otherwise looks up
 * a comparison in a table ordered by upper bound. Each tone, organization or personal, has its own
 * text for the same count. The table holds untranslated literals, and localized() translates the
 * chosen one at each call, so a newly installed translator shows in the next message.
 */
#include "shell/stores/TranscriptText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <limits>

namespace sonavra {

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks, or the lookup misses and the
// English text comes back.
QString localized(const char *english)
{
    return QCoreApplication::translate("WordCountMilestone", english);
}

struct Comparison
{
    qint64 below; // words
    const char *organization;
    const char *personal;
};

// The first row whose bound the count is below applies; the last row takes every larger count.
constexpr std::array<Comparison, 13> comparisons = {{
    {1000, QT_TRANSLATE_NOOP("WordCountMilestone", "a week of passive-aggressive emails..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a group chat that would NOT stop...")},
    {2000, QT_TRANSLATE_NOOP("WordCountMilestone", "a Slack thread that should've been a call..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "every text you'll send this week, out loud...")},
    {3500, QT_TRANSLATE_NOOP("WordCountMilestone", "a product spec nobody will read..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "the Bitcoin whitepaper... why didn't we buy in 2009?")},
    {6000, QT_TRANSLATE_NOOP("WordCountMilestone", "a quarter of standups nobody remembers..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a whole essay. MLA formatting not included...")},
    {10000, QT_TRANSLATE_NOOP("WordCountMilestone", "a slide deck with way too many bullets..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a wedding speech that leaves zero dry eyes...")},
    {16000, QT_TRANSLATE_NOOP("WordCountMilestone", "your team's entire Slack backlog..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a novella?? in THIS economy??")},
    {25000, QT_TRANSLATE_NOOP("WordCountMilestone", "the employee handbook nobody's read..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a children's book series, casually...")},
    {40000, QT_TRANSLATE_NOOP("WordCountMilestone", "a reply-all thread that refused to die..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a full novel. Brastolin is SHAKING...")},
    {60000, QT_TRANSLATE_NOOP("WordCountMilestone", "a year of meeting notes no one reopened..."),
     QT_TRANSLATE_NOOP("WordCountMilestone",
                       "your memoir first draft. Several people are about to be portrayed unfairly...")},
    {90000, QT_TRANSLATE_NOOP("WordCountMilestone", "the longest performance review in history..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a full-length novel where the town is small and everyone is lying...")},
    {150000, QT_TRANSLATE_NOOP("WordCountMilestone", "the entire company wiki..."),
     QT_TRANSLATE_NOOP("WordCountMilestone",
                       "a fantasy epic with a dragon, a blood oath, and 300 pages of walking...")},
    {250000, QT_TRANSLATE_NOOP("WordCountMilestone", "a full S-1 filing..."),
     QT_TRANSLATE_NOOP("WordCountMilestone", "a book so thicc it needs its own tote bag...")},
    {std::numeric_limits<qint64>::max(),
     QT_TRANSLATE_NOOP("WordCountMilestone", "more words than legal has ever approved..."),
     QT_TRANSLATE_NOOP("WordCountMilestone",
                       "more words than most authors publish in a lifetime. go outside (jk keep talking)...")},
}};

// The test is strict and the rows must stay in ascending order: 999 gets the first row, 1000 the
// second. Only the largest qint64 is below no bound; it falls through to back(), the same last
// row.
const Comparison &comparisonFor(qint64 words)
{
    for (const Comparison &row : comparisons)
        if (words < row.below)
            return row;
    return comparisons.back();
}

} // namespace

QString organizationStarterMessage(qint64 words)
{
    // 99 words still get the first text and 100 the second. There is no upper check here;
    // wordCountMilestoneMessage sends counts from 500 elsewhere.
    return words < 100 ? localized("Barely warmed up, but every word here is one you didn't type!")
                       : localized("A few emails' worth already, and you're just getting going!");
}

QString personalStarterMessage(qint64 words)
{
    return words < 100 ? localized("OK you SPOKE. barely started but that's words you didn't type, iconic...")
                       : localized("a few notes deep and honestly? kind of unwell about it. keep going...");
}

QString organizationMilestoneComparison(qint64 words)
{
    // Called directly with a count below 500, this gives the first row's text.
    return localized(comparisonFor(words).organization);
}

QString personalMilestoneComparison(qint64 words)
{
    return localized(comparisonFor(words).personal);
}

std::optional<QString> wordCountMilestoneMessage(qint64 words, bool forOrganization)
{
    if (words < 1)
        return std::nullopt;
    // 499 still gets a starter text; 500 is the first count to reach the table, where it falls in
    // the row below 1000.
    if (words < 500)
        return forOrganization ? organizationStarterMessage(words) : personalStarterMessage(words);
    const QString comparison = forOrganization ? organizationMilestoneComparison(words)
                                               : personalMilestoneComparison(words);
    return localized("That's %1").arg(comparison);
}

} // namespace sonavra
