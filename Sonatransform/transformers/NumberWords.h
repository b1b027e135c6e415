#pragma once
// Reading English number words, shared by the numeric, currency and address transformers.

#include <QString>

#include <optional>

namespace sonatransform {

// Runs of two or more English number words that form one number ("twenty one", "one hundred
// and five", "three thousand two hundred") become its numeral; other words stay as they are.
QString composeEnglishNumbers(const QString& text);

// "twenty first" and "thirty-second" become "21st" and "32nd".
QString composeEnglishOrdinals(const QString& text);

// Whether the "second" at `start` is the unit of time ("wait a second", "per second").
bool secondIsTimeUnit(const QString& text, qsizetype start);

// Whether a letter follows `end` after blanks.
bool followedByWord(const QString& text, qsizetype end);

} // namespace sonatransform
