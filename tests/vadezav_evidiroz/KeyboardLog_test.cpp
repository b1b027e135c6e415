/*
 * Checks the text of an error line: message, colon and description, or the message alone when
 * there is no description.
 */
#include "vadezav_evidiroz/KeyboardLog.h"

#include <gtest/gtest.h>

namespace keyboard {
namespace {

TEST(KeyboardLog, AnErrorLineEndsWithTheErrorsDescription)
{
    EXPECT_EQ(KeyboardLog::errorLine("Portal read failed", QStringLiteral("file is locked")),
              QStringLiteral("Portal read failed: file is locked"));
    EXPECT_EQ(KeyboardLog::errorLine("Portal read failed", std::nullopt), QStringLiteral("Portal read failed"));
}

} // namespace
} // namespace keyboard
