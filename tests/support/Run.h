/*
 * Each table row becomes a single-step call on the shared Sonatransform, and the two sides are
 * compared as UTF-8 strings.
 */
#pragma once
// Runs one step through the shared pipeline and compares tables of cases.

#include "Sonatransform/Sonatransform.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for QString values.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace sonatransform::test {

struct Case
{
    const char* input;
    const char* expected;
};

// Without a language argument the step runs as English; passing std::nullopt hands the pipeline no
// language at all.
inline std::string run(const QString& text, TransformStep step,
                       const std::optional<QString>& language = QStringLiteral("en"))
{
    return Sonatransform::shared().run(text, QList<TransformStep>{step}, language).toStdString();
}

inline void expectCases(TransformStep step, const std::vector<Case>& cases,
                        const std::optional<QString>& language = QStringLiteral("en"))
{
    for (const Case& c : cases) {
        // Names the row's input in a failure message; EXPECT_EQ lets the remaining rows run after
        // a mismatch.
        SCOPED_TRACE(c.input);
        EXPECT_EQ(run(QString::fromUtf8(c.input), step, language), std::string(c.expected));
    }
}

inline TransformStep step(TransformStep::Kind kind)
{
    return TransformStep::of(kind);
}
using K = TransformStep::Kind;

} // namespace sonatransform::test
