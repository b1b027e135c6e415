/*
 * Checks the rule for names that may be used as a single file or folder name, first as a yes-or-no
 * test and then as a function that returns the name or throws. Spaces, apostrophes and non-Latin
 * letters are allowed; empty names, a leading dot, slashes and control characters are not.
 */
#include "foundation/records/PathComponent.h"

#include <gtest/gtest.h>

using namespace sonavra;

TEST(PathComponent, AcceptsOrdinaryNames)
{
    // "a..b" shows that dots are refused at the start and not wherever two of them meet.
    for (const QString &name : {QStringLiteral("voice"), QStringLiteral("Müller's mode"), QStringLiteral("E-MAIL 2"),
                                QStringLiteral("ggml-large-v3.bin"), QStringLiteral("a..b"), QStringLiteral("日本語")})
        EXPECT_TRUE(isSafePathComponent(name)) << name.toStdString();
}

TEST(PathComponent, RejectsWhatCouldLeaveTheFolder)
{
    // The name with an embedded null needs its length of 5 given explicitly (n, u, l, null, x).
    // Otherwise the string would end at the null and become the acceptable "nul".
    const QString cases[] = {QString(),
                             QStringLiteral("."),
                             QStringLiteral(".."),
                             QStringLiteral(".hidden"),
                             QStringLiteral("a/b"),
                             QStringLiteral("../etc"),
                             QStringLiteral("/abs"),
                             QString::fromUtf16(u"nul\0x", 5),
                             QStringLiteral("tab\there"),
                             QStringLiteral("line\nbreak"),
                             QStringLiteral("del\x7f")};
    for (const QString &name : cases)
        EXPECT_FALSE(isSafePathComponent(name)) << name.toStdString();
}

TEST(PathComponent, RequireNamesTheValueAndReason)
{
    EXPECT_EQ(requireSafePathComponent(QStringLiteral("voice"), QStringLiteral("Mode key")), QStringLiteral("voice"));
    try {
        requireSafePathComponent(QStringLiteral("../x\n"), QStringLiteral("Mode key"));
        FAIL() << "accepted an unsafe key";
    } catch (const UnsafePathComponentError &error) {
        EXPECT_STREQ(error.what(), "Mode key \"../x\\u000a\" cannot be used as a file name: it begins with a dot");
        EXPECT_EQ(error.value(), QStringLiteral("../x\n"));
    }
    EXPECT_THROW(requireSafePathComponent(QString(), QStringLiteral("Model id")), UnsafePathComponentError);
}
