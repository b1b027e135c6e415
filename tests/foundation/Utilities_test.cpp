/*
 * Table-driven checks of small helpers: formatting of times and dates, text measures, markup
 * removal, the JSON settings store and the table of links back to host apps. The text and format
 * helpers are called with literal input, with the locale passed in where the output depends on it.
 * The settings tests work on real files inside isolated folders: they write, sync and then read
 * through another QSettings object or the raw bytes. Damaged stores are the main concern there, as
 * a write must not destroy what could not be read.
 */
#include "foundation/Formatters.h"
#include "foundation/HostApps.h"
#include "foundation/TextUtilities.h"
#include "foundation/UserDefaults.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSettings>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

TEST(FormatMilliseconds, StringsAcrossTheRanges)
{
    const QLocale en("en_US");
    // Ties go to the even digit: 1050 gives 1.0s but 1150 gives 1.2s, and 60500 gives 1m but 61500
    // gives 1m 2s. The unit is chosen before rounding, so 59999 stays in seconds as 60.0s and
    // 3599999 becomes 60m, not 1h. From one hour on, seconds are rounded into minutes: 3690000 is
    // 61.5 minutes and gives 1h 2m. Parts that are zero are left out, and hours are not turned
    // into days.
    const QList<QPair<qint64, QString>> cases{
        {-5, "-5ms"},       {0, "0ms"},          {250, "250ms"},    {999, "999ms"},   {1000, "1.0s"},
        {1050, "1.0s"},     {1150, "1.2s"},      {1234, "1.2s"},    {12345, "12.3s"}, {59949, "59.9s"},
        {59999, "60.0s"},   {60000, "1m"},       {61000, "1m 1s"},  {61500, "1m 2s"}, {60500, "1m"},
        {119999, "2m"},     {754000, "12m 34s"}, {3599999, "60m"},  {3600000, "1h"},  {3630000, "1h"},
        {3690000, "1h 2m"}, {5400000, "1h 30m"}, {90000000, "25h"},
    };
    for (const auto &[ms, expected] : cases)
        EXPECT_EQ(formatMilliseconds(ms, en), expected) << ms;
}

TEST(FormatMilliseconds, FollowsTheLocale)
{
    const QString german = formatMilliseconds(1500, QLocale("de_DE"));
    // Only the decimal comma is checked, so the spelling of the unit is free to vary.
    EXPECT_TRUE(german.startsWith("1,5")) << german.toStdString();
}

TEST(DateFormatters, DayKeyAndMediumStyles)
{
    // Built in the system's zone, so that formatting in local time cannot move it to another day.
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 5), QTimeZone::systemTimeZone());
    EXPECT_EQ(DateFormatter::dayKey(when), "2026-03-07");
    EXPECT_EQ(DateFormatter::mediumDate(when, QLocale("en_US")), "Mar 7, 2026");
    const QString withTime = DateFormatter::mediumDateTime(when, QLocale("en_US"));
    EXPECT_TRUE(withTime.startsWith("Mar 7, 2026")) << withTime.toStdString();
    // Checked in parts because the joining text and the space before PM differ between versions of
    // the locale data.
    EXPECT_TRUE(withTime.contains("2:05")) << withTime.toStdString();
    EXPECT_EQ(DateFormatter::dayKey(when), "2026-03-07") << "storage keys never change with the locale";
}

TEST(DurationSteps, Values)
{
    EXPECT_EQ(Duration::stepShort.count(), 250);
    EXPECT_EQ(Duration::stepMedium.count(), 750);
    EXPECT_EQ(Duration::stepLong.count(), 1500);
}

