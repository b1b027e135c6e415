/*
 * Checks how a recording's metadata and segments travel between meta.json and memory, and what
 * happens when the file is broken. Fixtures are decoded, compared field by field and encoded
 * again; files are written inside an IsolatedDirs directory. Decoding and encoding errors of
 * single values are reported as RecordFileError once a file is involved, with the path in the
 * message. The last tests cover hashing, equality and the folder a recording gets.
 */
#include "foundation/records/Recording.h"

#include "support/RecordFixtures.h"
#include "foundation/records/Json.h"
#include "foundation/records/PathComponent.h"

#include <QDir>
#include <QSet>

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// A record without its optional fields, which tests copy and then change where they need one
// particular value.
RecordingMetadata minimal()
{
    return RecordingMetadata::readMetaJson(recordFixture("recording/meta-minimal.json"));
}

} // namespace

TEST(RecordingMetadata, FullMetaJsonDecodesAndRoundTrips)
{
    const QJsonValue stored = readRecordFixture("recording/meta.json");
    const RecordingMetadata m = RecordingMetadata::fromJson(stored);
    EXPECT_EQ(m.id, QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    // 788918400.25 s after 2001-01-01 is 2026-01-01 00:00:00.250 UTC.
    EXPECT_EQ(m.datetime, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(m.duration, 5230);
    ASSERT_TRUE(m.segments && m.segments->size() == 2);
    // 0.875 is exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(m.segments->at(0).confidence, 0.875f);
    EXPECT_EQ(m.segments->at(0).speaker, 1);
    EXPECT_FALSE(m.segments->at(1).confidence);
    EXPECT_EQ(m.speakers->at(0).name, "Speaker 1");
    // Comparing with the stored JSON, not with a second decode, also catches a key that was
    // dropped, added or written in another form.
    EXPECT_EQ(QJsonValue(m.toJson()), stored);
    EXPECT_EQ(m.finalText(), "Hello, world!");
}

TEST(RecordingMetadata, WrittenMetaJsonIsSortedPrettyAndReadsBack)
{
    IsolatedDirs dirs;
    RecordingMetadata m = RecordingMetadata::readMetaJson(recordFixture("recording/meta.json"));
    m.modeName = "Notes/Ideas"; // slashes stay unescaped
    const QString path = dirs.path() + "/meta.json";
    m.writeMetaJson(path);
    const QByteArray bytes = fileBytes(path);
    // One match covers three rules of the written form: four spaces of indent, keys in
    // alphabetical order and the date as a number of seconds with its fraction.
    EXPECT_TRUE(bytes.contains("\n    \"appVersion\": \"iOS 2.4.1\",\n    \"datetime\": 788918400.25,"));
    EXPECT_TRUE(bytes.contains("\"Notes/Ideas\""));
    EXPECT_TRUE(bytes.contains("\"6F9619FF-8B86-D011-B42D-00C04FC964FF\""));
    EXPECT_EQ(RecordingMetadata::readMetaJson(path), m);
}

TEST(RecordingMetadata, AbsentOptionalsAreLeftOut)
{
    const RecordingMetadata m = minimal();
    const QJsonObject o = m.toJson();
    for (const char *key : {"modeName", "voiceModelName", "languageModelName", "languageSelected", "llmResult",
                            "appVersion", "segments", "speakers"})
        EXPECT_FALSE(o.contains(key)) << key;
    // The count guards the other side: the 13 required keys are written even when their values are
    // empty or zero, because the decoder refuses a file that lacks one, as the missing prompt
    // below shows.
    EXPECT_EQ(o.size(), 13);
    EXPECT_EQ(RecordingMetadata::fromJson(o), m);
    EXPECT_EQ(o.value("datetime").toDouble(), 0.0);
}

TEST(RecordingMetadata, OlderFileWithNullsUnknownKeysAndLowerCaseIdLoads)
{
    const RecordingMetadata m = RecordingMetadata::readMetaJson(recordFixture("recording/meta-older.json"));
    EXPECT_FALSE(m.segments);
    EXPECT_FALSE(m.speakers);
    EXPECT_FALSE(m.llmResult);
    // The id is written in upper case whatever the case it was read in, so loading and saving an
    // older file changes its spelling but not its identity.
    EXPECT_EQ(m.toJson().value("id").toString(), "A3BB189E-8BF9-3888-9912-ACE4E6543002");
    EXPECT_FALSE(m.toJson().contains("isFavorite"));
    // The date is held in seconds as a double, so it is compared after rounding to whole
    // milliseconds: 700000000.123 s becomes 700000000123.
    EXPECT_EQ(std::lround(json::dateValue(m.datetime) * 1000), 700000000123);
}

TEST(RecordingMetadata, BrokenFilesAreRejectedAndLeftAsTheyWere)
{
    struct Case
    {
        const char *file;
        DecodingErrorKind kind;
        const char *path;
    };
    // The path names the exact value at fault, with a zero-based index for lists:
    // segments[1].start is the start of the second segment.
    const Case cases[] = {
        {"recording/meta-missing-prompt.json", DecodingErrorKind::missingKey, "prompt"},
        {"recording/meta-fractional-duration.json", DecodingErrorKind::wrongType, "duration"},
        {"recording/meta-duration-string.json", DecodingErrorKind::wrongType, "duration"},
        {"recording/meta-bad-uuid.json", DecodingErrorKind::invalidValue, "id"},
        {"recording/meta-unsafe-folder.json", DecodingErrorKind::invalidValue, "folderName"},
        {"recording/meta-bad-segment.json", DecodingErrorKind::wrongType, "segments[1].start"},
    };
    for (const Case &c : cases) {
        const QString path = recordFixture(c.file);
        const QByteArray before = fileBytes(path);
        try {
            RecordingMetadata::readMetaJson(path);
            ADD_FAILURE() << c.file << " decoded";
        } catch (const RecordFileError &error) {
            EXPECT_EQ(error.decodingKind(), c.kind) << c.file;
            EXPECT_TRUE(QString(error.what()).contains(path)) << error.what();
            // The colon ends the path, so a message that names a longer path beginning with the
            // same letters does not pass.
            EXPECT_TRUE(QString(error.what()).contains(QString(c.path) + ":")) << error.what();
        }
        // A refused file must stay byte for byte as it was, so that the user's data is not lost to
        // a failed read.
        EXPECT_EQ(fileBytes(path), before);
    }
    try {
        RecordingMetadata::readMetaJson(recordFixture("recording/absent.json"));
        ADD_FAILURE();
    } catch (const RecordFileError &error) {
        // A file that cannot be opened has its own kind, apart from one that opens but does not
        // decode.
        EXPECT_EQ(error.kind(), RecordFileErrorKind::unreadable);
        EXPECT_TRUE(QString(error.what()).contains("absent.json"));
    }
}

TEST(RecordingMetadata, FinalTextSkipsAbsentAndEmptyTexts)
{
    struct Case
    {
        std::optional<QString> llm;
        QString result, raw, expected;
    };
    // The first text that is not empty wins, in the order llmResult, result, rawResult. A single
    // space counts as text, so nothing is trimmed before the choice; in the last case, where the
    // three are filled, the model's text is taken.
    const Case cases[] = {
        {std::nullopt, "", "hello", "hello"},    {QString(""), "formatted", "raw", "formatted"},
        {QString(" "), "formatted", "raw", " "}, {QString(""), "", "", ""},
        {QString("model"), "f", "r", "model"},
    };
    for (const Case &c : cases) {
        RecordingMetadata m = minimal();
        m.llmResult = c.llm;
        m.result = c.result;
        m.rawResult = c.raw;
        EXPECT_EQ(m.finalText(), c.expected);
    }
}

TEST(RecordingSegment, MinimalFormAndNonFiniteNumbers)
{
    const RecordingSegment s{"hi", 0.1f, 0.2f, std::nullopt, std::nullopt};
    const QJsonObject o = s.toJson();
    EXPECT_EQ(o.keys(), QStringList({"end", "start", "text"}));
    // 0.1f must come out as 0.1, not as the float widened to a double, which would print as
    // 0.10000000149011612. The shorter form still reads back as the same float.
    EXPECT_EQ(json::serialize(o, json::FileFormat::compact), R"({"end":0.2,"start":0.1,"text":"hi"})");
    EXPECT_EQ(RecordingSegment::fromJson(o), s);

    IsolatedDirs dirs;
    RecordingMetadata m = minimal();
    // JSON has no form for NaN, so encoding must refuse it. Through writeMetaJson the same failure
    // arrives as RecordFileError, and it must leave no file behind.
    m.segments = QList<RecordingSegment>{{"x", 0, NAN, std::nullopt, std::nullopt}};
    EXPECT_THROW(m.toJson(), EncodingError);
    const QString path = dirs.path() + "/meta.json";
    EXPECT_THROW(m.writeMetaJson(path), RecordFileError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RecordingSegment, ANumberBeyondAFloatIsRefusedAndTheLargestFloatKept)
{
    struct Case
    {
        const char *what;
        const char *key;
        double value;
        bool fits;
    };
    // The next double above FLT_MAX would still round back down to FLT_MAX when narrowed. The
    // factor 1.0001 moves the value past that rounding zone, so it truly does not fit.
    const double beyond = std::nextafter(double(FLT_MAX), HUGE_VAL) * 1.0001;
    const Case cases[] = {
        {"the largest float", "start", double(FLT_MAX), true},
        {"the most negative float", "end", -double(FLT_MAX), true},
        {"a tiny number that rounds to zero", "confidence", 1e-60, true},
        {"just beyond the largest float", "start", beyond, false},
        {"just below the most negative float", "end", -beyond, false},
        {"far beyond a float", "confidence", 1e300, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject o{{"text", "hi"}, {"start", 0.5}, {"end", 1.5}};
        // Replaces the valid value of start or end, or adds confidence, so one number at a time is
        // under test.
        o.insert(QString::fromLatin1(c.key), c.value);
        if (c.fits) {
            const RecordingSegment s = RecordingSegment::fromJson(o);
            // The fallback of -1 tells a missing confidence from the 0 that 1e-60 rounds to.
            const float read = QString::fromLatin1(c.key) == "start" ? s.start
                               : QString::fromLatin1(c.key) == "end" ? s.end
                                                                     : s.confidence.value_or(-1);
            EXPECT_EQ(read, float(c.value));
            continue;
        }
        try {
            RecordingSegment::fromJson(o);
            ADD_FAILURE() << "read as a float";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingErrorKind::wrongType);
            EXPECT_EQ(error.path(), QString::fromLatin1(c.key));
            EXPECT_TRUE(error.detail().contains("32-bit float")) << error.detail().toStdString();
        }
    }
}

TEST(RecordingSegment, BothZerosHashAlike)
{
    // 0.0f and -0.0f compare equal but differ in their bits. Equal values must have equal hashes,
    // or a QSet could hold both, so the hash must not be taken from the raw bits.
    const RecordingSegment a{"x", 0.0f, 1, 0.0f, std::nullopt};
    const RecordingSegment b{"x", -0.0f, 1, -0.0f, std::nullopt};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(Recording, IdentityEqualityAndFolder)
{
    IsolatedDirs dirs;
    const RecordingMetadata m = minimal();
    const Recording a = Recording::inFolder(dirs.path(), m);
    EXPECT_EQ(a.folderURL.toLocalFile(), dirs.path() + "/take");
    // The same metadata in another folder is a different recording with the same id: equality
    // includes the folder, identity does not. That is why the set of a, a and b holds two.
    const Recording b{QUrl::fromLocalFile(dirs.path() + "/other"), m};
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(QSet<Recording>({a, a, b}).size(), 2);

    RecordingMetadata unsafe = m;
    // The name .. would lead out of the given directory to its parent, so inFolder must refuse it
    // before it builds a URL.
    unsafe.folderName = "..";
    EXPECT_THROW(Recording::inFolder(dirs.path(), unsafe), UnsafePathComponentError);
}
