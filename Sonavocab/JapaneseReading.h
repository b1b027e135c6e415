#pragma once
// Readings of Japanese text through MeCab with IPADIC: each morpheme's reading (katakana in the
// dictionary), turned into Latin letters or hiragana.

#include <QString>

namespace sonavocab::JapaneseReading {

// The Latin transcription of every morpheme that has a reading, concatenated; empty when MeCab or
// its dictionary is missing or no morpheme has one.
QString latin(const QString& text);
// The same readings in hiragana.
QString hiragana(const QString& text);

} // namespace sonavocab::JapaneseReading
