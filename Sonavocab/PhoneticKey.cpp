/*
 * Reduces a word to a short key of mostly consonant sounds, so that different spellings of a
 * similar English pronunciation can compare equal. The word is first stripped to upper-case
 * letters, then its opening pair is checked for silent or special letters, and a single
 * left-to-right pass writes the rest by looking at each letter's neighbours. "Knight" and "night"
 * both give "NT".
 */
#include "Sonavocab/PhoneticKey.h"

#include <QList>

namespace sonavocab {

namespace {

bool isVowel(char32_t c)
{
    return c == U'A' || c == U'E' || c == U'I' || c == U'O' || c == U'U';
}

bool isFrontVowel(char32_t c)
{
    return c == U'E' || c == U'I' || c == U'Y';
}

// Drops apostrophes, digits and other non-letters, so "don't" becomes DONT. Upper-casing works on
// the whole string because one letter can become two, as ß becomes SS.
QList<char32_t> letters(const QString& word)
{
    QList<char32_t> out;
    for (char32_t c : word.toLower().toUcs4()) {
        if (QChar::isLetter(c))
            out.append(c);
    }
    QList<char32_t> upper;
    for (char32_t c : QString::fromUcs4(out.constData(), out.size()).toUpper().toUcs4())
        upper.append(c);
    return upper;
}

} // namespace

QString phoneticKey(const QString& word)
{
    const QList<char32_t> L = letters(word);
    const qsizetype n = L.size();
    QString key;
    if (n == 0)
        return key;
    // Positions outside the word read as 0, which matches no letter, so the rules below can look
    // ahead and behind without bounds checks.
    auto at = [&](qsizetype i) -> char32_t { return i >= 0 && i < n ? L[i] : 0; };

    qsizetype i = 0;
    if (n >= 2) {
        const char32_t a = L[0], b = L[1];
        if ((a == U'K' && b == U'N') || (a == U'G' && b == U'N') || (a == U'P' && b == U'N') || (a == U'A' && b == U'E')
            || (a == U'W' && b == U'R')) {
            // Only the first letter is silent; the pass starts at the second, so "Aesop" keeps its
            // E and gives "ESP".
            i = 1;
        } else if (a == U'X') {
            // An opening X sounds as S, unlike the KS written further on: "Xerox" gives "SRKS".
            key += u'S';
            i = 1;
        } else if (a == U'W' && b == U'H') {
            key += u'W';
            i = 2;
            if (n < 3)
                return key;
        }
    }

    while (i < n) {
        const char32_t c = L[i];
        const char32_t prev = at(i - 1), next = at(i + 1), next2 = at(i + 2);
        const bool last = i == n - 1;
        qsizetype advance = 1;
        // C is exempt because the two halves of CC can sound different: "accent" gives "AKSNT",
        // with K from the first and S from the second.
        if (c != U'C' && i >= 1 && prev == c) {
            // doubled letters count once
        } else if (isVowel(c)) {
            // A vowel counts only while the key is empty; later ones are dropped, which lets "bat"
            // and "bet" share "BT".
            if (key.isEmpty())
                key += QChar(char16_t(c));
        } else {
            switch (c) {
            case U'B':
                // B is silent in a final MB, so "lamb" gives "LM" while "number" keeps it as
                // "NMBR".
                if (!(last && prev == U'M'))
                    key += u'B';
                break;
            case U'C':
                if (next == U'I' && next2 == U'A') {
                    key += u'X';
                } else if (next == U'H') {
                    key += u'X';
                    advance = 2;
                } else if (isFrontVowel(next)) {
                    key += u'S';
                } else {
                    key += u'K';
                }
                break;
            case U'D':
                // Stepping over the G as well keeps "edge" at "EJ" rather than adding a second J.
                if (next == U'G' && isFrontVowel(next2)) {
                    key += u'J';
                    advance = 2;
                } else {
                    // D and T share a code, so "bad" and "bat" both give "BT".
                    key += u'T';
                }
                break;
            case U'F':
                key += u'F';
                break;
            case U'G':
                if (next == 0) {
                    key += u'K';
                } else if (next == U'H') {
                    // GH before a consonant is silent, and both letters are consumed, as in
                    // "night".
                    if (next2 != 0 && !isVowel(next2))
                        advance = 2;
                    else
                        key += u'K';
                } else if (next == U'N' && next2 == 0) {
                    advance = 2;
                } else if (isFrontVowel(next)) {
                    key += u'J';
                } else {
                    key += u'K';
                }
                break;
            case U'H':
                // A final H after a vowel is silent, so "Sarah" and "Sara" both give "SR".
                if (!(isVowel(prev) && last))
                    key += u'H';
                break;
            case U'J':
                key += u'J';
                break;
            case U'K':
                // The C of a CK has already written the K, so "back" gives "BK".
                if (prev != U'C')
                    key += u'K';
                break;
            case U'L':
            case U'M':
            case U'N':
            case U'R':
                key += QChar(char16_t(c));
                break;
            case U'P':
                if (next == U'H') {
                    key += u'F';
                    advance = 2;
                } else {
                    key += u'P';
                }
                break;
            case U'Q':
                key += u'K';
                break;
            case U'S':
                if (next == U'H') {
                    key += u'X';
                    advance = 2;
                } else if (next == U'I' && (next2 == U'O' || next2 == U'A')) {
                    key += u'X';
                } else {
                    key += u'S';
                }
                break;
            case U'T':
                if (next == U'H') {
                    // The digit zero stands for TH, keeping it apart from a plain T: "think" gives
                    // "0NK".
                    key += u'0';
                    advance = 2;
                } else if (next == U'I' && (next2 == U'O' || next2 == U'A')) {
                    key += u'X';
                } else {
                    key += u'T';
                }
                break;
            case U'V':
                key += u'F';
                break;
            case U'W':
                // W and Y count only before a vowel, so "snow" gives "SN".
                if (next != 0 && isVowel(next))
                    key += u'W';
                break;
            case U'X':
                key += QStringLiteral("KS");
                break;
            case U'Y':
                if (next != 0 && isVowel(next))
                    key += u'Y';
                break;
            case U'Z':
                key += u'S';
                break;
            // Letters outside A to Z, accented vowels included, add nothing, so a word made only
            // of them yields the same empty key as one with no letters.
            default:
                break;
            }
        }
        i += advance;
    }
    return key;
}

} // namespace sonavocab
