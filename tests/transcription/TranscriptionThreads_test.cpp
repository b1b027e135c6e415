/*
 * Checks how the stored thread setting is read and how it becomes the number of threads used.
 * Absent or unusable values mean automatic, while a usable count is capped by the processors
 * available.
 */
#include "support/TempDir.h"

#include "foundation/UserDefaults.h"
#include "platform/speechsdk/ProcessorBudget.h"
#include "transcription/TranscriptionThreads.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace sonavra {
namespace {

using speechsdk::ProcessorBudget;

TEST(TranscriptionThreads, TheSettingIsAutoOrAWholeNumber)
{
    // A double passes when it is whole, so 4.0 gives 4 and 2.5 gives none. The boolean is listed
    // because QVariant would convert true to 1.
    const struct
    {
        QVariant stored;
        std::optional<int> pinned;
    } cases[] = {
        {QVariant(), std::nullopt},
        {QStringLiteral("auto"), std::nullopt},
        {qlonglong(4), 4},
        {4.0, 4},
        {1, 1},
        {qlonglong(0), std::nullopt},
        {qlonglong(-2), std::nullopt},
        {2.5, std::nullopt},
        {QStringLiteral("4"), 4}, // written by hand as text
        {QStringLiteral("four"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("Auto"), std::nullopt},
        {true, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pinnedTranscriptionThreads(c.stored), c.pinned) << c.stored.toString().toStdString();
}

TEST(TranscriptionThreads, APinnedCountIsUsedUpToTheUsableProcessors)
{
    test::IsolatedDirs dirs;
    QSettings defaults(dirs.path() + "/defaults.json", UserDefaults::jsonFormat());
    EXPECT_EQ(storedTranscriptionThreads(defaults), std::nullopt);
    // With nothing stored, the automatic count lies between 1 and 8.
    const int automatic = transcriptionThreads(defaults);
    EXPECT_GE(automatic, 1);
    EXPECT_LE(automatic, 8);

    defaults.setValue(QLatin1String(transcriptionThreadsDefaultsKey), 1);
    EXPECT_EQ(transcriptionThreads(defaults), 1);
    // Far more than a machine has: the count is lowered to the usable processors and does not fall
    // back to automatic.
    defaults.setValue(QLatin1String(transcriptionThreadsDefaultsKey), 100000);
    EXPECT_EQ(transcriptionThreads(defaults), ProcessorBudget::usableProcessors());
    defaults.setValue(QLatin1String(transcriptionThreadsDefaultsKey), QStringLiteral("auto"));
    EXPECT_EQ(storedTranscriptionThreads(defaults), std::nullopt);
}

} // namespace
} // namespace sonavra