TEST(WordCount, UnicodeWordBoundaries)
{
    // An apostrophe inside a word does not split it but a hyphen does, so It's, a, well, known and
    // fact make five. Separators within 3.5 and 1,000 do not split either, and punctuation alone
    // counts as nothing.
    const QList<QPair<QString, int>> cases{
        {"", 0},
        {"   ", 0},
        {"Hello, world!", 2},
        {"It's a well-known fact.", 5},
        {"3.5 percent of 1,000 people", 5},
        {"— ... !!", 0},
        {"Grüße aus Köln", 3},
        {"line one\nline two", 4},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(wordCount(text), expected) << text.toStdString();
    // Text without spaces is split by dictionary, not counted as one word.
    EXPECT_GE(wordCount("東京に行きました"), 3);
}

TEST(PerceivedLength, CountsWhatAReaderSeesNotCodeUnits)
{
    // Escapes keep the combined and the single-character accent distinct in the source. The first
    // has four code points but three visible characters; the wave with its skin tone counts as
    // one, which with the space and two letters gives 4.
    const QList<QPair<QString, qsizetype>> cases{
        {"", 0},
        {"Sonavra", 7},
        {QString::fromUtf8("e\u0301t\u00e9"), 3},          // "été" with the first accent combined
        {QString::fromUtf8("\U0001F1E9\U0001F1EA"), 1},    // a flag: two code points, four code units
        {QString::fromUtf8("\U0001F44B\U0001F3FD hi"), 4}, // a waving hand with its skin tone
        {QString::fromUtf8("\u6771\u4eac"), 2},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(perceivedLength(text), expected) << text.toStdString();
}

TEST(StartsRightToLeft, FirstAlphabeticCharacterDecides)
{
    // Digits, spaces and quotation marks are skipped until a letter is found. Text without a
    // letter counts as left to right.
    const QList<QPair<QString, bool>> cases{
        {"12 שלום", true}, {"hello שלום", false}, {"123", false}, {"", false}, {"«مرحبا»", true}, {"ߊ", true}, // N'Ko
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(startsRightToLeft(text), expected) << text.toStdString();
}

TEST(LocalizedPlainString, InlineMarkupIsRemoved)
{
    EXPECT_EQ(stripInlineMarkup("Tap **Start** to *begin*"), "Tap Start to begin");
    EXPECT_EQ(stripInlineMarkup("See [the guide](https://example.test) or `Settings`"), "See the guide or Settings");
    // Markers between letters or digits are ordinary text and must survive.
    EXPECT_EQ(stripInlineMarkup("snake_case and 2*3*4 stay"), "snake_case and 2*3*4 stay");
    EXPECT_EQ(localizedPlainString("Hold **Fn** to talk"), "Hold Fn to talk");
}

TEST(ProcessInfo, PreviewsOnlyWithOne)
{
    // The variable is read on every call, so each change shows at once. It is unset at the end
    // because the environment is shared with the other tests of the process.
    qputenv(ProcessInfo::kPreviewVariable, "true");
    EXPECT_FALSE(ProcessInfo::isRunningForPreviews());
    qputenv(ProcessInfo::kPreviewVariable, "1");
    EXPECT_TRUE(ProcessInfo::isRunningForPreviews());
    qunsetenv(ProcessInfo::kPreviewVariable);
    EXPECT_FALSE(ProcessInfo::isRunningForPreviews());
}

TEST(UserDefaults, AppGroupLivesInTheContainerAndKeepsTypes)
{
    // Has to come before the first use of UserDefaults, whose paths are expected inside these
    // folders.
    test::IsolatedDirs dirs;
    EXPECT_EQ(UserDefaults::appGroupPath(), dirs.container() + "/group.vadezav-evidiroz.json");
    QSettings &group = UserDefaults::appGroup();
    group.setValue("recordingSoundEffectsEnabled", false);
    group.setValue("preferBuiltInMicrophone", "yes");
    // QSettings may delay its writes; sync() puts the values in the file before it is looked at.
    group.sync();
    ASSERT_TRUE(QFile::exists(UserDefaults::appGroupPath()));

    // A fresh reader (another process would do the same) sees the stored types.
    QSettings reader(UserDefaults::appGroupPath(), UserDefaults::jsonFormat());
    EXPECT_FALSE(UserDefaults::boolValue(reader, "recordingSoundEffectsEnabled", true));
    // A value of another type yields the fallback, so the same entry gives true here and false in
    // the next line.
    EXPECT_TRUE(UserDefaults::boolValue(reader, "preferBuiltInMicrophone", true)) << "a string is no Boolean";
    EXPECT_FALSE(UserDefaults::boolValue(reader, "preferBuiltInMicrophone", false));
    EXPECT_TRUE(UserDefaults::boolValue(reader, "missing", true));
    EXPECT_EQ(UserDefaults::standardPath(), dirs.path() + "/config/sonavra/defaults.json");
}

TEST(UserDefaults, AStoreThatDoesNotReadWholeKeepsWhatReadsAndItsBytesAside)
{
    test::IsolatedDirs dirs;
    const QByteArray whole = R"({
    "keyboardLayout": "azerty",
    "keyboardLanguage": "fr",
    "keySoundsEnabled": false,
    "recordingTimeoutInterval": 300
}
)";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList kept;
    };
    // The first cut falls inside the third key, after two complete pairs, and both are kept. The
    // second leaves only "aze of the first value, so no pair is complete. The third is valid JSON
    // but an array, which has no keys; it is set aside like the cut ones.
    const Case cases[] = {
        {"cut short", whole.left(whole.indexOf("\"keySounds") + 12), {"keyboardLanguage", "keyboardLayout"}},
        {"cut inside a value", whole.left(whole.indexOf("azerty") + 3), {}},
        {"of the wrong type", R"(["keyboardLayout", "azerty"])", {}},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString path = dirs.path() + QStringLiteral("/suite-%1.json").arg(i);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        QSettings suite(path, UserDefaults::jsonFormat());
        // allKeys() sorts, so the order differs from that in the file.
        EXPECT_EQ(suite.allKeys(), c.kept);
        if (c.kept.contains("keyboardLayout")) {
            EXPECT_EQ(suite.value("keyboardLayout").toString(), "azerty");
        }
        // The copy exists before anything is written, so reading alone has to make it.
        QFile aside(path + ".unreadable");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.bytes);

        // The next write puts what read back in one piece; the bytes as they were stay aside.
        suite.setValue("recordingSoundEffectsEnabled", true);
        suite.sync();
        QSettings reader(path, UserDefaults::jsonFormat());
        EXPECT_EQ(reader.allKeys().size(), c.kept.size() + 1);
        EXPECT_TRUE(UserDefaults::boolValue(reader, "recordingSoundEffectsEnabled", false));
        EXPECT_TRUE(QFile::exists(path + ".unreadable"));
        // The rewritten file reads whole, so the new reader has no reason to make a second copy.
        EXPECT_FALSE(QFile::exists(path + ".unreadable-2"));
    }
}

