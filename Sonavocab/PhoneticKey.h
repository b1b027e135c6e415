#pragma once
// A short key of consonant classes computed from a word's English spelling, so that words which
// sound alike but are spelled differently land in the same bucket.

#include <QString>

namespace sonavocab {

// Over A, E, I, O, U (first position only), B F H J K L M N P R S T W X Y and 0 (the sound of
// "th"); empty for a word without letters.
QString phoneticKey(const QString& word);

} // namespace sonavocab
