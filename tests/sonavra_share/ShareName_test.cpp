/*
 * Checks how shareFileName reduces a path or name to a base name fit for a copy. A table fixes
 * exact results, two tests cover the length limit, and the last passes results through
 * SharedAudioFile::makeName to see that the whole copy name is accepted.
 */
#include "sonavra_share/ShareName.h"

#include "shell/bridge/SharedAudioFile.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::share;

namespace {

struct NameCase
{
    const char *label;
    QString original;
    QString expected;
};

class ShareNameCases : public ::testing::TestWithParam<NameCase>
{};

TEST_P(ShareNameCases, KeepsOnlyASafeBaseName)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(shareFileName(c.original), c.expected) << c.label;
}

// Only the slash separates folders: a backslash is dropped as a character, so its neighbours run
// together. The escape row loses the escape character alone and keeps [31m. A name with nothing
// left gives an empty string, not an error.
INSTANTIATE_TEST_SUITE_P(
    Names, ShareNameCases,
    ::testing::Values(NameCase{"plain", "memo.wav", "memo.wav"},
                      NameCase{"absolute path", "/home/a/Music/take 1.flac", "take 1.flac"},
                      NameCase{"climbing path", "../../etc/../secret.mp3", "secret.mp3"},
                      NameCase{"trailing slash", "/tmp/voice.m4a/", "voice.m4a"},
                      NameCase{"backslash", "C:\\Users\\a\\memo.wav", "C:Usersamemo.wav"},
                      NameCase{"newline and tab", "evil\nname\t.wav", "evilname.wav"},
                      NameCase{"escape and bell", QString("a\x1b[31m\x07.ogg"), "a[31m.ogg"},
                      NameCase{"direction override", QString::fromUtf8("gpj\u202E.wav"), "gpj.wav"},
                      NameCase{"hidden file", ".hidden.wav", "hidden.wav"}, NameCase{"dot dot", "..", ""},
                      NameCase{"only controls", QString("\x01\x02"), ""}, NameCase{"empty", "", ""},
                      NameCase{"accents and emoji", QString::fromUtf8("réunion 🎙.wav"),
                               QString::fromUtf8("réunion 🎙.wav")}),
    [](const ::testing::TestParamInfo<NameCase> &info) {
        // gtest allows only letters, digits and underscores here and needs unique names, so labels
        // must differ and use just letters, digits and spaces.
        std::string name = info.param.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ShareName, LongNamesAreCutAndKeepTheirExtension)
{
    const QString name = shareFileName(QString(400, u'a') + ".flac");
    EXPECT_LE(name.toUtf8().size(), kMaxNameBytes);
    EXPECT_TRUE(name.endsWith(".flac"));
    EXPECT_TRUE(name.startsWith("aaaa"));
}

TEST(ShareName, LongNamesNeverSplitACharacter)
{
    // Three bytes each, and four-byte pairs: a cut in the middle would leave invalid UTF-8.
    for (const QString &piece : {QString::fromUtf8("語"), QString::fromUtf8("🎙")}) {
        const QString name = shareFileName(piece.repeated(200) + ".wav");
        EXPECT_LE(name.toUtf8().size(), kMaxNameBytes);
        // Half a surrogate pair has no valid UTF-8 form, so it would come back different.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
        EXPECT_FALSE(name.contains(QChar(0xFFFD)));
        EXPECT_TRUE(name.endsWith(".wav"));
    }
}

TEST(ShareName, EveryResultMakesACopyNameTheAppAccepts)
{
    for (const QString &original : {QString("memo.wav"), QString(".."), QString(300, u'x'), QString("a/b\nc")}) {
        const QString copy = SharedAudioFile::makeName(shareFileName(original));
        EXPECT_TRUE(SharedAudioFile::isCopyName(copy)) << copy.toStdString();
        // 255 bytes is the usual Linux limit for a file name. The leading dot (1) and .partial (8)
        // of a temporary leave at most 246 for the copy name.
        EXPECT_LE(copy.toUtf8().size() + 1 + int(qstrlen(".partial")), 255) << copy.toStdString();
    }
}

} // namespace