TEST(UserDefaults, AStoreThatDoesNotReadWholeAndCannotBeCopiedAsideIsNotWrittenOver)
{
    test::IsolatedDirs dirs;
    const QString path = dirs.path() + "/suite.json";
    const QByteArray cut = R"({"keyboardLayout": "azerty", "keyboardLanguage": "fr", "keySou)";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cut);
    file.close();
    // Every name a copy could take is held by another file.
    for (int n = 1; n < 1000; ++n) {
        QFile other(path + ".unreadable" + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another copy");
    }

    {
        // The block ends the life of the object, whose destructor may write as well, so the check
        // below covers both that and sync().
        QSettings suite(path, UserDefaults::jsonFormat());
        suite.setValue("recordingSoundEffectsEnabled", true);
        suite.sync();
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), cut) << "a write would have held only the new key";
    after.close();

    // Mended by hand: written as usual again.
    ASSERT_TRUE(after.open(QIODevice::WriteOnly | QIODevice::Truncate));
    after.write(R"({"keyboardLayout": "azerty"})");
    after.close();
    {
        // The refusal to write is not permanent: a new object reads the mended file and adds its
        // key to the one there.
        QSettings suite(path, UserDefaults::jsonFormat());
        suite.setValue("recordingSoundEffectsEnabled", true);
        suite.sync();
    }
    QSettings reader(path, UserDefaults::jsonFormat());
    EXPECT_EQ(reader.value("keyboardLayout").toString(), "azerty");
    EXPECT_TRUE(UserDefaults::boolValue(reader, "recordingSoundEffectsEnabled", false));
}

TEST(HostApps, TableAndLookup)
{
    const auto &links = hostAppReturnLinks();
    // The exact size makes an entry lost or added by accident show up; a deliberate change must
    // also adjust the three counts below, which add up to 180.
    EXPECT_EQ(links.size(), 180);
    EXPECT_EQ(hostAppReturnLink("com.apple.mobilenotes"), "mobilenotes://");
    EXPECT_EQ(hostAppReturnLink("com.apple.MobileSMS"), "ichat://");
    // Identifiers are matched with case: this one differs from the first only in its capitals and
    // is not found.
    EXPECT_EQ(hostAppReturnLink("com.apple.MobileNotes"), std::nullopt);
    EXPECT_EQ(hostAppReturnLink("org.example.unknown"), std::nullopt);
    int bare = 0, withPath = 0, withHost = 0;
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        const QUrl url(it.value());
        EXPECT_TRUE(url.isValid() && !url.scheme().isEmpty()) << it.key().toStdString();
        // A link that ends in ://open parses with open as its host, yet is counted with the paths.
        // That is why the ending is tested next to the empty host.
        if (it.value().endsWith("://"))
            ++bare;
        else if (url.host().isEmpty() || it.value().endsWith("://open"))
            ++withPath;
        else
            ++withHost;
    }
    EXPECT_EQ(bare, 177);
    EXPECT_EQ(withPath, 1);
    EXPECT_EQ(withHost, 2);
}

} // namespace
